#include "services/async_runner.h"

#include <algorithm>

namespace korvane {

namespace {

// The workers mostly wait on children; a slow or hanging run must not hold up the others (the
// poll, a lease refresh and a tool check may overlap).
constexpr int MIN_WORKERS = 8;

} // namespace

AsyncRunner::AsyncRunner(std::shared_ptr<CommandRunner> sync, int workers)
    : runner(std::move(sync)) {
    pool.setMaxThreadCount(std::max(workers, 1));
}

int AsyncRunner::default_workers() {
    return std::max(MIN_WORKERS, QThread::idealThreadCount());
}

AsyncRunner::~AsyncRunner() {
    pool.waitForDone();
}

void AsyncRunner::run(RunRequest request, QObject* context, Done done) {
    deliver(start(std::move(request)), context, std::move(done));
}

void AsyncRunner::run_powershell(QString script, QObject* context, Done done) {
    deliver(start_powershell(std::move(script)), context, std::move(done));
}

void AsyncRunner::run_powershell(QString script, int timeout_s, QObject* context, Done done) {
    deliver(start_powershell(std::move(script), timeout_s), context, std::move(done));
}

QFuture<RunOutcome> AsyncRunner::start(RunRequest request) {
    return QtConcurrent::run(&pool, [runner = runner, request = std::move(request)] {
        return runner->attempt(request);
    });
}

QFuture<RunOutcome> AsyncRunner::start_powershell(QString script, int timeout_s) {
    return QtConcurrent::run(&pool, [runner = runner, script = std::move(script), timeout_s] {
        return runner->attempt_powershell(script, timeout_s);
    });
}

void AsyncRunner::wait_for_done() {
    pool.waitForDone();
}

} // namespace korvane
