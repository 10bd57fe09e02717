/*
 * Checks that AsyncRunner carries a blocking command or function to a worker thread and brings its
 * result back as a value. What the wrapped runner returns or throws becomes a RunOutcome, which
 * reaches the caller through a callback on the context object's thread or through a future.
 * Callbacks need a turning event loop, so those tests wait with QTRY_VERIFY, while futures and
 * wait_for_done simply block. Callbacks write into local variables by reference, so these must
 * live until delivery. Real child processes serve for exit codes, time-outs and failed starts, and
 * fakes for threads, order and latency.
 */
#include "fakes/event_loop_stall_probe.h"
#include "fakes/fake_runner.h"
#include "fakes/fake_windows_host.h"
#include "fakes/test_environment.h"
#include "fakes/test_programs.h"
#include "services/async_runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace korvane;
using namespace std::chrono_literals;
using korvane::testing::EventLoopStallProbe;
using korvane::testing::FakeRunner;
using korvane::testing::FakeWindowsHost;
using korvane::testing::PidFileGatedRunner;
using korvane::testing::process_is_running;
using korvane::testing::read_bytes;
using korvane::testing::runner_child_path;
using korvane::testing::stall_limit;

namespace {

// Each call makes a new Platform in which only the windows flag is set; the other members keep
// their defaults.
std::shared_ptr<Platform> platform(bool windows) {
    auto result = std::make_shared<Platform>();
    result->windows = windows;
    return result;
}

// What one callback saw.
struct Delivery {
    bool arrived = false;
    RunOutcome outcome;
    // Used for comparison only; the thread is not owned.
    QThread* thread = nullptr;
};

// The callback keeps a reference, so the Delivery must neither move nor die before it arrives. The
// tests here pass themselves as the context, so writing and reading happen on one thread and need
// no lock.
AsyncRunner::Done record_into(Delivery& delivery) {
    return [&delivery](const RunOutcome& outcome) {
        delivery.arrived = true;
        delivery.outcome = outcome;
        delivery.thread = QThread::currentThread();
    };
}

// Answers only when `count` runs are inside it at the same time (or after 20 s, with exit code
// 1): proves that runs overlap without relying on timing.
class BarrierRunner : public CommandRunner {
public:
    explicit BarrierRunner(int together)
        : CommandRunner(::platform(false))
        , count(together) {}

protected:
    // The wait gives up the lock, which lets the next run in. With a count of 4, three runs sleep
    // and the fourth raises inside to 4 and wakes them. The condition is tested before sleeping,
    // so the fourth does not wait at all. The counter never goes down, so one object is good for
    // one round.
    RunResult execute(const RunRequest&) override {
        std::unique_lock lock(guard);
        ++inside;
        all_inside.notify_all();
        const bool met = all_inside.wait_for(lock, 20s, [this] { return inside >= count; });
        return RunResult{met ? 0 : 1, QString(), QString()};
    }

private:
    const int count;
    int inside = 0;
    std::mutex guard;
    std::condition_variable all_inside;
};

// The text the synchronous runner throws for this request.
QString thrown_text(CommandRunner& runner, const RunRequest& request) {
    try {
        runner.run(request);
    } catch (const Error& error) {
        return error.message();
    }
    return {};
}

} // namespace

