// A child program for the Windows runtime tests. One mode per run:
//   echo-args ARG...          prints each argument on a line of its own (UTF-8)
//   echo-args-to FILE ARG...  the same into FILE (for detached starts)
//   bytes HEX                 writes the raw bytes (for example text in an OEM code page)
//   startup-info              prints how it was asked to show its window: "show=N" (-1: not set)
// Without a known mode it prints "korvane_test_child" and ends with 64, so a test can tell it
// apart from the program it stands in for.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

void write_out(FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

QByteArray lines(const QStringList& args) {
    QByteArray out;
    for (const QString& arg : args) {
        out += arg.toUtf8() + '\n';
    }
    return out;
}

int echo_args_to(const QStringList& args) {
    // Written under another name and renamed, so a reader never sees half a file.
    const QString path = args.value(0);
    QFile file(path + QStringLiteral(".part"));
    if (!file.open(QIODevice::WriteOnly) || file.write(lines(args.mid(1))) < 0) {
        return 3;
    }
    file.close();
    return QFile::rename(file.fileName(), path) ? 0 : 3;
}

int startup_info() {
#ifdef Q_OS_WIN
    STARTUPINFOW info{};
    info.cb = sizeof(info);
    GetStartupInfoW(&info);
    const int show = (info.dwFlags & STARTF_USESHOWWINDOW) != 0 ? info.wShowWindow : -1;
    write_out(stdout, QStringLiteral("show=%1").arg(show).toUtf8());
    return 0;
#else
    write_out(stderr, "startup-info needs Windows");
    return 2;
#endif
}

} // namespace

int main(int argc, char** argv) {
#ifdef Q_OS_WIN
    // Bytes exactly as given: no LF to CR LF translation.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    const QStringList rest = args.mid(1);
    if (mode == QLatin1String("echo-args")) {
        write_out(stdout, lines(rest));
        return 0;
    }
    if (mode == QLatin1String("echo-args-to")) {
        return echo_args_to(rest);
    }
    if (mode == QLatin1String("bytes")) {
        write_out(stdout, QByteArray::fromHex(rest.value(0).toLatin1()));
        return 0;
    }
    if (mode == QLatin1String("startup-info")) {
        return startup_info();
    }
    write_out(stdout, "korvane_test_child");
    return 64;
}
