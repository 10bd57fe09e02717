#include "model/mac_address.h"

#include "model/mac_registry.h"

#include "base/error.h"

#include <QStringList>
#include <algorithm>

namespace korvane {

namespace {

bool is_hex_pair(const QString& piece) {
    if (piece.size() != 2) {
        return false;
    }
    for (const QChar ch : piece) {
        const bool digit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
        const bool letter = ch >= QLatin1Char('A') && ch <= QLatin1Char('F');
        if (!digit && !letter) {
            return false;
        }
    }
    return true;
}

} // namespace

QString normalize_mac(const QString& text) {
    QString cleaned = text.trimmed().toUpper();
    cleaned.replace(QLatin1Char(':'), QLatin1Char('-'));
    cleaned.remove(QLatin1Char(' '));
    if (cleaned.isEmpty()) {
        return {};
    }
    QStringList pieces = cleaned.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.size() == 1 && pieces.first().size() == 12) {
        const QString joined = pieces.first();
        pieces.clear();
        for (int i = 0; i < 12; i += 2) {
            pieces << joined.mid(i, 2);
        }
    }
    if (pieces.size() != 6) {
        throw Error(MAC_FORMAT_ERROR);
    }
    for (const QString& piece : pieces) {
        if (!is_hex_pair(piece)) {
            throw Error(MAC_HEX_ERROR);
        }
    }
    return pieces.join(QLatin1Char('-'));
}

bool is_dashed_mac(const QString& text) {
    const QStringList pieces = text.split(QLatin1Char('-'));
    return pieces.size() == 6 && std::all_of(pieces.begin(), pieces.end(), is_hex_pair);
}

QString tidy_mac(const QString& text) {
    QString mac = text.trimmed().toUpper();
    mac.replace(QLatin1Char(':'), QLatin1Char('-'));
    return mac;
}

const std::vector<MacVendor>& mac_vendor_table() {
    static const std::vector<MacVendor> table{
        {"B827EB", QStringLiteral("Raspberry Pi")}, {"DCA632", QStringLiteral("Raspberry Pi")},
        {"E45F01", QStringLiteral("Raspberry Pi")}, {"2CCF67", QStringLiteral("Raspberry Pi")},
        {"24A160", QStringLiteral("Espressif")},    {"7CDFA1", QStringLiteral("Espressif")},
        {"30AEA4", QStringLiteral("Espressif")},    {"A0A3B3", QStringLiteral("Espressif")},
        {"D850E6", QStringLiteral("ASUSTek")},      {"7483C2", QStringLiteral("Ubiquiti")},
        {"4C5E0C", QStringLiteral("MikroTik")},     {"D4CA6D", QStringLiteral("MikroTik")},
        {"50C7BF", QStringLiteral("TP-Link")},      {"000C29", QStringLiteral("VMware")},
        {"005056", QStringLiteral("VMware")},       {"080027", QStringLiteral("VirtualBox")},
        {"A44C11", QStringLiteral("Cisco")},        {"001B21", QStringLiteral("Intel")},
        {"001018", QStringLiteral("Broadcom")},     {"3C52A1", QStringLiteral("TP-Link")},
    };
    return table;
}

QString mac_vendor_name(const QString& mac) {
    QString text;
    try {
        text = normalize_mac(mac);
    } catch (const Error&) {
        text = tidy_mac(mac);
    }
    if (text.isEmpty()) {
        return {};
    }
    const QString oui = QString(text).remove(QLatin1Char('-')).left(6);
    for (const MacVendor& entry : mac_vendor_table()) {
        if (oui == QLatin1String(entry.oui)) {
            return entry.vendor;
        }
    }
    if (const std::optional<quint64> value = mac_value(text)) {
        if (std::optional<QString> owner = active_mac_registry()->organisation(*value)) {
            return *owner;
        }
    }
    // The text is upper case here, so the strict pair check fits.
    const QString first = text.left(2);
    const uint first_byte = is_hex_pair(first) ? first.toUInt(nullptr, 16) : 0;
    const bool locally_administered = (first_byte & 0x02U) != 0;
    return locally_administered ? VENDOR_LOCAL : VENDOR_UNKNOWN;
}

} // namespace korvane
