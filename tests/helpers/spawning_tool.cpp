// A stand-in for a tool that hands its work to a program of its own the moment it starts (as a
// launcher or a .bat does), for the smoke test's time-out. Whatever its arguments, it first starts
// a copy of itself, then writes "{own pid} {copy's pid}" into "pids" beside itself and runs on.
// The copy ("grandchild" as its only argument) only sleeps. Both end by themselves after a
// minute, so a test that fails leaves nothing behind for long.
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QThread>

#ifdef Q_OS_WIN
#include <string>
#include <windows.h>
#else
#include <spawn.h>
#include <unistd.h>
extern char** environ;
#endif

namespace {

constexpr unsigned long LIFETIME_S = 60;

// Plain system calls, before Qt is set up: the copy starts as early as the program can manage.
qint64 start_copy(char* self) {
#ifdef Q_OS_WIN
    Q_UNUSED(self);
    wchar_t path[MAX_PATH];
    if (GetModuleFileNameW(nullptr, path, MAX_PATH) == 0) {
        return 0;
    }
    std::wstring command = L"\"" + std::wstring(path) + L"\" grandchild";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(path, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &started)) {
        return 0;
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return started.dwProcessId;
#else
    char grandchild[] = "grandchild";
    char* arguments[] = {self, grandchild, nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, arguments, environ) == 0 ? pid : 0;
#endif
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && qstrcmp(argv[1], "grandchild") == 0) {
        QThread::sleep(LIFETIME_S);
        return 0;
    }
    const qint64 copy = start_copy(argv[0]);
    QCoreApplication app(argc, argv);
    QSaveFile pids(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("pids")));
    if (!pids.open(QIODevice::WriteOnly)) {
        return 2;
    }
    pids.write(QByteArray::number(QCoreApplication::applicationPid()) + ' ' +
               QByteArray::number(copy));
    if (!pids.commit()) {
        return 2;
    }
    QThread::sleep(LIFETIME_S);
    return 0;
}
