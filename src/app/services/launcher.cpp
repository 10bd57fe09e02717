#include "services/launcher.h"

#include "base/error.h"

#include <QDir>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace korvane {

qint64 ProcessLauncher::start_detached(const LaunchRequest& request) {
    QProcess process;
    process.setProgram(request.program);
    process.setWorkingDirectory(request.cwd.isEmpty() ? QDir::currentPath() : request.cwd);
#ifdef Q_OS_WIN
    // A ready command line replaces the argument list: Qt would append it after the quoted list.
    if (request.native_arguments.isEmpty()) {
        process.setArguments(request.args);
    } else {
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
#else
    process.setArguments(request.args);
#endif
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        throw Error(process.errorString());
    }
    return pid;
}

} // namespace korvane
