#pragma once

#include <QString>
#include <QStringList>

namespace korvane {

enum class ConsoleMode {
    NewConsole, // outside tools: a console of their own on Windows (CREATE_NEW_CONSOLE)
    Hidden,     // no window at all (CREATE_NO_WINDOW)
};

struct LaunchRequest {
    QString program;
    QStringList args;
    QString cwd; // empty: the program's current folder
    ConsoleMode console = ConsoleMode::NewConsole;
    // Windows only: a ready command line passed unchanged (cmd.exe /k …) instead of `args`.
    QString native_arguments;
};

// Fire-and-forget starts of outside programs; tests record them instead.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Returns the process id; throws Error with the system's text when the start fails.
    virtual qint64 start_detached(const LaunchRequest& request) = 0;
};

class ProcessLauncher final : public Launcher {
public:
    qint64 start_detached(const LaunchRequest& request) override;
};

} // namespace korvane