class TestAsyncRunner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_finished_run_carries_code_and_output() {
        AsyncRunner async(std::make_shared<ProcessRunner>(platform(false)));
        Delivery delivery;
        async.run(
            RunRequest{{runner_child_path(), QStringLiteral("out"), QStringLiteral(" ok \\r\\n"),
                        QStringLiteral("err"), QStringLiteral("bad\\n"), QStringLiteral("exit"),
                        QStringLiteral("3")}},
            this, record_into(delivery));
        QTRY_VERIFY_WITH_TIMEOUT(delivery.arrived, 30000);
        const RunOutcome& outcome = delivery.outcome;
        // A non-zero exit code still counts as finished: value() below returns the result with
        // code 3 instead of throwing.
        QVERIFY(outcome.status == RunStatus::Finished);
        QCOMPARE(outcome.result.exit_code, 3);
        // The child was told to print a space on each side of the word and a line end; the runner
        // hands the text over trimmed.
        QCOMPARE(outcome.result.out, QStringLiteral("ok"));
        QCOMPARE(outcome.result.err, QStringLiteral("bad"));
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.value().exit_code, 3);
    }

    void a_time_out_kills_the_child_and_reports_the_runners_text() {
        QTemporaryDir dir;
        const QString pid_file = dir.filePath(QStringLiteral("child.pid"));
        auto runner = std::make_shared<PidFileGatedRunner>(platform(false), pid_file);
        AsyncRunner async(runner);
        // The child notes its process id and then sleeps far beyond the limit of 1 second, so the
        // run can only end by time-out.
        const RunRequest request{{runner_child_path(), QStringLiteral("pidfile"), pid_file,
                                  QStringLiteral("sleep"), QStringLiteral("60000")},
                                 1};
        Delivery delivery;
        async.run(request, this, record_into(delivery));
        QTRY_VERIFY_WITH_TIMEOUT(delivery.arrived, 60000);
        const RunOutcome& outcome = delivery.outcome;
        QVERIFY(outcome.status == RunStatus::TimedOut);
        // The message names the limit and the program's file name without its folder.
        QCOMPARE(outcome.error, QStringLiteral("Időtúllépés (1 mp): ") +
                                    QFileInfo(runner_child_path()).fileName());
        QCOMPARE(outcome.result.exit_code, TIMED_OUT_EXIT_CODE);
        // The message is also put in err, so code that looks only at the result still finds the
        // reason.
        QCOMPARE(outcome.result.err, outcome.error);
        // value() turns the stored status back into the exception the synchronous runner would
        // throw.
        QVERIFY_THROWS_EXCEPTION(RunTimedOut, outcome.value());
        const qint64 pid = read_bytes(pid_file).toLongLong();
        QVERIFY(pid > 0);
        // By the time the outcome is delivered the child must already be gone, so the id it left
        // in the file is looked up at once.
        QVERIFY2(!process_is_running(pid), "the child outlived its time-out");
    }

    void a_program_that_cannot_start_is_not_started() {
        auto runner = std::make_shared<ProcessRunner>(platform(false));
        AsyncRunner async(runner);
        const RunRequest request{
            {QCoreApplication::applicationDirPath() + QStringLiteral("/no-such-program")}};
        Delivery delivery;
        async.run(request, this, record_into(delivery));
        QTRY_VERIFY_WITH_TIMEOUT(delivery.arrived, 30000);
        const RunOutcome& outcome = delivery.outcome;
        QVERIFY(outcome.status == RunStatus::NotStarted);
        // The same request is run again synchronously, so the expected text comes from the runner
        // itself and the two forms cannot drift apart unnoticed.
        QCOMPARE(outcome.error, thrown_text(*runner, request));
        QVERIFY(outcome.error.startsWith(QStringLiteral("Nem indítható: ")));
        QCOMPARE(outcome.result.exit_code, NOT_STARTED_EXIT_CODE);
        QVERIFY_THROWS_EXCEPTION(RunNotStarted, outcome.value());
    }

    void outcomes_of_a_test_double_data() {
        QTest::addColumn<QString>("case_name");
        QTest::addColumn<int>("status");
        QTest::newRow("simulated time-out") << "time-out" << int(RunStatus::TimedOut);
        QTest::newRow("empty argument list") << "empty" << int(RunStatus::NotStarted);
        // A plain Error that is not a time-out is also reported as NotStarted, with its own text
        // kept.
        QTest::newRow("handler throws its own error") << "throws" << int(RunStatus::NotStarted);
    }

    // Whatever a synchronous backend throws comes back as an outcome with the same text.
    void outcomes_of_a_test_double() {
        QFETCH(QString, case_name);
        QFETCH(int, status);
        auto host = std::make_shared<FakeWindowsHost>();
        // The limit of 7 seconds comes back in the expected time-out text as "(7 mp)".
        RunRequest request{{QStringLiteral("arp.exe"), QStringLiteral("-a")}, 7};
        if (case_name == QStringLiteral("time-out")) {
            host->time_out_next();
        } else if (case_name == QStringLiteral("empty")) {
            request.args.clear();
        } else {
            host->other_runs = [](const RunRequest&) -> RunResult {
                throw Error(QStringLiteral("Hozzáférés megtagadva"));
            };
        }
        AsyncRunner async(host);
        // result() blocks until the run is done. That needs no event loop, because no callback is
        // involved.
        const RunOutcome outcome = async.start(request).result();
        QCOMPARE(int(outcome.status), status);
        const QString expected =
            case_name == QStringLiteral("time-out") ? QStringLiteral("Időtúllépés (7 mp): arp.exe")
            : case_name == QStringLiteral("empty") ? QStringLiteral("Üres parancs")
                                                   : QStringLiteral("Hozzáférés megtagadva");
        QCOMPARE(outcome.error, expected);
        QCOMPARE(outcome.result.err, expected);
    }

    void powershell_runs_as_the_synchronous_runner_does() {
        auto host = std::make_shared<FakeWindowsHost>();
        AsyncRunner async(host);
        Delivery delivery;
        // The 9 is the time limit and must arrive unchanged in the request the host records.
        async.run_powershell(QStringLiteral("'OK'"), 9, this, record_into(delivery));
        QTRY_VERIFY(delivery.arrived);
        QCOMPARE(delivery.outcome.result.out, QStringLiteral("OK"));
        QCOMPARE(host->scripts(), QStringList{QStringLiteral("'OK'")});
        QCOMPARE(host->requests.at(0).timeout_s, 9);
        // Position 0 is the program itself, so the two switches are looked for from position 1.
        QCOMPARE(host->requests.at(0).args.mid(1, 2),
                 (QStringList{QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive")}));

        // Off Windows nothing runs, as in the synchronous form.
        auto off_windows = std::make_shared<FakeRunner>(platform(false));
        AsyncRunner async_off(off_windows);
        // The refusal comes back as a finished run with exit code 1 and a message, not as
        // NotStarted, and the runner never gets a request.
        const RunOutcome outcome = async_off.start_powershell(QStringLiteral("'OK'")).result();
        QVERIFY(outcome.finished());
        QCOMPARE(outcome.result.exit_code, 1);
        QCOMPARE(outcome.result.err, POWERSHELL_ONLY_ON_WINDOWS);
        QVERIFY(off_windows->requests.empty());
    }

    void the_callback_runs_on_the_contexts_thread() {
        auto runner = std::make_shared<FakeRunner>(platform(false));
        QThread* worker = nullptr;
        // Written on the worker thread and read here only after the delivery, which comes later
        // than the handler's return.
        runner->handler = [&worker](const RunRequest&) {
            worker = QThread::currentThread();
            return RunResult{0, QStringLiteral("kész"), QString()};
        };
        AsyncRunner async(runner);
        Delivery here;
        async.run(RunRequest{{QStringLiteral("hostname")}}, this, record_into(here));
        QTRY_VERIFY(here.arrived);
        QCOMPARE(here.outcome.result.out, QStringLiteral("kész"));
        QVERIFY(worker != nullptr);
        QVERIFY2(worker != QThread::currentThread(), "the run blocked the calling thread");
        QCOMPARE(here.thread, QThread::currentThread());

        // A context that lives on another thread gets its callback there.
        QThread other;
        // Made without a parent, because Qt refuses to move an object that has one. It is deleted
        // when its thread finishes, so no delete is needed here.
        auto* elsewhere = new QObject;
        elsewhere->moveToThread(&other);
        connect(&other, &QThread::finished, elsewhere, &QObject::deleteLater);
        other.start();
        // Atomic because the callback writes it on the other thread while this one keeps polling
        // it.
        std::atomic<QThread*> seen_on{nullptr};
        async.run(RunRequest{{QStringLiteral("hostname")}}, elsewhere,
                  [&seen_on](const RunOutcome&) { seen_on = QThread::currentThread(); });
        QTRY_VERIFY(seen_on.load() != nullptr);
        QCOMPARE(seen_on.load(), &other);
        // A QThread must not be destroyed while it is running, so the thread is stopped and waited
        // for before it goes out of scope.
        other.quit();
        other.wait();
    }

    void nothing_arrives_after_the_context_is_gone() {
        auto runner = std::make_shared<FakeRunner>(platform(false));
        std::mutex gate;
        // The gate is closed before the run starts, so the handler cannot finish until the test
        // lets it.
        std::unique_lock closed(gate);
        runner->handler = [&gate](const RunRequest&) {
            const std::lock_guard passed(gate);
            return RunResult{};
        };
        AsyncRunner async(runner);
        bool late_delivery = false;
        auto context = std::make_unique<QObject>();
        async.run(RunRequest{{QStringLiteral("hostname")}}, context.get(),
                  [&late_delivery](const RunOutcome&) { late_delivery = true; });
        // The order matters: the context dies while the run is held at the gate, and only then may
        // the run end. Opening the gate first could let the result be delivered to a living
        // context.
        context.reset();
        closed.unlock();
        async.wait_for_done();
        // A later run's callback comes after the dead one's would have.
        Delivery later;
        async.run(RunRequest{{QStringLiteral("hostname")}}, this, record_into(later));
        QTRY_VERIFY(later.arrived);
        QVERIFY(!late_delivery);
    }

    // The callback destroys the object it was delivered through, so the delivery must not touch
    // the context once the callback has begun. The pointer is captured by value, and the flag is a
    // local of the test, not part of the context.
    void a_callback_may_delete_its_context() {
        AsyncRunner async(std::make_shared<FakeRunner>(platform(false)));
        auto* context = new QObject;
        bool arrived = false;
        async.run(RunRequest{{QStringLiteral("hostname")}}, context,
                  [context, &arrived](const RunOutcome&) {
                      arrived = true;
                      delete context;
                  });
        QTRY_VERIFY(arrived);
    }

    void the_event_loop_stays_live_during_a_slow_run() {
        auto host = std::make_shared<FakeWindowsHost>();
        host->set_latency(300ms);
        AsyncRunner async(host);
        // Made before the run starts, so a stall while starting it is counted too.
        EventLoopStallProbe probe;
        QElapsedTimer elapsed;
        elapsed.start();
        Delivery delivery;
        async.run_powershell(QStringLiteral("'OK'"), this, record_into(delivery));
        QTRY_VERIFY_WITH_TIMEOUT(delivery.arrived, 10000);
        // Without this check the test would prove nothing: a run with no latency could not hold up
        // the loop.
        QVERIFY2(elapsed.elapsed() >= 300, "the latency was not waited out");
        QCOMPARE(delivery.outcome.result.out, QStringLiteral("OK"));
        // The ticks show that the loop was turning during the wait, and the longest gap shows that
        // it was not held up at one point. Either check alone could miss a stall.
        QVERIFY2(probe.ticks() >= 5, qPrintable(QString::number(probe.ticks())));
        QVERIFY2(probe.longest_gap() < stall_limit(),
                 qPrintable(
                     QStringLiteral("event loop stalled %1 ms").arg(probe.longest_gap().count())));
    }

    // Tests the measuring tool itself. No events are handled after the sleep, so the probe has to
    // count the gap that is still open and not only those closed by a tick. After restart() the
    // old gap must be forgotten.
    void the_stall_probe_sees_a_blocked_loop() {
        EventLoopStallProbe probe;
        QThread::msleep(150);
        QVERIFY(probe.longest_gap() >= 150ms);
        probe.restart();
        QVERIFY(probe.longest_gap() < 150ms);
    }

    // Both ways of running a command must wait, and setting the latency to 0 must switch the
    // waiting off again. The timer is restarted before each further run, so each is measured
    // alone.
    void the_simulated_host_waits_its_latency_on_every_run() {
        FakeWindowsHost host;
        host.set_latency(200ms);
        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(host.run_powershell(QStringLiteral("'OK'")).out, QStringLiteral("OK"));
        QVERIFY(elapsed.elapsed() >= 200);
        elapsed.restart();
        host.run_subprocess({QStringLiteral("arp.exe"), QStringLiteral("-a")});
        QVERIFY(elapsed.elapsed() >= 200);
        host.set_latency(0ms);
        elapsed.restart();
        host.run_powershell(QStringLiteral("'OK'"));
        QVERIFY(elapsed.elapsed() < 200);
    }

    void several_runs_overlap() {
        constexpr int RUNS = 4;
        AsyncRunner async(std::make_shared<BarrierRunner>(RUNS));
        // Made at full size at once: the callbacks refer to the elements, and a growing vector
        // would move them.
        std::vector<Delivery> deliveries(RUNS);
        for (Delivery& delivery : deliveries) {
            async.run(RunRequest{{QStringLiteral("hostname")}}, this, record_into(delivery));
        }
        // The limit of 30 seconds is longer than the 20 the barrier waits, so runs that fail to
        // overlap show up as exit code 1 below and not as a missing delivery.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(deliveries.begin(), deliveries.end(),
                                             [](const Delivery& d) { return d.arrived; }),
                                 30000);
        for (const Delivery& delivery : deliveries) {
            QCOMPARE(delivery.outcome.result.exit_code, 0);
        }
    }

    void slow_simulated_runs_overlap_too() {
        auto host = std::make_shared<FakeWindowsHost>();
        host->set_latency(400ms);
        AsyncRunner async(host);
        QElapsedTimer elapsed;
        elapsed.start();
        std::vector<QFuture<RunOutcome>> futures;
        for (int i = 0; i < 4; ++i) {
            futures.push_back(async.start_powershell(QStringLiteral("'%1'").arg(i)));
        }
        async.wait_for_done();
        // One after another, four runs would take 4 x 400 = 1600 ms; together they take little
        // more than 400. The limit of 1200 lies between, with room for a slow machine.
        QVERIFY2(elapsed.elapsed() < 1200, "the simulated runs went one after another");
        for (int i = 0; i < 4; ++i) {
            QVERIFY(futures[i].isFinished());
            // Each script prints its own number, so results swapped between overlapping runs would
            // be noticed.
            QCOMPARE(futures[i].result().result.out, QString::number(i));
        }
        QCOMPARE(host->requests.size(), size_t(4));
    }

    void wait_for_done_waits_for_the_running_step() {
        auto host = std::make_shared<FakeWindowsHost>();
        host->set_latency(300ms);
        AsyncRunner async(host);
        Delivery delivery;
        QElapsedTimer elapsed;
        elapsed.start();
        async.run_powershell(QStringLiteral("'OK'"), this, record_into(delivery));
        // Blocks this thread until the worker is finished without handling events, so the result
        // is ready but its callback is still queued.
        async.wait_for_done();
        QVERIFY(elapsed.elapsed() >= 300);
        QCOMPARE(host->requests.size(), size_t(1));
        // The callback still comes through the event loop.
        QVERIFY(!delivery.arrived);
        QTRY_VERIFY(delivery.arrived);
    }

    void call_runs_a_service_function_off_the_thread() {
        auto host = std::make_shared<FakeWindowsHost>();
        AsyncRunner async(host);
        QThread* ran_on = nullptr;
        std::optional<TaskResult<QString>> value;
        // The three arguments are the context, the work done on a worker thread and the callback.
        // The work holds its own share of the host, and the type it returns becomes the type
        // inside TaskResult.
        async.call(
            this,
            [&ran_on, host] {
                ran_on = QThread::currentThread();
                return host->run_powershell(QStringLiteral("'Ethernet 2'")).out;
            },
            [&value](const TaskResult<QString>& result) { value = result; });
        std::optional<TaskResult<std::monostate>> failure;
        // Work that returns nothing yields std::monostate as its value. A thrown Error does not
        // leave the worker thread but arrives as the text in error.
        async.call(
            this, [] { throw Error(QStringLiteral("Adapter nem található: LAN")); },
            [&failure](const TaskResult<std::monostate>& result) { failure = result; });
        // The two calls may end in either order, so the test waits until both have arrived.
        QTRY_VERIFY(value && failure);
        QVERIFY(value->ok());
        QCOMPARE(*value->value, QStringLiteral("Ethernet 2"));
        QVERIFY(ran_on != QThread::currentThread());
        QVERIFY(!failure->ok());
        QCOMPARE(failure->error, QStringLiteral("Adapter nem található: LAN"));
    }
};

QTEST_GUILESS_MAIN(TestAsyncRunner)
#include "test_async_runner.moc"
