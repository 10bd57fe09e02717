#include "services/process_runner.h"

#include "base/error.h"
#include "services/child_process.h"

#include <QProcess>
#include <QStringDecoder>
#include <algorithm>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace korvane {

CommandRunner::CommandRunner(std::shared_ptr<const Platform> platform)
    : platform_(std::move(platform)) {}

CommandRunner::~CommandRunner() = default;

const RunResult& RunOutcome::value() const {
    switch (status) {
    case RunStatus::Finished:
        break;
    case RunStatus::TimedOut:
        throw RunTimedOut(error);
    case RunStatus::NotStarted:
        throw RunNotStarted(error);
    }
    return result;
}

RunResult CommandRunner::run(const RunRequest& request) {
    if (request.args.isEmpty()) {
        throw RunNotStarted(QStringLiteral("Üres parancs"));
    }
    return execute(request);
}

RunResult CommandRunner::run_subprocess(const QStringList& args, int timeout_s, const QString& cwd,
                                        OutputDecoding decoding) {
    return run(RunRequest{args, timeout_s, cwd, decoding});
}

RunResult CommandRunner::run_powershell(const QString& script, int timeout_s) {
    if (!platform_->is_windows()) {
        return RunResult{1, QString(), POWERSHELL_ONLY_ON_WINDOWS};
    }
    // -NonInteractive: a cmdlet that would prompt fails at once instead of waiting for input
    // that never comes.
    const QStringList args{platform_->powershell_exe(),       QStringLiteral("-NoProfile"),
                           QStringLiteral("-NonInteractive"), QStringLiteral("-ExecutionPolicy"),
                           QStringLiteral("Bypass"),          QStringLiteral("-Command"),
                           POWERSHELL_PREAMBLE + script};
    return run(RunRequest{args, timeout_s, QString(), OutputDecoding::Utf8});
}

namespace {

template <typename Run> RunOutcome outcome_of(Run&& run) noexcept {
    const auto failed = [](RunStatus status, int exit_code, const QString& error) {
        return RunOutcome{status, RunResult{exit_code, QString(), error}, error};
    };
    try {
        return RunOutcome{RunStatus::Finished, run(), QString()};
    } catch (const RunTimedOut& error) {
        return failed(RunStatus::TimedOut, TIMED_OUT_EXIT_CODE, error.message());
    } catch (const std::exception& error) {
        // Whatever else a run throws (a test double's own error included) left no result.
        return failed(RunStatus::NotStarted, NOT_STARTED_EXIT_CODE, error_text(error));
    }
}

} // namespace

RunOutcome CommandRunner::attempt(const RunRequest& request) noexcept {
    return outcome_of([&] { return run(request); });
}

RunOutcome CommandRunner::attempt_powershell(const QString& script, int timeout_s) noexcept {
    return outcome_of([&] { return run_powershell(script, timeout_s); });
}

namespace {

QString decode_bytes(const QByteArray& bytes, OutputDecoding decoding) {
#ifdef Q_OS_WIN
    if (decoding == OutputDecoding::Utf8OrConsole) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(bytes);
        return utf8.hasError() ? decode_code_page(bytes, CP_OEMCP) : text;
    }
    if (decoding == OutputDecoding::Console) {
        return decode_code_page(bytes, CP_OEMCP);
    }
#else
    Q_UNUSED(decoding);
#endif
    return QString::fromUtf8(bytes);
}

} // namespace

#ifdef Q_OS_WIN
QString decode_code_page(const QByteArray& bytes, unsigned int code_page) {
    if (bytes.isEmpty()) {
        return {};
    }
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(code_page, 0, bytes.constData(), size, nullptr, 0);
    if (length <= 0) {
        // A code page this system does not know: the ANSI page keeps every byte readable.
        return QString::fromLocal8Bit(bytes);
    }
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(code_page, 0, bytes.constData(), size, wide.data(), length);
    return QString::fromStdWString(wide);
}
#endif

