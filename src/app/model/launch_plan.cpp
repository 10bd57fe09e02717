#include "model/launch_plan.h"

namespace korvane {

LaunchPlan tool_launch(const QString& tool_id, const QStringList& args, const QString& log_line) {
    return {.route = LaunchRoute::Tool, .program = tool_id, .args = args, .log_line = log_line};
}

LaunchPlan console_launch(const QString& program, bool system_program, const QStringList& args,
                          bool windows, const QString& log_line) {
    return {.route = windows ? LaunchRoute::Console : LaunchRoute::Program,
            .program = program,
            .system_program = system_program,
            .args = args,
            .log_line = log_line};
}

} // namespace korvane
