#include "services/launcher.h"

#include "services/error.h"

#include <QDir>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace korvane {

qint64 ProcessLauncher::start_detached(const LaunchRequest& request) {
    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.args);
    process.setWorkingDirectory(request.cwd.isEmpty() ? QDir::currentPath() : request.cwd);
#ifdef Q_OS_WIN
    if (!request.native_arguments.isEmpty()) {
        process.setNativeArguments(request.native_arguments);
    }
    const ConsoleMode console = request.console;
    process.setCreateProcessArgumentsModifier(
        [console](QProcess::CreateProcessArguments* arguments) {
            if (console == ConsoleMode::NewConsole) {
                arguments->flags |= CREATE_NEW_CONSOLE;
            } else {
                arguments->flags |= CREATE_NO_WINDOW;
                arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
                arguments->startupInfo->wShowWindow = SW_HIDE;
            }
        });
#endif
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        throw Error(process.errorString());
    }
    return pid;
}

} // namespace korvane
