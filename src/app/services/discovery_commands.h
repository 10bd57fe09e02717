#pragma once

#include "model/discovery.h"
#include "services/platform.h"
#include "services/process_runner.h"

namespace korvane {

// `arp -a` of the system folder, 10 s.
RunRequest arp_request(const Platform& platform);
// One ping of the sweep, 2 s: `ping -n 1 -w 80 {address}` of the system folder on Windows,
// `ping -n -c 1 -W 1 {address}` elsewhere.
RunRequest ping_request(const Platform& platform, const QString& address);

// The rows of one `arp -a` run: its standard output, a line feed and its standard error, parsed.
std::vector<DiscoveryRow> arp_rows(const RunResult& run, const std::optional<Ipv4Network>& network);

// The neighbour table's query of the system: `arp -a` on Windows (every interface), `ip -j neigh
// show dev {alias}` elsewhere (the lab interface; every interface while none is chosen), 10 s.
RunRequest neighbour_request(const Platform& platform, const QString& alias);
// The rows of one neighbour_request run. On Linux a failed `ip` throws Error with ip's own message
// (an unplugged lab adapter: "Cannot find device …"), output that is no JSON throws too;
// `arp -a` answers with a non-zero exit when its table is empty, so there the exit is not read.
std::vector<DiscoveryRow> neighbour_rows(const Platform& platform, const RunResult& run,
                                         const std::optional<Ipv4Network>& network);

} // namespace korvane
