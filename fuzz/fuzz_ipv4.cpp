// IPv4 address and network parsing.
#include "fuzz_support.h"
#include "model/ipv4.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzzing::text_of(data, size);
    if (const std::optional<quint32> address = parse_ipv4(text)) {
        // Strict form has one spelling per address.
        FUZZ_CHECK(format_ipv4(*address) == text);
        FUZZ_CHECK(parse_ipv4_allowing_leading_zeros(text) == address);
    }
    // This reader may accept more than one spelling, so the text itself is not compared. The
    // address must survive being written in strict form and read back.
    if (const std::optional<quint32> address = parse_ipv4_allowing_leading_zeros(text)) {
        FUZZ_CHECK(parse_ipv4(format_ipv4(*address)) == address);
    }
    if (const std::optional<Ipv4Network> network = parse_ipv4_network(text)) {
        FUZZ_CHECK(is_valid_prefix(network->prefix));
        FUZZ_CHECK(network_address(network->address, network->prefix) == network->address);
        FUZZ_CHECK(parse_ipv4_network(network_text(*network)) == network);
    }
    return 0;
}
