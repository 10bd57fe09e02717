// The JSON document parser behind every store, the catalog, the profile and PowerShell output.
#include "base/json.h"
#include "fuzz_support.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Json document;
    try {
        document = parse_document(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Json::exception&) {
        return 0;
    }
    // What a save writes, the next load reads back unchanged.
    const std::string written = dump_document(document);
    FUZZ_CHECK(parse_document(written) == document);
    return 0;
}
