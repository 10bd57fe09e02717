#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>

namespace korvane {

// "%Y-%m-%d_%H-%M-%S", the stamp in crash-log file names.
QString crash_file_stamp(const QDateTime& time);
// "startup_crash_" + stamp + ".log"
QString crash_file_name(const QDateTime& time);
// Like C's ctime without the line break ("Sun Dec 20 22:41:05 2026"), with English names
// whatever the locale.
QString ctime_text(const QDateTime& time);
// A bracketed list of quoted strings: ['a', 'b\\c'].
QString quoted_list(const QStringList& items);
// The readable type name of an exception ("korvane::Error").
QString exception_kind(const std::exception& error);
// The executable's absolute path; works before the application object exists.
QString executable_path();

// The first candidate folder that can be created and written: the probe file gets "ok" and is
// removed again (a failed removal does not matter). Empty when none works.
QString first_writable_folder(const QStringList& candidates, const QString& probe_name);

// The very first action of the process: opens "startup_crash_<stamp>.log" for appending in "logs"
// beside the executable (else "Korvane-logs" in the temporary folder), arms the fatal-fault
// handler on it and installs the handler for exceptions nobody catches. Runs once; gives up
// silently when no folder is writable.
void arm_bootstrap_crash_log(int argc, char** argv);

// The start-up crash file: opened for writing (truncating) in a chosen folder. While it is open
// the fatal-fault handler writes into it instead of the bootstrap file.
class StartupCrashFile {
public:
    StartupCrashFile() = default;
    ~StartupCrashFile();
    StartupCrashFile(const StartupCrashFile&) = delete;
    StartupCrashFile& operator=(const StartupCrashFile&) = delete;

    // False when the file cannot be opened; the program then runs without it.
    bool open(const QString& folder, const QDateTime& time);
    bool is_open() const { return fd >= 0; }
    // The "Korvane startup crash" block with the stack at the caller. Failures are ignored.
    void write_crash(const QString& kind, const QString& message);
    // Points the fatal-fault handler back at the bootstrap file.
    void close();

    const QString& stamp() const { return stamp_; }

private:
    int fd = -1;
    QString stamp_;
};

struct ExceptionDescription {
    QString kind;
    QString message;
};
// The exception being handled (inside a catch block or the terminate handler).
ExceptionDescription describe_current_exception();

// Low-level writes used by the crash paths; they never throw. `fd` is a C runtime descriptor.
constexpr int STDERR_DESCRIPTOR = 2;
void write_bytes_to_fd(int fd, const QByteArray& bytes);
// The calling thread's stack, one frame per line, through the platform API.
void write_stack_trace(int fd);

} // namespace korvane
