#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <variant>

namespace korvane {

// How a planned start reaches the outside world.
enum class LaunchRoute {
    Tool,    // through the tool manager: `program` is the tool id
    Program, // `program` started directly with `args`
    Console, // Windows: "cmd.exe" "/k" `program` `args`, a console that stays open
    Url,     // `url` handed to the desktop's default handler
};

// One start decided from plain inputs; the service layer turns it into a launch request.
struct LaunchPlan {
    LaunchRoute route = LaunchRoute::Tool;
    QString program{};
    // The program is a file of the Windows system folder ("mstsc.exe", "ping.exe"), started by
    // its full path there so that a same-named file elsewhere is never picked up.
    bool system_program = false;
    QStringList args{};
    QUrl url{};
    // The application log line written once the start succeeded.
    QString log_line{};

    bool operator==(const LaunchPlan&) const = default;
};

// A missing choice (no lease selected, no target anywhere): an information box, nothing starts.
struct Information {
    QString text;

    bool operator==(const Information&) const = default;
};

using LaunchStep = std::variant<LaunchPlan, Information>;

// Tool id → resolved executable path, absent when the tool is not set up.
using ToolPathLookup = std::function<std::optional<QString>(const QString& tool_id)>;

// A start through the tool manager.
LaunchPlan tool_launch(const QString& tool_id, const QStringList& args, const QString& log_line);
// On Windows the program in a console that stays open for its output; elsewhere the program
// directly.
LaunchPlan console_launch(const QString& program, bool system_program, const QStringList& args,
                          bool windows, const QString& log_line);

} // namespace korvane
