#pragma once

#include "model/launch_plan.h"

#include <functional>
#include <optional>

namespace korvane {

struct AppContext;

// Starts the plan and logs its line; throws Error when the start fails (nothing is logged then).
void start_and_log(AppContext& context, const LaunchPlan& plan);
// How every button that starts a tool ends: the step's information box, or the start and its
// log line; a fault while building or starting becomes a warning box and nothing is logged.
void run_launch_step(AppContext& context, const std::function<LaunchStep()>& build);
// The plan `build` gives, for a caller that carries it out itself; absent once the step's
// information box or the fault's warning box was shown instead.
std::optional<LaunchPlan> checked_launch_plan(AppContext& context,
                                              const std::function<LaunchStep()>& build);

} // namespace korvane
