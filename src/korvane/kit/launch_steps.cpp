/*
 * Turns a button's launch step into a started tool or a message box. The step is built first; a
 * plan goes on to be started and logged, while an information text or an exception ends in a box.
 * Building and starting have separate try blocks, so a caller can use the checked plan without
 * starting it.
 */
#include "kit/launch_steps.h"

#include "base/error.h"
#include "kit/app_context.h"
#include "services/launch_plan_start.h"

namespace korvane {

void start_and_log(AppContext& context, const LaunchPlan& plan) {
    const Environment& env = context.env;
    start_launch_plan(plan, LaunchSeams{context.tools, *env.platform, *env.launcher, *env.desktop});
    context.log(plan.log_line);
}

std::optional<LaunchPlan> checked_launch_plan(AppContext& context,
                                              const std::function<LaunchStep()>& build) {
    try {
        const LaunchStep step = build();
        if (const auto* information = std::get_if<Information>(&step)) {
            context.env.prompts->info(information->text);
            return std::nullopt;
        }
        return std::get<LaunchPlan>(step);
    } catch (const std::exception& error) {
        context.env.prompts->warning(error_text(error));
        return std::nullopt;
    }
}

void run_launch_step(AppContext& context, const std::function<LaunchStep()>& build) {
    const std::optional<LaunchPlan> plan = checked_launch_plan(context, build);
    if (!plan) {
        // The user has already been told why there is no plan, so a second box would be wrong.
        return;
    }
    try {
        start_and_log(context, *plan);
    } catch (const std::exception& error) {
        context.env.prompts->warning(error_text(error));
    }
}

} // namespace korvane
