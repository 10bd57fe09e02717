// Stands in for dhcpsrv.exe in tests: started as "-runapp -ini <path>", it appends one client
// section to the INI file after a short delay, the way the real server records a lease, and runs
// until it is ended.
//
// Environment:
//   KORVANE_FAKE_DHCP_MODE    "ignore-term": SIGTERM is ignored (only a kill ends it);
//                             "exit-after-lease": ends by itself once the lease is written.
//   KORVANE_FAKE_DHCP_STARTS  a file that gets one line per start: the process id and the
//                             working folder, separated by a tab.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <csignal>

namespace {

constexpr int LEASE_DELAY_MS = 300;

bool append_line(const QString& path, const QByteArray& line) {
    QFile file(path);
    return file.open(QIODevice::Append | QIODevice::Text) && file.write(line) == line.size();
}

// The first address of "IPPOOL_1=10.66.66.100-150", or a fixed one when there is no pool.
QByteArray pool_start(const QString& ini_path) {
    QFile file(ini_path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("IPPOOL_1=")) {
                return line.mid(9).split('-').first().trimmed();
            }
        }
    }
    return "10.66.66.200";
}

bool record_lease(const QString& ini_path) {
    const QByteArray lease_end = QByteArray::number(QDateTime::currentSecsSinceEpoch() + 86400);
    return append_line(ini_path, "[02-4B-56-00-00-01]\nIPADDR=" + pool_start(ini_path) +
                                     "\nLeaseEnd=" + lease_end + "\nHostname=fake-client\n");
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || args[1] != QStringLiteral("-runapp") ||
        args[2] != QStringLiteral("-ini")) {
        return 2;
    }
    const QString ini_path = args[3];
    const QByteArray mode = qgetenv("KORVANE_FAKE_DHCP_MODE");
#ifndef Q_OS_WIN
    if (mode == "ignore-term") {
        std::signal(SIGTERM, SIG_IGN);
    }
#endif
    const QString starts_path = qEnvironmentVariable("KORVANE_FAKE_DHCP_STARTS");
    if (!starts_path.isEmpty()) {
        append_line(starts_path, QByteArray::number(QCoreApplication::applicationPid()) + '\t' +
                                     QDir::currentPath().toUtf8() + '\n');
    }
    QTimer::singleShot(LEASE_DELAY_MS, &app, [&] {
        if (!record_lease(ini_path)) {
            app.exit(3);
        } else if (mode == "exit-after-lease") {
            app.exit(0);
        }
    });
    return app.exec();
}
