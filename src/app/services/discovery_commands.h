#pragma once

#include "model/discovery.h"
#include "services/platform.h"
#include "services/process_runner.h"

namespace korvane {

// `arp -a` of the system folder, 10 s.
RunRequest arp_request(const Platform& platform);
// One ping of the sweep: `ping -n 1 -w 80 {address}` of the system folder, 2 s.
RunRequest ping_request(const Platform& platform, const QString& address);

// The rows of one `arp -a` run: its standard output, a line feed and its standard error, parsed.
std::vector<DiscoveryRow> arp_rows(const RunResult& run, const std::optional<Ipv4Network>& network);

} // namespace korvane
