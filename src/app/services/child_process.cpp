#include "services/child_process.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace korvane {

#ifdef Q_OS_WIN
namespace {

// Runs `modifier` after the one set before, so that the window flags and the suspended start of
// a process tree combine in either order.
void add_create_process_modifier(QProcess& process,
                                 const QProcess::CreateProcessArgumentModifier& modifier) {
    const QProcess::CreateProcessArgumentModifier earlier =
        process.createProcessArgumentsModifier();
    process.setCreateProcessArgumentsModifier(
        [earlier, modifier](QProcess::CreateProcessArguments* arguments) {
            if (earlier) {
                earlier(arguments);
            }
            modifier(arguments);
        });
}

} // namespace
#endif

void hide_child_window(QProcess& process) {
#ifdef Q_OS_WIN
    add_create_process_modifier(process, [](QProcess::CreateProcessArguments* arguments) {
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

void ProcessTree::prepare(QProcess& process) {
    // Suspended until it is in the job: a program the child starts at once cannot escape it.
    add_create_process_modifier(process, [this](QProcess::CreateProcessArguments* arguments) {
        arguments->flags |= CREATE_SUSPENDED;
        // Qt's own record of the child, which it keeps until the child has ended.
        started = arguments->processInformation;
    });
}

void ProcessTree::adopt(const QProcess& process) {
    if (!started || process.state() == QProcess::NotRunning) {
        return;
    }
    const auto* child = static_cast<const PROCESS_INFORMATION*>(started);
    job = CreateJobObjectW(nullptr, nullptr);
    if (job && !AssignProcessToJobObject(job, child->hProcess)) {
        CloseHandle(job);
        job = nullptr;
    }
    // Without a job the child still runs; a time-out then ends it alone.
    ResumeThread(child->hThread);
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
