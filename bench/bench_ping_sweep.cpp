// The discovery's ping sweep of a lab pool, as the Devices page runs it: the plan from the lab
// form, the sweep on its own workers through the production runner, then the neighbour table.
//   bench_ping_sweep <host ip> <prefix> <pool start> <pool end> <interface> [parallel]
// Prints one line: sweep_ms, shared_run_ms (an ordinary command issued on the shared runner as
// the sweep starts, until it answered), total_ms, parallel, addresses, finished, found and
// found_ips (comma list).
#include "model/discovery.h"
#include "model/lab_form.h"
#include "services/async_runner.h"
#include "services/discovery_commands.h"
#include "services/platform.h"
#include "services/process_runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <vector>

using namespace korvane;

namespace {

double elapsed_ms(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

LabFormValues form_of(const QStringList& args) {
    LabFormValues form;
    form.host_ip = args[1];
    form.prefix = args[2].toInt();
    form.pool_start = args[3];
    form.pool_end = args[4];
    return form;
}

struct SweepTimes {
    int finished = 0;
    double sweep_ms = 0;
    // An ordinary command on the shared runner, issued as the sweep starts.
    double shared_run_ms = 0;
};

// Sweeps the plan's pool and, meanwhile, reads the neighbour table on a shared runner of the
// window's size, as an adapter refresh clicked during the sweep would run.
SweepTimes sweep(const DiscoveryPlan& plan, const std::shared_ptr<CommandRunner>& runner,
                 const std::shared_ptr<const Platform>& platform, const QString& alias,
                 int parallel) {
    AsyncRunner shared(runner);
    PingSweepRunner sweeps(runner, platform, parallel);
    QEventLoop loop;
    SweepTimes times;
    bool shared_answered = false;
    QElapsedTimer clock;
    clock.start();
    sweeps.start(
        plan.sweep, [](int) {},
        [&](int count) {
            times.finished = count;
            times.sweep_ms = elapsed_ms(clock);
            if (shared_answered) {
                loop.quit();
            }
        });
    shared.run(neighbour_request(*platform, alias), &loop, [&](const RunOutcome&) {
        times.shared_run_ms = elapsed_ms(clock);
        shared_answered = true;
        if (!sweeps.running()) {
            loop.quit();
        }
    });
    loop.exec();
    return times;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 6) {
        std::fprintf(stderr, "usage: bench_ping_sweep <host ip> <prefix> <pool start> <pool end> "
                             "<interface> [parallel]\n");
        return 2;
    }
    const int parallel = args.size() > 6 ? args[6].toInt() : PING_SWEEP_PARALLEL;
    const auto platform = std::make_shared<Platform>();
    const auto runner = std::make_shared<ProcessRunner>(platform);

    QElapsedTimer clock;
    clock.start();
    const DiscoveryPlan plan = discovery_plan(form_of(args), true);
    if (plan.sweep.isEmpty()) {
        std::fprintf(stderr, "the lab form gives no pool to sweep\n");
        return 2;
    }
    const SweepTimes times = sweep(plan, runner, platform, args[5], parallel);
    const RunOutcome table = runner->attempt(neighbour_request(*platform, args[5]));
    if (!table.finished() || table.result.exit_code != 0) {
        std::fprintf(stderr, "ip neigh: %s\n", qPrintable(table.error + table.result.err));
        return 1;
    }
    const std::vector<DiscoveryRow> rows = neighbour_rows(*platform, table.result, plan.network);
    const double total_ms = elapsed_ms(clock);

    QStringList found;
    for (const DiscoveryRow& row : rows) {
        found << row.ip;
    }
    std::printf("sweep_ms=%.1f shared_run_ms=%.1f total_ms=%.1f parallel=%d addresses=%lld "
                "finished=%d found=%lld found_ips=%s\n",
                times.sweep_ms, times.shared_run_ms, total_ms, parallel,
                static_cast<long long>(plan.sweep.size()), times.finished,
                static_cast<long long>(found.size()), qPrintable(found.join(QLatin1Char(','))));
    return 0;
}
