// Drives the Lab page's buttons against the simulated Windows host with a latency per run, the
// way a user would, and prints how long each part took and the longest stall of the event loop.
// The DHCP server is switched off: only PowerShell runs are simulated.
// Usage: bench_lab_latency <latency ms>
#include "fakes/event_loop_stall_probe.h"
#include "fakes/fake_windows_host.h"
#include "fakes/recording_seams.h"
#include "lab/lab_controller.h"
#include "main_window.h"
#include "services/app_paths.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <functional>

using namespace korvane;
using namespace korvane::testing;

namespace {

// Counts the runs that have ended, so the driver can wait for a step without reading the host's
// request list while a worker appends to it.
class CountingHost final : public FakeWindowsHost {
public:
    std::atomic<int> finished{0};

protected:
    RunResult execute(const RunRequest& request) override {
        RunResult result = FakeWindowsHost::execute(request);
        ++finished;
        return result;
    }
};

// Spins the event loop until `done`; false after 60 s.
bool wait_until(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 60000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Waits until no run has ended for a while: a step's follow-up run starts within milliseconds.
bool wait_for_quiet_runs(const CountingHost& host, int quiet_ms) {
    int last = host.finished;
    QElapsedTimer since_change;
    since_change.start();
    return wait_until([&] {
        if (host.finished != last) {
            last = host.finished;
            since_change.restart();
        }
        return since_change.elapsed() >= quiet_ms;
    });
}

template <class W> W* child(const QObject& root, const char* name) {
    return root.findChild<W*>(QLatin1String(name));
}

struct Figure {
    double wall_ms = 0;
    qint64 stall_ms = 0;
    int runs = 0;
};

void print(const char* name, const Figure& figure) {
    std::printf("%s_ms=%.1f %s_stall_ms=%lld %s_runs=%d ", name, figure.wall_ms, name,
                static_cast<long long>(figure.stall_ms), name, figure.runs);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: bench_lab_latency <latency ms>\n");
        return 2;
    }
    const int latency_ms = app.arguments()[1].toInt();
    const QTemporaryDir root;
    auto host = std::make_shared<CountingHost>();
    host->add_adapter({.alias = QStringLiteral("Ethernet 2"), .index = 12});
    host->add_adapter({.alias = QStringLiteral("Wi-Fi"),
                       .index = 7,
                       .addresses = {{QStringLiteral("192.168.1.23"), 24}},
                       .default_routes = {{QStringLiteral("192.168.1.1"), 25}},
                       .dns = {QStringLiteral("192.168.1.1")}});
    host->set_latency(std::chrono::milliseconds(latency_ms));
    Environment env;
    env.platform = std::const_pointer_cast<Platform>(FakeWindowsHost::windows_platform());
    env.runner = host;
    env.paths = std::make_shared<AppPaths>(AppPaths::from_roots(root.path(), root.path()));
    ensure_first_start_files(*env.paths);
    // Answers every box with its default button; none is expected on this path.
    env.prompts = std::make_shared<ScriptedPrompts>();
    MainWindow window(std::move(env));
    window.show();

    auto* adapters = child<QComboBox>(window, "cmb_adapter");
    if (!wait_until([&] { return adapters->findData(QStringLiteral("Ethernet 2")) > 0; }) ||
        !wait_for_quiet_runs(*host, 200 + latency_ms)) {
        std::fprintf(stderr, "the adapter list never arrived\n");
        return 1;
    }
    child<QCheckBox>(window, "chk_dhcp")->setChecked(false);
    adapters->setCurrentIndex(adapters->findData(QStringLiteral("Ethernet 2")));
    wait_for_quiet_runs(*host, 200 + latency_ms);

    auto* start = child<QPushButton>(window, "btn_start");
    auto* stop = child<QPushButton>(window, "btn_stop");
    EventLoopStallProbe probe;
    const auto measure = [&](const std::function<void()>& act, const std::function<bool()>& done) {
        const int runs_before = host->finished;
        probe.restart();
        QElapsedTimer clock;
        clock.start();
        act();
        wait_until(done);
        const double wall = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        return Figure{wall, probe.longest_gap().count(), host->finished - runs_before};
    };

    const Figure started =
        measure([&] { start->click(); }, [&] { return stop->isEnabled() && !start->isEnabled(); });
    const Figure polled = measure(
        [&] {
            for (int tick = 0; tick < 10; ++tick) {
                const int before = host->finished;
                window.lab().poll_runtime();
                wait_until([&] { return host->finished > before; });
            }
        },
        [] { return true; });
    const Figure stopped =
        measure([&] { stop->click(); }, [&] { return start->isEnabled() && !stop->isEnabled(); });
    // The stop's last read may still be under way when the buttons change.
    wait_for_quiet_runs(*host, 200 + latency_ms);

    print("start", started);
    print("stop", stopped);
    print("poll10", polled);
    std::printf("\n");
    std::fflush(stdout);
    window.close();
    return 0;
}
