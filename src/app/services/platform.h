#pragma once

#include <QString>

namespace korvane {

// What the program knows about the operating system it runs on. Tests set `windows` to run the
// Windows code paths on any machine; production takes the answer from the build.
struct Platform {
    bool windows = build_is_windows();
    // The Windows system folder (GetSystemDirectoryW in production on Windows).
    QString system_dir = default_system_dir();

    bool is_windows() const { return windows; }
    // "Windows", "Linux" or "Darwin", as the start log line names the system.
    QString os_name() const;
    // Full path of a program of the Windows system folder ("cmd.exe", "arp.exe", …). The program
    // runs elevated, so a same-named file beside it must never be picked up. Off Windows the bare
    // name is returned.
    QString system_program(const QString& file_name) const;
    QString powershell_exe() const;

    static constexpr bool build_is_windows() {
#ifdef Q_OS_WIN
        return true;
#else
        return false;
#endif
    }
    static QString default_system_dir();
};

} // namespace korvane
