#include "services/child_process.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace korvane {

void hide_child_window(QProcess& process) {
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
        arguments->flags |= CREATE_NO_WINDOW;
        arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        arguments->startupInfo->wShowWindow = SW_HIDE;
    });
#else
    Q_UNUSED(process);
#endif
}

void stop_child_process(QProcess& process, int grace_ms) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
#ifdef Q_OS_WIN
    process.kill();
#else
    process.terminate();
#endif
    if (!process.waitForFinished(grace_ms)) {
        process.kill();
        process.waitForFinished(-1);
    }
}

} // namespace korvane
