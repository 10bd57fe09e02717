#include "services/child_process.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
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

#ifdef Q_OS_WIN

ProcessTree::~ProcessTree() {
    if (job) {
        CloseHandle(job);
    }
}

void ProcessTree::prepare(QProcess&) {}

void ProcessTree::adopt(const QProcess& process) {
    const HANDLE child = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE,
                                     static_cast<DWORD>(process.processId()));
    if (!child) {
        return;
    }
    job = CreateJobObjectW(nullptr, nullptr);
    if (job && !AssignProcessToJobObject(job, child)) {
        CloseHandle(job);
        job = nullptr;
    }
    CloseHandle(child);
}

void ProcessTree::kill() {
    if (job) {
        TerminateJobObject(job, 1);
    }
}

#else

ProcessTree::~ProcessTree() = default;

void ProcessTree::prepare(QProcess& process) {
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

void ProcessTree::adopt(const QProcess& process) {
    group = process.processId();
}

void ProcessTree::kill() {
    if (group > 0) {
        ::kill(-static_cast<pid_t>(group), SIGKILL);
    }
}

#endif

} // namespace korvane
