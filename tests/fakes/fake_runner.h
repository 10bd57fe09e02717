#pragma once

#include "services/process_runner.h"

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace korvane::testing {

// Records every run and answers from a queue, then from `handler`, then with (0, "", "").
// Runs may come from worker threads: each run, `handler` included, holds a lock, so a handler
// never runs twice at once. A test reads the members while no run is in flight.
class FakeRunner : public CommandRunner {
public:
    explicit FakeRunner(std::shared_ptr<const Platform> platform);

    std::vector<RunRequest> requests;
    std::deque<RunResult> queued;
    std::function<RunResult(const RunRequest&)> handler;

    // The scripts of every PowerShell run so far (the UTF-8 preamble removed).
    QStringList powershell_scripts() const;

protected:
    RunResult execute(const RunRequest& request) override;

private:
    std::mutex guard;
};

} // namespace korvane::testing
