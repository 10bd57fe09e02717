// A stand-in for an outside tool in the smoke-test tests. The arguments are whatever the smoke
// test passes, so the behaviour comes from the program's own file name, which the test chooses
// when it copies this program into a tool folder:
//   …usage…   writes a usage text to standard error and exits with 1 (like "putty -V" errors)
//   …silent…  exits with 1 without a word
//   …hang…    keeps running until it is killed (like a GUI tool that opens its window)
//   anything else: writes its arguments to standard output and exits with 0
#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).baseName().toLower();
    if (name.contains(QLatin1String("usage"))) {
        std::fputs("usage: smoke_tool [options]\n", stderr);
        return 1;
    }
    if (name.contains(QLatin1String("silent"))) {
        return 1;
    }
    if (name.contains(QLatin1String("hang"))) {
        for (;;) {
            QThread::sleep(1);
        }
    }
    std::fputs(
        QCoreApplication::arguments().mid(1).join(QLatin1Char(' ')).toLocal8Bit().constData(),
        stdout);
    return 0;
}