namespace {

// The last path element, whichever separator the path uses (a Windows path is read the same on
// every system).
QString file_name_of(const QString& program) {
    const qsizetype slash =
        std::max(program.lastIndexOf(QLatin1Char('/')), program.lastIndexOf(QLatin1Char('\\')));
    return program.mid(slash + 1);
}

// The adapter scripts begin by finding their adapter; a time-out is of the work after that.
bool finds_the_adapter(const QString& statement) {
    return statement.startsWith(QLatin1String("$adapter = Get-NetAdapter")) ||
           statement.startsWith(QLatin1String("if (-not $adapter)"));
}

QString shortened(const QString& statement) {
    constexpr qsizetype MAX_LENGTH = 80;
    return statement.size() <= MAX_LENGTH
               ? statement
               : statement.left(MAX_LENGTH).trimmed() + QStringLiteral(" …");
}

// The first statement that does the script's work; the adapter lookup only when there is no
// other.
QString first_statement(const QString& script) {
    QString lookup;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        const QString statement = line.trimmed();
        if (statement.isEmpty()) {
            continue;
        }
        if (!finds_the_adapter(statement)) {
            return shortened(statement);
        }
        if (lookup.isEmpty()) {
            lookup = statement;
        }
    }
    return lookup.isEmpty() ? QString() : shortened(lookup);
}

} // namespace

QString powershell_script_of(const RunRequest& request) {
    if (request.args.size() < 6 ||
        file_name_of(request.args.first())
                .compare(QStringLiteral("powershell.exe"), Qt::CaseInsensitive) != 0) {
        return {};
    }
    QString script = request.args.last();
    if (script.startsWith(POWERSHELL_PREAMBLE)) {
        script.remove(0, POWERSHELL_PREAMBLE.size());
    }
    return script;
}

QString timeout_error_text(const RunRequest& request) {
    QString command = file_name_of(request.args.value(0));
    if (const QString statement = first_statement(powershell_script_of(request));
        !statement.isEmpty()) {
        command += QStringLiteral(" (%1)").arg(statement);
    }
    return QStringLiteral("Időtúllépés (%1 mp): %2").arg(request.timeout_s).arg(command);
}

QString decode_process_output(const QByteArray& bytes, OutputDecoding decoding) {
    QString text = decode_bytes(bytes, decoding);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.trimmed();
}

RunResult ProcessRunner::execute(const RunRequest& request) {
    QProcess process;
    process.setProgram(request.args.first());
    process.setArguments(request.args.mid(1));
    if (!request.cwd.isEmpty()) {
        process.setWorkingDirectory(request.cwd);
    }
    // A child that reads its input sees the end at once instead of waiting for the time-out.
    process.setStandardInputFile(QProcess::nullDevice());
    hide_child_window(process);
    ProcessTree tree;
    if (request.end_process_tree) {
        tree.prepare(process);
    }
    process.start();
    if (!process.waitForStarted(-1)) {
        throw RunNotStarted(QStringLiteral("Nem indítható: %1 (%2)")
                                .arg(request.args.first(), process.errorString()));
    }
    if (request.end_process_tree) {
        tree.adopt(process);
    }
    child_started(process.processId());
    if (!process.waitForFinished(request.timeout_s * 1000)) {
        tree.kill();
        process.kill();
        process.waitForFinished(-1);
        throw RunTimedOut(timeout_error_text(request));
    }
    const int exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return RunResult{exit_code,
                     decode_process_output(process.readAllStandardOutput(), request.decoding),
                     decode_process_output(process.readAllStandardError(), request.decoding)};
}

QString psq(const QString& text) {
    static const QString quotes = QStringLiteral("'\u2018\u2019\u201A\u201B");
    QString escaped;
    escaped.reserve(text.size() + 4);
    for (const QChar ch : text) {
        escaped.append(ch);
        if (quotes.contains(ch)) {
            escaped.append(ch);
        }
    }
    return escaped;
}

} // namespace korvane
