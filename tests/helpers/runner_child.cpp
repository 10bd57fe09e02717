// A child program for the process-runner tests, the same on every system (no shell needed).
// Arguments are steps run in order:
//   out TEXT    writes TEXT to standard output ("\r", "\n" and "\t" escapes are decoded)
//   err TEXT    the same on standard error
//   pidfile P   writes the process id into the file P
//   sleep MS    sleeps MS milliseconds
//   stdin -     reads standard input to its end and writes "stdin:" and the byte count
//   spawn P     starts a copy of itself that writes its pid into P and sleeps a minute, and
//               goes on once P is written
//   exit CODE   ends with CODE (default 0)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QThread>
#include <cstdio>
#include <memory>
#include <vector>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

QByteArray unescape(QByteArray text) {
    text.replace("\\r", "\r");
    text.replace("\\n", "\n");
    text.replace("\\t", "\t");
    return text;
}

void write_raw(std::FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

std::unique_ptr<QProcess> spawn(const QString& pid_file) {
    auto grandchild = std::make_unique<QProcess>();
    grandchild->start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("pidfile"), pid_file, QStringLiteral("sleep"), QStringLiteral("60000")});
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo(pid_file).size() == 0 && waited.elapsed() < 60000) {
        QThread::msleep(10);
    }
    return grandchild;
}

} // namespace

int main(int argc, char** argv) {
#ifdef Q_OS_WIN
    // Bytes exactly as given: no LF to CR LF translation.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    QCoreApplication app(argc, argv);
    // Ended (killed) with this process when it ends normally.
    std::vector<std::unique_ptr<QProcess>> grandchildren;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray step(argv[i]);
        const QByteArray value(argv[i + 1]);
        if (step == "out") {
            write_raw(stdout, unescape(value));
        } else if (step == "err") {
            write_raw(stderr, unescape(value));
        } else if (step == "pidfile") {
            QFile file(QString::fromLocal8Bit(value));
            if (file.open(QIODevice::WriteOnly)) {
                file.write(QByteArray::number(QCoreApplication::applicationPid()));
            }
        } else if (step == "sleep") {
            QThread::msleep(value.toULong());
        } else if (step == "spawn") {
            grandchildren.push_back(spawn(QString::fromLocal8Bit(value)));
        } else if (step == "stdin") {
            QFile input;
            if (input.open(stdin, QIODevice::ReadOnly)) {
                write_raw(stdout, "stdin:" + QByteArray::number(input.readAll().size()));
            }
        } else if (step == "exit") {
            return value.toInt();
        }
    }
    return 0;
}
