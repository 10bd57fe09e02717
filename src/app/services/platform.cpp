#include "services/platform.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace korvane {

QString Platform::os_name() const {
    if (windows) {
        return QStringLiteral("Windows");
    }
#ifdef Q_OS_MACOS
    return QStringLiteral("Darwin");
#else
    return QStringLiteral("Linux");
#endif
}

QString Platform::system_program(const QString& file_name) const {
    if (!windows) {
        return file_name;
    }
    return system_dir + QLatin1Char('\\') + file_name;
}

QString Platform::powershell_exe() const {
    return system_program(QStringLiteral("WindowsPowerShell\\v1.0\\powershell.exe"));
}

QString Platform::default_system_dir() {
#ifdef Q_OS_WIN
    wchar_t buffer[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        return QString::fromWCharArray(buffer, static_cast<int>(length));
    }
#endif
    return QStringLiteral("C:\\Windows\\System32");
}

} // namespace korvane
