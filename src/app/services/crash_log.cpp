#include "services/crash_log.h"

#include "base/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

#include <csignal>
#include <fcntl.h>
#ifdef Q_OS_WIN
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <unistd.h>
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define KORVANE_HAS_EXECINFO 1
#endif
#endif

namespace korvane {

namespace {

// The bootstrap file, and the file the fatal-fault handler writes to (the start-up crash file
// while it is open). Plain descriptors: the handlers may only make async-signal-safe calls.
std::atomic<int> bootstrap_fd{-1};
std::atomic<int> fatal_fd{-1};

struct ProcessFacts {
    QString executable;
    QStringList args;
};
ProcessFacts& process_facts() {
    static ProcessFacts facts;
    return facts;
}

int open_descriptor(const QString& path, bool append) {
#ifdef Q_OS_WIN
    const int flags =
        _O_WRONLY | _O_CREAT | _O_TEXT | _O_NOINHERIT | (append ? _O_APPEND : _O_TRUNC);
    return _wopen(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), flags,
                  _S_IREAD | _S_IWRITE);
#else
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    return ::open(QFile::encodeName(path).constData(), flags, 0644);
#endif
}

void sync_descriptor(int fd) {
#ifdef Q_OS_WIN
    _commit(fd);
#else
    ::fsync(fd);
#endif
}

void close_descriptor(int fd) {
#ifdef Q_OS_WIN
    _close(fd);
#else
    ::close(fd);
#endif
}

long write_raw(int fd, const char* data, size_t size) {
#ifdef Q_OS_WIN
    return _write(fd, data, static_cast<unsigned int>(size));
#else
    return static_cast<long>(::write(fd, data, size));
#endif
}

void write_chars(int fd, const char* data, size_t size) {
    while (size > 0) {
        const long written = write_raw(fd, data, size);
        if (written <= 0) {
            return;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
}

// Async-signal-safe text output: no allocation, no locale, no stdio.
void write_text(int fd, const char* text) {
    size_t size = 0;
    while (text[size] != '\0') {
        ++size;
    }
    write_chars(fd, text, size);
}

// "Fatal <what>: <name>", then the stack, forced to disk.
void write_fatal_report(const char* what, const char* name) {
    const int fd = fatal_fd.load();
    if (fd < 0) {
        return;
    }
    write_text(fd, "\nFatal ");
    write_text(fd, what);
    write_text(fd, ": ");
    write_text(fd, name);
    write_text(fd, "\nStack (most recent call first):\n");
    write_stack_trace(fd);
    sync_descriptor(fd);
}

const char* signal_name(int signal_number) {
    switch (signal_number) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    case SIGFPE:
        return "SIGFPE";
#ifdef SIGBUS
    case SIGBUS:
        return "SIGBUS";
#endif
    default:
        return "unknown";
    }
}

extern "C" void on_fatal_signal(int signal_number) {
    write_fatal_report("signal", signal_name(signal_number));
    // Default action: the process ends the way it would have without us.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

#ifdef Q_OS_WIN
// Hexadecimal digits of `value` into `buffer`, without allocation.
const char* format_hex(char (&buffer)[24], unsigned long long value) {
    char* start = buffer + sizeof(buffer) - 1;
    *start = '\0';
    do {
        *--start = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    *--start = 'x';
    *--start = '0';
    return start;
}

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* info) {
    char code[24];
    write_fatal_report("exception", format_hex(code, info->ExceptionRecord->ExceptionCode));
    return EXCEPTION_CONTINUE_SEARCH;
}

void arm_fatal_fault_handler() {
    SetUnhandledExceptionFilter(on_unhandled_exception);
    // abort() raises SIGABRT without passing through structured exception handling.
    std::signal(SIGABRT, on_fatal_signal);
}
#else
void arm_fatal_fault_handler() {
#ifdef KORVANE_HAS_EXECINFO
    // The first backtrace() loads the unwinder; do it now, not inside a signal handler.
    void* frame = nullptr;
    backtrace(&frame, 1);
#endif
    // A stack overflow leaves no room on the stack for the handler.
    static char alternate_stack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof(alternate_stack);
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = on_fatal_signal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGSEGV, SIGILL, SIGABRT, SIGFPE, SIGBUS}) {
        sigaction(signal_number, &action, nullptr);
    }
}
#endif

QString runtime_version() {
#if defined(__clang__)
    const QString compiler = QStringLiteral("Clang " __clang_version__);
#elif defined(__GNUC__)
    const QString compiler = QStringLiteral("GCC " __VERSION__);
#elif defined(_MSC_VER)
    const QString compiler = QStringLiteral("MSVC %1").arg(_MSC_FULL_VER);
#else
    const QString compiler = QStringLiteral("unknown compiler");
#endif
    return QStringLiteral("Qt %1, %2, C++ %3")
        .arg(QString::fromLatin1(qVersion()), compiler)
        .arg(__cplusplus);
}

QString uncaught_block_header() {
    const ProcessFacts& facts = process_facts();
    const QStringList lines{
        QString(),
        QString(80, QLatin1Char('=')),
        QStringLiteral("Korvane STARTUP CRASH"),
        runtime_version(),
        QStringLiteral("Executable: ") + facts.executable,
        QStringLiteral("CWD: ") + QDir::toNativeSeparators(QDir::currentPath()),
        QStringLiteral("Args: ") + quoted_list(facts.args),
        QStringLiteral("Time: ") + ctime_text(QDateTime::currentDateTime()),
        QString(),
        QStringLiteral("Traceback:"),
    };
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Records an exception nobody caught, then ends the process as the default handling would
// report it: the error on standard error and exit status 1.
[[noreturn]] void on_uncaught_exception() {
    // Nothing may escape from here: a failure while recording only loses the record.
    try {
        const ExceptionDescription error = describe_current_exception();
        const QByteArray summary =
            (error.kind + QStringLiteral(": ") + error.message + QLatin1Char('\n')).toUtf8();
        const int fd = bootstrap_fd.load();
        if (fd >= 0) {
            write_bytes_to_fd(fd, uncaught_block_header().toUtf8());
            write_stack_trace(fd);
            write_bytes_to_fd(fd, summary);
            sync_descriptor(fd);
        }
        std::fflush(nullptr);
        write_bytes_to_fd(STDERR_DESCRIPTOR, QByteArrayLiteral("Uncaught exception, stack:\n"));
        write_stack_trace(STDERR_DESCRIPTOR);
        write_bytes_to_fd(STDERR_DESCRIPTOR, summary);
    } catch (...) {
    }
    std::_Exit(1);
}

} // namespace

ExceptionDescription describe_current_exception() {
    const std::exception_ptr current = std::current_exception();
    if (!current) {
        return {QStringLiteral("std::terminate"), QStringLiteral("no active exception")};
    }
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& error) {
        return {exception_kind(error), error_text(error)};
    } catch (...) {
        return {QStringLiteral("unknown exception"), QString()};
    }
}

