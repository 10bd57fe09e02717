#include "services/child_lifetime.h"

#include "base/error.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#elif defined(Q_OS_LINUX)
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace korvane {

namespace {

#ifdef Q_OS_WIN
Error bond_error(const char* step) {
    return Error(QStringLiteral("A folyamat nem köthető a program élettartamához (%1): %2")
                     .arg(QLatin1String(step), qt_error_string(static_cast<int>(GetLastError()))));
}

HANDLE kill_on_close_job() {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) {
        throw bond_error("CreateJobObject");
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        const Error error = bond_error("SetInformationJobObject");
        CloseHandle(job);
        throw error;
    }
    return job;
}
#endif

} // namespace

ChildLifetimeBond::~ChildLifetimeBond() {
#ifdef Q_OS_WIN
    if (job) {
        CloseHandle(static_cast<HANDLE>(job));
    }
#endif
}

void ChildLifetimeBond::prepare(QProcess& process) const {
#ifdef Q_OS_LINUX
    const pid_t parent = getpid();
    // Runs in the child between fork and exec: async-signal-safe calls only.
    process.setChildProcessModifier([parent] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(127); // the program ended before the signal was armed
        }
    });
#else
    Q_UNUSED(process);
#endif
}

void ChildLifetimeBond::bind(const QProcess& process) {
#ifdef Q_OS_WIN
    if (!job) {
        job = kill_on_close_job();
    }
    // QProcess holds the child's handle open, so its id cannot be reused meanwhile.
    HANDLE child = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE,
                               static_cast<DWORD>(process.processId()));
    if (!child) {
        throw bond_error("OpenProcess");
    }
    if (!AssignProcessToJobObject(static_cast<HANDLE>(job), child)) {
        const Error error = bond_error("AssignProcessToJobObject");
        CloseHandle(child);
        throw error;
    }
    CloseHandle(child);
#else
    Q_UNUSED(process);
#endif
}

} // namespace korvane
