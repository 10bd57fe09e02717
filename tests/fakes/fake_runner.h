#pragma once

#include "services/process_runner.h"

#include <deque>
#include <functional>
#include <vector>

namespace korvane::testing {

// Records every run and answers from a queue, then from `handler`, then with (0, "", "").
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
};

// The script text of a PowerShell request, without the preamble; empty for other programs.
QString powershell_script_of(const RunRequest& request);

} // namespace korvane::testing
