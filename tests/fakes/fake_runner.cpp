/*
 * Stands in for real process runs in tests: each request is recorded before it is answered, so a
 * run whose handler throws still appears in requests.
 */
#include "fakes/fake_runner.h"

namespace korvane::testing {

FakeRunner::FakeRunner(std::shared_ptr<const Platform> platform)
    : CommandRunner(std::move(platform)) {}

RunResult FakeRunner::execute(const RunRequest& request) {
    const std::lock_guard lock(guard);
    requests.push_back(request);
    if (!queued.empty()) {
        // Copied before pop_front, which destroys the element that front refers to.
        RunResult result = queued.front();
        queued.pop_front();
        return result;
    }
    if (handler) {
        return handler(request);
    }
    return {};
}

QStringList FakeRunner::powershell_scripts() const {
    QStringList scripts;
    for (const RunRequest& request : requests) {
        const QString script = powershell_script_of(request);
        if (!script.isEmpty()) {
            scripts << script;
        }
    }
    return scripts;
}

} // namespace korvane::testing
