// The mini port scan: every port at once under one 0.25 s deadline (PortScan) against the former
// one-port-after-another probe with 0.25 s per port, on the same ports.
//   bench_port_scan loopback <rounds>       1 loopback listener and 10 refused loopback ports
//   bench_port_scan target <ip> <rounds>    the quick list of ports on <ip>
// Prints the median milliseconds of each side and the open ports each side found.
#include "model/mini_portscan.h"
#include "services/port_scan.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace korvane;

namespace {

struct Timed {
    double ms = 0;
    QList<quint16> open;
};

Timed parallel_scan(const QString& target, const QList<quint16>& ports) {
    PortScan scan;
    Timed timed;
    QEventLoop loop;
    QObject::connect(&scan, &PortScan::finished, &loop, [&](const PortScanResult& result) {
        timed.open = result.open_ports;
        loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    scan.start(target, ports, std::chrono::milliseconds(MINI_PORTSCAN_TIMEOUT_MS));
    loop.exec();
    timed.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    return timed;
}

// The reference: one blocking connection attempt after another.
Timed sequential_scan(const QString& target, const QList<quint16>& ports) {
    Timed timed;
    QElapsedTimer clock;
    clock.start();
    for (const quint16 port : ports) {
        QTcpSocket socket;
        socket.setProxy(QNetworkProxy::NoProxy);
        socket.connectToHost(QHostAddress(target), port);
        if (socket.waitForConnected(MINI_PORTSCAN_TIMEOUT_MS)) {
            timed.open << port;
        }
        socket.abort();
    }
    timed.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    return timed;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString port_list(const QList<quint16>& ports) {
    QStringList texts;
    for (const quint16 port : ports) {
        texts << QString::number(port);
    }
    return texts.isEmpty() ? QStringLiteral("none") : texts.join(QLatin1Char(','));
}

int run(const QString& target, const QList<quint16>& ports, int rounds) {
    std::vector<double> parallel, sequential;
    Timed last_parallel, last_sequential;
    for (int i = 0; i < rounds; ++i) {
        last_parallel = parallel_scan(target, ports);
        last_sequential = sequential_scan(target, ports);
        parallel.push_back(last_parallel.ms);
        sequential.push_back(last_sequential.ms);
    }
    std::printf("parallel_ms=%.2f sequential_ms=%.2f open_parallel=%s open_sequential=%s\n",
                median(parallel), median(sequential), qPrintable(port_list(last_parallel.open)),
                qPrintable(port_list(last_sequential.open)));
    return last_parallel.open == last_sequential.open ? 0 : 1;
}

// A loopback port nothing listens on: bound, then released.
quint16 refused_port() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("loopback")) {
        QTcpServer listener;
        if (!listener.listen(QHostAddress::LocalHost)) {
            std::fprintf(stderr, "no loopback listener\n");
            return 2;
        }
        QList<quint16> ports;
        for (int i = 0; i < 10; ++i) {
            ports << refused_port();
        }
        ports.insert(3, listener.serverPort());
        return run(QStringLiteral("127.0.0.1"), ports, args[2].toInt());
    }
    if (args.size() == 4 && args[1] == QLatin1String("target")) {
        return run(args[2], mini_portscan_ports(), args[3].toInt());
    }
    std::fprintf(stderr, "usage: bench_port_scan loopback <rounds> | target <ip> <rounds>\n");
    return 2;
}
