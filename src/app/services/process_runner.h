#pragma once

#include "base/error.h"
#include "services/platform.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace korvane {

struct RunResult {
    int exit_code = 0;
    QString out; // trimmed, line ends normalised to "\n"
    QString err; // trimmed, line ends normalised to "\n"
};

// How a child's output bytes become text. PowerShell is told to write UTF-8; every other
// console program writes the OEM code page on Windows, except those that write UTF-8 whatever
// the console's code page (tshark): Utf8OrConsole reads UTF-8 and falls back to the code page
// only for bytes that are no valid UTF-8. Off Windows everything is UTF-8.
enum class OutputDecoding { Console, Utf8, Utf8OrConsole };

struct RunRequest {
    // A constructor rather than an aggregate: `RunRequest{args, 5}` without naming every member.
    RunRequest(QStringList arguments = {}, int timeout_seconds = 30, QString folder = {},
               OutputDecoding output_decoding = OutputDecoding::Console)
        : args(std::move(arguments))
        , timeout_s(timeout_seconds)
        , cwd(std::move(folder))
        , decoding(output_decoding) {}

    QStringList args;
    int timeout_s = 30;
    QString cwd;
    OutputDecoding decoding = OutputDecoding::Console;
    // On a time-out, end whatever the child started as well (a job object on Windows, a process
    // group elsewhere): for programs that hand their work to children of their own.
    bool end_process_tree = false;
};

// How a run ended. A time-out and a failed start are told apart because callers report them
// differently (a smoke test's -2 and -3).
enum class RunStatus { Finished, TimedOut, NotStarted };

// Exit codes that stand in `RunOutcome::result` for a run without one; never 0, so a caller
// that only looks at the exit code still sees a failure.
inline constexpr int TIMED_OUT_EXIT_CODE = -2;
inline constexpr int NOT_STARTED_EXIT_CODE = -3;

// A run reported as a value instead of an exception.
struct RunOutcome {
    RunStatus status = RunStatus::Finished;
    // Finished: the child's result. Otherwise {TIMED_OUT_EXIT_CODE or NOT_STARTED_EXIT_CODE,
    // "", error}.
    RunResult result;
    // Empty when finished; else the text the synchronous runner throws.
    QString error;

    bool finished() const { return status == RunStatus::Finished; }
    // The result, or throws the Error (RunTimedOut, RunNotStarted) the synchronous run would
    // have thrown: lets an outcome continue in code written for the synchronous runner.
    const RunResult& value() const;
};

// The errors of the synchronous runner. Both are Errors, so `catch (const Error&)` sees them.
class RunTimedOut : public Error {
public:
    using Error::Error;
};
class RunNotStarted : public Error {
public:
    using Error::Error;
};

// First line of every PowerShell script: makes PowerShell write UTF-8 so that non-ASCII adapter
// names survive the pipe.
inline const QString POWERSHELL_PREAMBLE =
    QStringLiteral("[Console]::OutputEncoding = [System.Text.Encoding]::UTF8\n");

// Synchronous runs of outside programs, hidden, with a time-out. Tests replace `execute`.
// Runs may be made from several threads at once (AsyncRunner does), so `execute` must allow
// that.
class CommandRunner {
public:
    explicit CommandRunner(std::shared_ptr<const Platform> platform);
    virtual ~CommandRunner();
    CommandRunner(const CommandRunner&) = delete;
    CommandRunner& operator=(const CommandRunner&) = delete;

    // Runs args[0] with the other elements as arguments, without a shell. Throws RunNotStarted
    // when the program cannot start (or the list is empty) and RunTimedOut when it outlives the
    // time-out (the child is killed then).
    RunResult run(const RunRequest& request);
    RunResult run_subprocess(const QStringList& args, int timeout_s = 30, const QString& cwd = {},
                             OutputDecoding decoding = OutputDecoding::Console);
    // Off Windows: (1, "", "PowerShell csak Windows alatt elérhető") without starting anything.
    RunResult run_powershell(const QString& script, int timeout_s = 60);

    // The same runs with a time-out or a failed start reported in the outcome; never throws.
    RunOutcome attempt(const RunRequest& request) noexcept;
    RunOutcome attempt_powershell(const QString& script, int timeout_s = 60) noexcept;

    const Platform& platform() const { return *platform_; }

protected:
    // Every element of the request is given; the child's standard input is the null device.
    virtual RunResult execute(const RunRequest& request) = 0;

private:
    std::shared_ptr<const Platform> platform_;
};

// Production runner on QProcess.
class ProcessRunner : public CommandRunner {
public:
    using CommandRunner::CommandRunner;

protected:
    RunResult execute(const RunRequest& request) final;
    // Called on the running thread once the child has started, before its time-out begins.
    virtual void child_started(qint64 pid) { Q_UNUSED(pid); }
};

inline const QString POWERSHELL_ONLY_ON_WINDOWS =
    QStringLiteral("PowerShell csak Windows alatt elérhető");

// Text for use inside a PowerShell single-quoted string: every single quote, the four
// typographic ones included, is doubled.
QString psq(const QString& text);

#ifdef Q_OS_WIN
// Bytes in a Windows code page (CP_OEMCP, 852, …) → text, through MultiByteToWideChar.
QString decode_code_page(const QByteArray& bytes, unsigned int code_page);
#endif

// The script of a PowerShell request without the preamble; empty for other programs.
QString powershell_script_of(const RunRequest& request);

// The error text of a run that outlived its time-out: the time-out, the program's file name
// and, for PowerShell, the script's first statement (a whole script is too long for a message
// box).
QString timeout_error_text(const RunRequest& request);

// Child output bytes → text: decoded, CR LF and lone CR turned into "\n", outer blanks removed.
QString decode_process_output(const QByteArray& bytes, OutputDecoding decoding);

} // namespace korvane
