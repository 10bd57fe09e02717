#pragma once

#include "services/process_runner.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace korvane {

// What a synchronous service function run on a worker gave: its value, or the text of the error
// it threw. A function returning void gives std::monostate.
template <typename T> struct TaskResult {
    std::optional<T> value; // absent when the function threw
    QString error;          // the thrown error's text (error_text)

    bool ok() const { return value.has_value(); }
};

template <typename Work>
using TaskValue = std::conditional_t<std::is_void_v<std::invoke_result_t<Work&>>, std::monostate,
                                     std::invoke_result_t<Work&>>;

// Runs outside programs off the GUI thread, through a synchronous CommandRunner on worker
// threads: time-outs, the kill on time-out, decoding and error texts are the synchronous
// runner's. Results arrive on the thread of a context object through its event loop; when the
// context is destroyed first, nothing arrives.
//
// A multi-step action chains its steps in the callbacks, each step starting the next one:
//
//     async.run_powershell(read_script, page, [this](const RunOutcome& read) {
//         if (!read.finished() || read.result.exit_code != 0) {
//             return fail(read.finished() ? read.result.err : read.error);
//         }
//         async.run_powershell(change_script(read.result.out), page,
//                              [this](const RunOutcome& change) { ... });
//     });
//
// or, for service functions that already run their scripts synchronously (and throw Error):
//
//     async.call(page, [net, alias] { return net->get_ipv4_state(alias); },
//                [this](const TaskResult<AdapterState>& state) {
//                    if (!state.ok()) { return fail(state.error); }
//                    ...
//                });
//
// The page guards against a second click itself (a busy flag). Runs and calls are started from
// the thread that made this runner (the GUI thread); callbacks must not throw. What a call's
// work uses must outlive it: the owner declares the AsyncRunner after those services, so that
// its destructor, which waits for the workers, runs first.
class AsyncRunner {
public:
    using Done = std::function<void(const RunOutcome&)>;

    // `workers` bounds how many runs and calls go on at once; the rest wait for a free worker.
    explicit AsyncRunner(std::shared_ptr<CommandRunner> runner, int workers = default_workers());
    // Waits for the runs in flight; results not yet delivered are dropped.
    ~AsyncRunner();
    AsyncRunner(const AsyncRunner&) = delete;
    AsyncRunner& operator=(const AsyncRunner&) = delete;

    // `done` gets the outcome on the thread of `context`, unless `context` is gone by then.
    void run(RunRequest request, QObject* context, Done done);
    void run_powershell(QString script, QObject* context, Done done);
    void run_powershell(QString script, int timeout_s, QObject* context, Done done);

    // The same as futures that finish on a worker. QFuture::then(context, …) needs a context
    // that outlives the run (Qt 6.4 asserts it); where it may die first, use run().
    QFuture<RunOutcome> start(RunRequest request);
    QFuture<RunOutcome> start_powershell(QString script, int timeout_s = 60);

    // Runs any synchronous service function on a worker (the runner and the services' queries
    // are safe there; a widget never is) and hands its TaskResult to `done` like run() does.
    // The function bounds its own waiting: its runs have time-outs.
    template <typename Work, typename Then> void call(QObject* context, Work work, Then done);

    // Blocks until every run and call started here has ended on its worker (the window's close
    // waits for a running step). Their callbacks still go through the event loop, or nowhere
    // when their context is gone.
    void wait_for_done();

    // The synchronous runner underneath.
    CommandRunner& sync_runner() const { return *runner; }

    // The shared runner's workers: at least 8, one per processor thread beyond that.
    static int default_workers();

private:
    template <typename T>
    void deliver(const QFuture<T>& future, QObject* context, std::function<void(const T&)> done);

    std::shared_ptr<CommandRunner> runner;
    // Parent of the watchers that carry finished work to its context; deleting it drops what
    // has not been delivered.
    QObject deliveries;
    QThreadPool pool;
};

template <typename T>
void AsyncRunner::deliver(const QFuture<T>& future, QObject* context,
                          std::function<void(const T&)> done) {
    auto* watcher = new QFutureWatcher<T>(&deliveries);
    // Connected to `context`: its destruction drops the connection, and a context on another
    // thread gets the call queued there. The watcher itself is not the context's child, so a
    // callback may delete the context.
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [future, done = std::move(done)] { done(future.result()); });
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, &QObject::deleteLater);
    watcher->setFuture(future);
}

template <typename Work, typename Then>
void AsyncRunner::call(QObject* context, Work work, Then done) {
    using Value = TaskValue<Work>;
    QFuture<TaskResult<Value>> future =
        QtConcurrent::run(&pool, [work = std::move(work)]() mutable -> TaskResult<Value> {
            try {
                if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
                    work();
                    return {Value{}, QString()};
                } else {
                    return {work(), QString()};
                }
            } catch (const std::exception& error) {
                return {std::nullopt, error_text(error)};
            }
        });
    deliver(future, context, std::function<void(const TaskResult<Value>&)>(std::move(done)));
}

} // namespace korvane
