#include "fakes/test_programs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace korvane::testing {

QString program_file(const QString& base) {
#ifdef Q_OS_WIN
    return base + QStringLiteral(".exe");
#else
    return base;
#endif
}

QString helper_program(const QString& name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(program_file(name));
}

QString fake_server_path() {
    return helper_program(QStringLiteral("fake_dhcp_server"));
}

QString runner_child_path() {
    return helper_program(QStringLiteral("runner_child"));
}

QString korvane_program() {
    return QStringLiteral(KORVANE_PROGRAM);
}

PidFileGatedRunner::PidFileGatedRunner(std::shared_ptr<const Platform> platform, QString path)
    : ProcessRunner(std::move(platform))
    , pid_file(std::move(path)) {}

void PidFileGatedRunner::child_started(qint64) {
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo(pid_file).size() == 0 && waited.elapsed() < 60000) {
        QThread::msleep(10);
    }
}

bool process_is_running(qint64 pid) {
#ifdef Q_OS_WIN
    const HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!handle) {
        return false;
    }
    const bool running = WaitForSingleObject(handle, 0) == WAIT_TIMEOUT;
    CloseHandle(handle);
    return running;
#else
    // A killed process whose parent is gone stays a zombie until someone reaps it: ended all
    // the same.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray fields = stat.readAll();
        const qsizetype name_end = fields.lastIndexOf(')');
        return name_end < 0 || fields.mid(name_end + 2, 1) != "Z";
    }
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

void end_process(qint64 pid) {
#ifdef Q_OS_WIN
    if (const HANDLE handle = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid))) {
        TerminateProcess(handle, 1);
        CloseHandle(handle);
    }
#else
    ::kill(static_cast<pid_t>(pid), SIGKILL);
#endif
}

} // namespace korvane::testing
