// The discovery's ping sweep of a lab pool, as the Devices page runs it: the plan from the lab
// form, the sweep on its own workers through the production runner, then the neighbour table.
//   bench_ping_sweep <host ip> <prefix> <pool start> <pool end> <interface> [parallel]
// Prints one line: sweep_ms, total_ms, addresses, finished, found and found_ips (comma list).
#include "model/discovery.h"
#include "model/lab_form.h"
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

// Sweeps the plan's pool; the number of pings that finished.
int sweep(const DiscoveryPlan& plan, const std::shared_ptr<CommandRunner>& runner,
          const std::shared_ptr<const Platform>& platform, int parallel) {
    PingSweepRunner sweeps(runner, platform, parallel);
    QEventLoop loop;
    int finished = 0;
    sweeps.start(
        plan.sweep, [](int) {},
        [&](int count) {
            finished = count;
            loop.quit();
        });
    if (sweeps.running()) {
        loop.exec();
    }
    return finished;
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
    const int finished = sweep(plan, runner, platform, parallel);
    const double sweep_ms = elapsed_ms(clock);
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
    std::printf("sweep_ms=%.1f total_ms=%.1f addresses=%lld finished=%d found=%lld found_ips=%s\n",
                sweep_ms, total_ms, static_cast<long long>(plan.sweep.size()), finished,
                static_cast<long long>(found.size()), qPrintable(found.join(QLatin1Char(','))));
    return 0;
}
