#include "services/discovery_commands.h"

#include "base/error.h"

namespace korvane {

RunRequest arp_request(const Platform& platform) {
    RunRequest request;
    request.args = {platform.system_program(QStringLiteral("arp.exe")), QStringLiteral("-a")};
    request.timeout_s = ARP_TIMEOUT_S;
    return request;
}

RunRequest ping_request(const Platform& platform, const QString& address) {
    RunRequest request;
    request.args = platform.is_windows()
                       ? QStringList{platform.system_program(QStringLiteral("ping.exe"))} +
                             ping_sweep_arguments(address)
                       : QStringList{QStringLiteral("ping")} + linux_ping_sweep_arguments(address);
    request.timeout_s = PING_TIMEOUT_S;
    return request;
}

std::vector<DiscoveryRow> arp_rows(const RunResult& run,
                                   const std::optional<Ipv4Network>& network) {
    return parse_windows_arp(run.out + QLatin1Char('\n') + run.err, network);
}

RunRequest neighbour_request(const Platform& platform, const QString& alias) {
    if (platform.is_windows()) {
        return arp_request(platform);
    }
    RunRequest request;
    request.args = {QStringLiteral("ip"), QStringLiteral("-j"), QStringLiteral("-4"),
                    QStringLiteral("neigh"), QStringLiteral("show")};
    if (!alias.isEmpty()) {
        request.args << QStringLiteral("dev") << alias;
    }
    request.timeout_s = ARP_TIMEOUT_S;
    request.decoding = OutputDecoding::Utf8;
    return request;
}

std::vector<DiscoveryRow> neighbour_rows(const Platform& platform, const RunResult& run,
                                         const std::optional<Ipv4Network>& network) {
    if (platform.is_windows()) {
        return arp_rows(run, network);
    }
    if (run.exit_code != 0) {
        const QString message = run.err.trimmed();
        throw Error(message.isEmpty()
                        ? QStringLiteral("ip neigh kilépési kód: %1").arg(run.exit_code)
                        : message);
    }
    return parse_ip_neigh(run.out, network);
}

} // namespace korvane
