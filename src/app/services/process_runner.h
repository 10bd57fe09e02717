#pragma once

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
// console program writes the OEM code page on Windows. Off Windows everything is UTF-8.
enum class OutputDecoding { Console, Utf8 };

struct RunRequest {
    QStringList args;
    int timeout_s = 30;
    QString cwd;
    OutputDecoding decoding = OutputDecoding::Console;
};

// First line of every PowerShell script: makes PowerShell write UTF-8 so that non-ASCII adapter
// names survive the pipe.
inline const QString POWERSHELL_PREAMBLE =
    QStringLiteral("[Console]::OutputEncoding = [System.Text.Encoding]::UTF8\n");

// Synchronous runs of outside programs, hidden, with a time-out. Tests replace `execute`.
class CommandRunner {
public:
    explicit CommandRunner(std::shared_ptr<const Platform> platform);
    virtual ~CommandRunner();
    CommandRunner(const CommandRunner&) = delete;
    CommandRunner& operator=(const CommandRunner&) = delete;

    // Runs args[0] with the other elements as arguments, without a shell. Throws Error when the
    // program cannot start or outlives the time-out (the child is killed then).
    RunResult run_subprocess(const QStringList& args, int timeout_s = 30, const QString& cwd = {},
                             OutputDecoding decoding = OutputDecoding::Console);
    // Off Windows: (1, "", "PowerShell csak Windows alatt elérhető") without starting anything.
    RunResult run_powershell(const QString& script, int timeout_s = 60);

    const Platform& platform() const { return *platform_; }

protected:
    virtual RunResult execute(const RunRequest& request) = 0;

private:
    std::shared_ptr<const Platform> platform_;
};

// Production runner on QProcess.
class ProcessRunner final : public CommandRunner {
public:
    using CommandRunner::CommandRunner;

protected:
    RunResult execute(const RunRequest& request) override;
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

// The error text of a run that outlived its time-out: names the time-out and the command.
QString timeout_error_text(const RunRequest& request);

// Child output bytes → text: decoded, CR LF and lone CR turned into "\n", outer blanks removed.
QString decode_process_output(const QByteArray& bytes, OutputDecoding decoding);

} // namespace korvane
