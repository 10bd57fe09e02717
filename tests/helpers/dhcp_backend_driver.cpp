// Starts the fake DHCP server through OpenDhcpBackend the way the program does, prints the
// server's process id on a line of its own and runs until it is ended. Tests end it abruptly to
// see that the server does not outlive it.
//
// Arguments: the server executable, the runtime folder.

#include "base/error.h"
#include "services/dhcp_backend.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        return 2;
    }
    korvane::OpenDhcpBackend backend(args[1], args[2]);
    korvane::DhcpConfig config;
    config.bind_ip = QStringLiteral("10.66.66.1");
    config.subnet_mask = QStringLiteral("255.255.255.0");
    config.pool_start = QStringLiteral("10.66.66.100");
    config.pool_end = QStringLiteral("10.66.66.150");
    try {
        backend.start(config);
    } catch (const korvane::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(backend.process()->processId()));
    std::fflush(stdout);
    return app.exec();
}
