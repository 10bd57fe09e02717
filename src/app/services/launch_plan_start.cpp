#include "services/launch_plan_start.h"

#include "base/error.h"
#include "services/console_command.h"

#include <QDir>

namespace korvane {

namespace {

QString program_path(const LaunchPlan& plan, const Platform& platform) {
    return plan.system_program ? platform.system_program(plan.program) : plan.program;
}

} // namespace

LaunchRequest launch_request(const LaunchPlan& plan, const Platform& platform) {
    LaunchRequest request;
    request.console = ConsoleMode::NewConsole;
    if (plan.route != LaunchRoute::Console) {
        request.program = program_path(plan, platform);
        request.args = plan.args;
        return request;
    }
    // cmd.exe reads the program from the line itself, so it must carry native separators.
    const QStringList command =
        QStringList{QDir::toNativeSeparators(program_path(plan, platform))} + plan.args;
    request.program = platform.system_program(QStringLiteral("cmd.exe"));
    request.args = QStringList{QStringLiteral("/k")} + command;
    request.native_arguments = cmd_arguments(command, ConsoleEnd::KeepOpen);
    return request;
}

void start_launch_plan(const LaunchPlan& plan, const LaunchSeams& seams) {
    switch (plan.route) {
    case LaunchRoute::Tool:
        seams.tools.launch(plan.program, plan.args);
        return;
    case LaunchRoute::Url:
        if (!seams.opener.open_url(plan.url)) {
            throw Error(QStringLiteral("Nem sikerült megnyitni: %1").arg(plan.url.toString()));
        }
        return;
    case LaunchRoute::Program:
    case LaunchRoute::Console:
        seams.launcher.start_detached(launch_request(plan, seams.platform));
        return;
    }
}

} // namespace korvane
