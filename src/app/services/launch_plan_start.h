#pragma once

#include "model/launch_plan.h"
#include "services/launcher.h"
#include "services/platform.h"
#include "services/shell_opener.h"
#include "services/tool_manager.h"

namespace korvane {

// What a planned start needs from the outside world.
struct LaunchSeams {
    const ToolManager& tools;
    const Platform& platform;
    Launcher& launcher;
    ShellOpener& opener;
};

// The request of a direct start or a console start ("cmd.exe" "/k", the command written for the
// console by cmd_arguments); the other routes have none.
LaunchRequest launch_request(const LaunchPlan& plan, const Platform& platform);

// Starts the plan without waiting for it. Throws Error: "Nincs beállított útvonal: {tool id}",
// the system's text when a program cannot start, "Nem sikerült megnyitni: {url}" when the
// desktop refuses the address.
void start_launch_plan(const LaunchPlan& plan, const LaunchSeams& seams);

} // namespace korvane