QString crash_file_stamp(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

QString crash_file_name(const QDateTime& time) {
    return QStringLiteral("startup_crash_") + crash_file_stamp(time) + QStringLiteral(".log");
}

QString ctime_text(const QDateTime& time) {
    static const char* const weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate date = time.date();
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(QLatin1String(weekdays[date.dayOfWeek() - 1]), QLatin1String(months[date.month() - 1]))
        .arg(date.day(), 2, 10, QLatin1Char(' '))
        .arg(time.time().toString(QStringLiteral("HH:mm:ss")))
        .arg(date.year());
}

QString quoted_list(const QStringList& items) {
    QStringList quoted;
    for (QString item : items) {
        item.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        item.replace(QLatin1Char('\''), QStringLiteral("\\'"));
        quoted << QLatin1Char('\'') + item + QLatin1Char('\'');
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString exception_kind(const std::exception& error) {
    const char* raw = typeid(error).name();
#if defined(__GNUG__)
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(raw, nullptr, nullptr, &status), &std::free);
    if (status == 0 && demangled) {
        return QString::fromUtf8(demangled.get());
    }
    return QString::fromUtf8(raw);
#else
    QString name = QString::fromUtf8(raw);
    for (const QString prefix : {QStringLiteral("class "), QStringLiteral("struct ")}) {
        if (name.startsWith(prefix)) {
            return name.mid(prefix.size());
        }
    }
    return name;
#endif
}

QString executable_path() {
#ifdef Q_OS_WIN
    std::wstring buffer(32768, L'\0');
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length > 0 && length < buffer.size()) {
        return QString::fromWCharArray(buffer.data(), static_cast<int>(length));
    }
#else
    const QString target = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!target.isEmpty()) {
        return target;
    }
#endif
    const QStringList& args = process_facts().args;
    return args.isEmpty() ? QString() : QFileInfo(args.first()).absoluteFilePath();
}

