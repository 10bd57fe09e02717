#include "services/tool_smoke_test.h"

#include <cmath>

namespace korvane {

RunRequest smoke_test_request(const QString& resolved, const QString& tool_id, double timeout_s) {
    const int whole_seconds = std::max(1, static_cast<int>(std::ceil(timeout_s)));
    RunRequest request(QStringList{resolved} + tool_default_smoke_args(tool_id), whole_seconds);
    // A GUI tool's helpers and the programs a .bat starts must not keep running hidden.
    request.end_process_tree = true;
    return request;
}

SmokeResult smoke_result_of(const QString& command_text, const RunOutcome& outcome,
                            double timeout_s) {
    switch (outcome.status) {
    case RunStatus::Finished:
        return smoke_finished(command_text, outcome.result.exit_code, outcome.result.out,
                              outcome.result.err);
    case RunStatus::TimedOut:
        return smoke_timed_out(command_text, timeout_s);
    case RunStatus::NotStarted:
        break;
    }
    return smoke_not_started(command_text, outcome.error);
}

SmokeResult run_tool_smoke_test(const ToolManager& tools, CommandRunner& runner,
                                const QString& tool_id, double timeout_s) {
    const std::optional<QString> resolved = tools.get(tool_id);
    if (!resolved) {
        return smoke_not_resolved();
    }
    const RunRequest request = smoke_test_request(*resolved, tool_id, timeout_s);
    return smoke_result_of(smoke_command_text(request.args), runner.attempt(request), timeout_s);
}

} // namespace korvane
