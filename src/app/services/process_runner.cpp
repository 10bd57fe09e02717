#include "services/process_runner.h"

#include "services/child_process.h"
#include "base/error.h"

#include <QProcess>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace korvane {

CommandRunner::CommandRunner(std::shared_ptr<const Platform> platform)
    : platform_(std::move(platform)) {}

CommandRunner::~CommandRunner() = default;

RunResult CommandRunner::run_subprocess(const QStringList& args, int timeout_s, const QString& cwd,
                                        OutputDecoding decoding) {
    if (args.isEmpty()) {
        throw Error(QStringLiteral("Üres parancs"));
    }
    return execute(RunRequest{args, timeout_s, cwd, decoding});
}

RunResult CommandRunner::run_powershell(const QString& script, int timeout_s) {
    if (!platform_->is_windows()) {
        return RunResult{1, QString(), POWERSHELL_ONLY_ON_WINDOWS};
    }
    const QStringList args{platform_->powershell_exe(),        QStringLiteral("-NoProfile"),
                           QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"),
                           QStringLiteral("-Command"),         POWERSHELL_PREAMBLE + script};
    return execute(RunRequest{args, timeout_s, QString(), OutputDecoding::Utf8});
}

namespace {

QString decode_bytes(const QByteArray& bytes, OutputDecoding decoding) {
#ifdef Q_OS_WIN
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

QString timeout_error_text(const RunRequest& request) {
    return QStringLiteral("Időtúllépés (%1 mp): %2")
        .arg(request.timeout_s)
        .arg(request.args.join(QLatin1Char(' ')));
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
    hide_child_window(process);
    process.start();
    if (!process.waitForStarted(-1)) {
        throw Error(QStringLiteral("Nem indítható: %1 (%2)")
                        .arg(request.args.first(), process.errorString()));
    }
    if (!process.waitForFinished(request.timeout_s * 1000)) {
        process.kill();
        process.waitForFinished(-1);
        throw Error(timeout_error_text(request));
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
