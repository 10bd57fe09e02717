#include "services/discovery_commands.h"

namespace korvane {

RunRequest arp_request(const Platform& platform) {
    RunRequest request;
    request.args = {platform.system_program(QStringLiteral("arp.exe")), QStringLiteral("-a")};
    request.timeout_s = ARP_TIMEOUT_S;
    return request;
}

RunRequest ping_request(const Platform& platform, const QString& address) {
    RunRequest request;
    request.args = QStringList{platform.system_program(QStringLiteral("ping.exe"))} +
                   ping_sweep_arguments(address);
    request.timeout_s = PING_TIMEOUT_S;
    return request;
}

std::vector<DiscoveryRow> arp_rows(const RunResult& run,
                                   const std::optional<Ipv4Network>& network) {
    return parse_windows_arp(run.out + QLatin1Char('\n') + run.err, network);
}

} // namespace korvane
