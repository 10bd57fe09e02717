#include "fakes/test_programs.h"

#include <QCoreApplication>
#include <QDir>

namespace korvane::testing {

namespace {

QString with_executable_suffix(const QString& path) {
#ifdef Q_OS_WIN
    return path + QStringLiteral(".exe");
#else
    return path;
#endif
}

} // namespace

QString helper_program(const QString& name) {
    return with_executable_suffix(QDir(QCoreApplication::applicationDirPath()).filePath(name));
}

QString korvane_program() {
    return QStringLiteral(KORVANE_PROGRAM);
}

} // namespace korvane::testing
