#include "fakes/test_environment.h"

#include "services/linux_network_manager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace korvane::testing {

TestEnvironment::TestEnvironment(bool windows)
    : platform(std::make_shared<Platform>())
    , launcher(std::make_shared<RecordingLauncher>())
    , desktop(std::make_shared<RecordingDesktop>())
    , prompts(std::make_shared<ScriptedPrompts>())
    , clock(std::make_shared<Clock>())
    , packet_port(std::make_shared<ScriptedPacketPort>()) {
    packet_port->set_unavailable(NO_PACKET_PORT);
    platform->windows = windows;
    runner = std::make_shared<FakeRunner>(platform);
    paths = std::make_shared<AppPaths>(AppPaths::from_roots(root.path(), root.path()));
    set_linux_root(false);
}

void TestEnvironment::set_linux_root(bool root_user) const {
    write_bytes(system_root.filePath(QStringLiteral("proc/self/status")),
                root_user ? "Uid:\t0\t0\t0\t0\nCapEff:\t000001ffffffffff\n"
                          : "Uid:\t1000\t1000\t1000\t1000\nCapEff:\t0000000000000000\n");
}

Environment TestEnvironment::env() const {
    Environment e;
    e.platform = platform;
    e.runner = custom_runner ? custom_runner : runner;
    e.launcher = launcher;
    e.desktop = desktop;
    e.prompts = prompts;
    e.paths = paths;
    e.clock = clock;
    e.packet_port = packet_port;
    e.guard_timing = guard_timing;
    if (!platform->is_windows()) {
        e.adapters = std::make_shared<LinuxNetworkManager>(
            *e.runner, system_root.filePath(QStringLiteral("sys/class/net")),
            system_root.filePath(QStringLiteral("proc/self/status")));
    }
    return e;
}

QString TestEnvironment::path(const QString& relative) const {
    return QDir(root.path()).filePath(relative);
}

QByteArray read_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write_bytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

int posix_mode(const QString& path) {
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return -1;
#else
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return -1;
    }
    return static_cast<int>(info.st_mode & 07777);
#endif
}

} // namespace korvane::testing
