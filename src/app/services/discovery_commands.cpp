#include "services/discovery_commands.h"

#include "base/error.h"

#include <algorithm>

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

struct PingSweepRunner::Sweep {
    PingSweep pings;
    int ended = 0;
    Progress progress;
    Done done;
};

PingSweepRunner::PingSweepRunner(std::shared_ptr<CommandRunner> runner,
                                 std::shared_ptr<const Platform> sweep_platform, int parallel_pings)
    : platform(std::move(sweep_platform))
    , parallel(std::max(parallel_pings, 1))
    , workers(std::move(runner), parallel) {}

PingSweepRunner::~PingSweepRunner() = default;

bool PingSweepRunner::start(QStringList addresses, Progress progress, Done done) {
    if (running()) {
        return false;
    }
    sweep = std::make_unique<Sweep>(
        Sweep{PingSweep(std::move(addresses), parallel), 0, std::move(progress), std::move(done)});
    start_pings();
    return true;
}

void PingSweepRunner::start_pings() {
    if (sweep->pings.done()) {
        // Taken out first: `done` may start the next sweep.
        const std::unique_ptr<Sweep> ended = std::move(sweep);
        ended->done(ended->pings.finished_count());
        return;
    }
    while (const std::optional<QString> address = sweep->pings.next_address()) {
        workers.run(ping_request(*platform, *address), &receiver,
                    [this](const RunOutcome& ping) { ping_ended(ping.finished()); });
    }
}

void PingSweepRunner::ping_ended(bool finished) {
    sweep->pings.ping_ended(finished ? PingSweep::Outcome::Finished : PingSweep::Outcome::Failed);
    sweep->progress(++sweep->ended);
    start_pings();
}

} // namespace korvane
