// The INI reader, strict and lenient, and the writer's promise to write only what reads back.
#include "base/error.h"
#include "fuzz_support.h"
#include "services/ini_file.h"

using namespace korvane;

namespace {

void check_round_trip(const IniDocument& document) {
    QString written;
    try {
        written = format_ini(document, u"\r\n");
    } catch (const Error&) {
        return;
    }
    FUZZ_CHECK(parse_ini(written) == document);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzzing::text_of(data, size);
    const IniReading lenient = read_ini_leniently(text);
    try {
        const IniDocument strict = parse_ini(text);
        // A file the strict reader accepts loses nothing in the lenient one.
        FUZZ_CHECK(lenient.faults.isEmpty() && lenient.document == strict);
    } catch (const Error&) {
        FUZZ_CHECK(!lenient.faults.isEmpty());
    }
    check_round_trip(lenient.document);
    return 0;
}
