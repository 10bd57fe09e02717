// The neighbour tables the discovery reads: `arp -a` output on Windows, `ip -j neigh` on Linux.
// The first byte picks the reader (bit 0) and the lab network the rows must lie in (bits 1–6: a
// prefix around 10.66.66.1, none for 0 or past 32); the rest is the program's output.
#include "base/error.h"
#include "fuzz_support.h"
#include "model/discovery.h"
#include "model/mac_address.h"

#include <QSet>

using namespace korvane;

namespace {

std::optional<Ipv4Network> network_of(uint8_t choice) {
    const int prefix = (choice >> 1) & 0x3F;
    if (prefix == 0) {
        return std::nullopt;
    }
    return ipv4_network(*parse_ipv4(QStringLiteral("10.66.66.1")), prefix);
}

void check_rows(const std::vector<DiscoveryRow>& rows, const std::optional<Ipv4Network>& network) {
    QSet<QString> seen;
    std::optional<quint32> previous;
    for (const DiscoveryRow& row : rows) {
        const std::optional<quint32> address = parse_ipv4(row.ip);
        FUZZ_CHECK(address.has_value());
        FUZZ_CHECK(!network || network->contains(*address));
        FUZZ_CHECK(!previous || *previous <= *address);
        previous = address;
        FUZZ_CHECK(is_dashed_mac(row.mac));
        FUZZ_CHECK(row.mac != QStringLiteral("FF-FF-FF-FF-FF-FF") &&
                   row.mac != QStringLiteral("00-00-00-00-00-00"));
        const QString key = row.ip + QLatin1Char('|') + row.mac;
        FUZZ_CHECK(!seen.contains(key));
        seen.insert(key);
        FUZZ_CHECK(row.vendor.isEmpty() && row.last_seen.isEmpty());
    }
    // What the device table keeps and the diagnostic export writes.
    const std::vector<DiscoveryRow> stamped = stamp_discovery_rows(rows, QStringLiteral("now"));
    FUZZ_CHECK(stamped.size() == rows.size());
    for (size_t i = 0; i < stamped.size(); ++i) {
        FUZZ_CHECK(stamped[i].mac == rows[i].mac && stamped[i].last_seen == u"now");
        FUZZ_CHECK(!stamped[i].vendor.isEmpty());
        FUZZ_CHECK(discovery_row_to_json(stamped[i]).size() == 6);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::optional<Ipv4Network> network = network_of(data[0]);
    const QString output = fuzzing::text_of(data + 1, size - 1);
    if (data[0] & 1) {
        try {
            check_rows(parse_ip_neigh(output, network), network);
        } catch (const Error&) {
            // Not JSON: the discovery reports it.
        }
    } else {
        check_rows(parse_windows_arp(output, network), network);
    }
    return 0;
}
