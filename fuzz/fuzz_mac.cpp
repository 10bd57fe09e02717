// MAC address normalisation (reservations, the device table).
#include "base/error.h"
#include "fuzz_support.h"
#include "model/mac_address.h"

#include <QRegularExpression>

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QRegularExpression normal(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-F]{2}(?:-[0-9A-F]{2}){5}")));
    QString mac;
    try {
        mac = normalize_mac(fuzzing::text_of(data, size));
    } catch (const Error& error) {
        FUZZ_CHECK(error.message() == MAC_FORMAT_ERROR || error.message() == MAC_HEX_ERROR);
        return 0;
    }
    if (!mac.isEmpty()) {
        FUZZ_CHECK(normal.match(mac).hasMatch());
        FUZZ_CHECK(normalize_mac(mac) == mac);
    }
    return 0;
}
