#pragma once

#include "model/tool_smoke.h"
#include "services/process_runner.h"
#include "services/tool_manager.h"

#include <QString>

namespace korvane {

// The run of one smoke test: the resolved file and the tool's smoke arguments, hidden, output
// captured, waiting whole seconds (at least the time-out asked for); a time-out ends the whole
// process tree.
RunRequest smoke_test_request(const QString& resolved, const QString& tool_id, double timeout_s);

// How a run's outcome reads as a smoke test: finished → passed on exit code 0 or any output;
// time-out → -2; a failed start → -3 with the runner's text.
SmokeResult smoke_result_of(const QString& command_text, const RunOutcome& outcome,
                            double timeout_s);

// Resolves and runs one smoke test synchronously (for a worker thread); never throws. A tool that
// does not resolve gives -1 without running anything.
SmokeResult run_tool_smoke_test(const ToolManager& tools, CommandRunner& runner,
                                const QString& tool_id, double timeout_s = SMOKE_TIMEOUT_S);

} // namespace korvane
