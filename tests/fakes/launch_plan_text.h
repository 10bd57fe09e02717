#pragma once

#include "model/launch_plan.h"

#include <QString>
#include <functional>

namespace korvane::testing {

// One line per plan for table tests: "route program [arg|arg] url => log line"; a system
// program is marked with "sys:", an information box reads "info: {text}".
QString plan_text(const LaunchPlan& plan);
QString step_text(const LaunchStep& step);
// The step of `build`, or "error: {text}" when it throws Error.
QString outcome_text(const std::function<LaunchStep()>& build);

} // namespace korvane::testing
