#pragma once

#include "model/discovery.h"
#include "services/async_runner.h"
#include "services/platform.h"
#include "services/process_runner.h"

#include <QObject>
#include <functional>
#include <memory>

namespace korvane {

// `arp -a` of the system folder, 10 s.
RunRequest arp_request(const Platform& platform);
// One ping of the sweep, 2 s: `ping -n 1 -w 80 {address}` of the system folder on Windows,
// `ping -n -c 1 -W 0.08 {address}` elsewhere.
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

// A ping sweep on workers of its own, `parallel` of them: the sweep gets the parallelism it asks
// for whatever the processor count, and none of the shared AsyncRunner's workers, so the
// window's other commands (an adapter refresh, the lab poll) do not queue behind a whole pool.
// Callbacks arrive on the thread that made the runner, through its event loop; none arrives once
// the runner is destroyed, so its owner is the one that hears from it.
class PingSweepRunner {
public:
    // After every ping: how many have ended so far.
    using Progress = std::function<void(int ended)>;
    // Once, when every ping has ended: how many finished (PingSweep's count).
    using Done = std::function<void(int finished)>;

    PingSweepRunner(std::shared_ptr<CommandRunner> runner, std::shared_ptr<const Platform> platform,
                    int parallel = PING_SWEEP_PARALLEL);
    ~PingSweepRunner();

    // Pings the addresses with ping_request, in range order. An empty range is done at once,
    // before this returns. False, and nothing starts, while a sweep runs.
    bool start(QStringList addresses, Progress progress, Done done);
    bool running() const { return sweep != nullptr; }

private:
    struct Sweep;

    void start_pings();
    void ping_ended(bool finished);

    std::shared_ptr<const Platform> platform;
    int parallel;
    std::unique_ptr<Sweep> sweep;
    QObject receiver;
    // Last, so destroyed first: it waits for the pings in flight and drops their results.
    AsyncRunner workers;
};

} // namespace korvane
