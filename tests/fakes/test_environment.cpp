#include "fakes/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvane::testing {

TestEnvironment::TestEnvironment(bool windows)
    : platform(std::make_shared<Platform>())
    , launcher(std::make_shared<RecordingLauncher>())
    , desktop(std::make_shared<RecordingDesktop>())
    , prompts(std::make_shared<ScriptedPrompts>())
    , clock(std::make_shared<Clock>()) {
    platform->windows = windows;
    runner = std::make_shared<FakeRunner>(platform);
    paths = std::make_shared<AppPaths>(AppPaths::from_roots(root.path(), root.path()));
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

} // namespace korvane::testing