QString first_writable_folder(const QStringList& candidates, const QString& probe_name) {
    for (const QString& candidate : candidates) {
        const QString folder = QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
        if (!QDir().mkpath(folder)) {
            continue;
        }
        const QString probe_path = folder + QLatin1Char('/') + probe_name;
        QFile probe(probe_path);
        const bool written = probe.open(QIODevice::WriteOnly) && probe.write("ok") == 2;
        probe.close();
        QFile::remove(probe_path);
        if (written) {
            return folder;
        }
    }
    return {};
}

void arm_bootstrap_crash_log(int argc, char** argv) {
    static bool armed = false;
    if (armed) {
        return;
    }
    armed = true;
    ProcessFacts& facts = process_facts();
    for (int i = 0; i < argc; ++i) {
        facts.args << QString::fromLocal8Bit(argv[i]);
    }
    facts.executable = QDir::toNativeSeparators(executable_path());

    // Both handlers are armed even without a file: an uncaught exception still ends the process
    // with status 1, and the start-up crash file can take over the fatal-fault handler later.
    arm_fatal_fault_handler();
    std::set_terminate(on_uncaught_exception);

    const QString executable_dir = QFileInfo(facts.executable).absolutePath();
    const QString folder =
        first_writable_folder({executable_dir + QStringLiteral("/logs"),
                               QDir::tempPath() + QStringLiteral("/Korvane-logs")},
                              QStringLiteral(".__write_test"));
    if (folder.isEmpty()) {
        return;
    }
    const int fd = open_descriptor(
        folder + QLatin1Char('/') + crash_file_name(QDateTime::currentDateTime()), true);
    if (fd >= 0) {
        bootstrap_fd = fd;
        fatal_fd = fd;
    }
}

StartupCrashFile::~StartupCrashFile() {
    close();
}

bool StartupCrashFile::open(const QString& folder, const QDateTime& time) {
    close();
    fd = open_descriptor(folder + QLatin1Char('/') + crash_file_name(time), false);
    if (fd < 0) {
        return false;
    }
    stamp_ = crash_file_stamp(time);
    fatal_fd = fd;
    return true;
}

void StartupCrashFile::write_crash(const QString& kind, const QString& message) {
    if (fd < 0) {
        return;
    }
    const QStringList lines{
        QStringLiteral("Korvane startup crash"),
        QStringLiteral("Time: ") + stamp_,
        QStringLiteral("Exception: ") + kind + QStringLiteral(": ") + message,
        QString(),
        // An exception carries no stack of its own; this is the stack where it was caught.
        QStringLiteral("Stack where the error was caught (most recent call first):"),
    };
    write_bytes_to_fd(fd, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    write_stack_trace(fd);
    sync_descriptor(fd);
}

void StartupCrashFile::close() {
    if (fd < 0) {
        return;
    }
    fatal_fd = bootstrap_fd.load();
    sync_descriptor(fd);
    close_descriptor(fd);
    fd = -1;
}

void write_bytes_to_fd(int fd, const QByteArray& bytes) {
    write_chars(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
}

void write_stack_trace(int fd) {
#ifdef Q_OS_WIN
    void* frames[62];
    const USHORT count = CaptureStackBackTrace(0, 62, frames, nullptr);
    for (USHORT i = 0; i < count; ++i) {
        HMODULE module = nullptr;
        char module_name[MAX_PATH] = "?";
        if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                   GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               static_cast<LPCSTR>(frames[i]), &module)) {
            GetModuleFileNameA(module, module_name, MAX_PATH);
        }
        write_text(fd, "  ");
        write_text(fd, module_name);
        write_text(fd, "+");
        char offset[24];
        write_text(fd, format_hex(offset, reinterpret_cast<uintptr_t>(frames[i]) -
                                              reinterpret_cast<uintptr_t>(module)));
        write_text(fd, "\n");
    }
#elif defined(KORVANE_HAS_EXECINFO)
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
#else
    write_text(fd, "  (no stack trace on this platform)\n");
#endif
}

} // namespace korvane
