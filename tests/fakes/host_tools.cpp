/*
 * Looks up a host program for tests and words the skip message for when there is none.
 */
#include "fakes/host_tools.h"

#include <QStandardPaths>

namespace korvane::testing {

QString host_tool(const QString& name) {
#ifdef Q_OS_WIN
    Q_UNUSED(name);
    return {};
#else
    // The folder list replaces PATH, so tools in the sbin folders are found even if the PATH of
    // the test run lacks them.
    return QStandardPaths::findExecutable(
        name, {QStringLiteral("/usr/local/sbin"), QStringLiteral("/usr/local/bin"),
               QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin"),
               QStringLiteral("/bin")});
#endif
}

QString host_tool_skip_reason(const QString& name) {
#ifdef Q_OS_WIN
    return QStringLiteral("%1 runs as the Linux host's program; not available to a Windows build")
        .arg(name);
#else
    return QStringLiteral("%1 is not installed (scripts/setup-deps installs it)").arg(name);
#endif
}

} // namespace korvane::testing
