/*
 * Turns launch plans and steps into single lines of text that tests can compare. outcome_text()
 * runs a builder and gives its step to step_text(), which words an information box itself and
 * leaves a plan to plan_text().
 */
#include "fakes/launch_plan_text.h"

#include "base/error.h"

namespace korvane::testing {

namespace {

QString route_name(LaunchRoute route) {
    switch (route) {
    case LaunchRoute::Tool:
        return QStringLiteral("tool");
    case LaunchRoute::Program:
        return QStringLiteral("program");
    case LaunchRoute::Console:
        return QStringLiteral("console");
    case LaunchRoute::Url:
        return QStringLiteral("url");
    }
    return {};
}

} // namespace

QString plan_text(const LaunchPlan& plan) {
    QString text = route_name(plan.route);
    if (plan.route == LaunchRoute::Url) {
        text += QLatin1Char(' ') + plan.url.toString();
    } else {
        // A system program `ping` on the console route with the arguments `-n` and `4` reads
        // `console sys:ping [-n|4]`. Without arguments the brackets stay, empty.
        text += QLatin1Char(' ') + (plan.system_program ? QStringLiteral("sys:") : QString()) +
                plan.program + QStringLiteral(" [") + plan.args.join(QLatin1Char('|')) +
                QLatin1Char(']');
    }
    return text + QStringLiteral(" => ") + plan.log_line;
}

QString step_text(const LaunchStep& step) {
    if (const auto* information = std::get_if<Information>(&step)) {
        return QStringLiteral("info: ") + information->text;
    }
    return plan_text(std::get<LaunchPlan>(step));
}

QString outcome_text(const std::function<LaunchStep()>& build) {
    // Both the builder and the formatting run inside the try block. Exceptions of types other than
    // Error pass through to the test.
    try {
        return step_text(build());
    } catch (const Error& error) {
        return QStringLiteral("error: ") + error.message();
    }
}

} // namespace korvane::testing
