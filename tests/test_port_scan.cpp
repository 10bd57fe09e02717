#include "model/mini_portscan.h"
#include "services/port_scan.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>
#include <vector>

using namespace korvane;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A loopback port nothing listens on: bound once, then released, so a connection is refused.
quint16 closed_port() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) {
        qFatal("no loopback port");
    }
    return server.serverPort();
}

struct Listeners {
    std::vector<std::unique_ptr<QTcpServer>> servers;

    quint16 open() {
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(QHostAddress::LocalHost)) {
            qFatal("no loopback port");
        }
        const quint16 port = server->serverPort();
        servers.push_back(std::move(server));
        return port;
    }
};

PortScanResult scan(const QString& target, const QList<quint16>& ports,
                    std::chrono::milliseconds deadline) {
    PortScan scanner;
    QSignalSpy finished(&scanner, &PortScan::finished);
    if (!scanner.start(target, ports, deadline)) {
        qFatal("scan refused");
    }
    // The result comes from the event loop, never from inside start().
    if (finished.count() != 0 || !finished.wait(5000)) {
        qFatal("no result from the event loop");
    }
    return finished.takeFirst().at(0).value<PortScanResult>();
}

} // namespace

class TestPortScan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void open_ports_come_in_list_order_and_refusals_end_the_wait() {
        Listeners listeners;
        const quint16 high_open = listeners.open();
        const quint16 low_open = listeners.open();
        const QList<quint16> ports{closed_port(), std::max(high_open, low_open), closed_port(),
                                   std::min(high_open, low_open), closed_port()};
        QElapsedTimer clock;
        clock.start();
        const PortScanResult result = scan(u"127.0.0.1"_s, ports, 5s);
        QCOMPARE(result.target, u"127.0.0.1"_s);
        QCOMPARE(result.open_ports, (QList<quint16>{ports[1], ports[3]}));
        // Every probe answered, so the 5 s deadline was not waited out.
        QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
    }

    void probes_run_at_once_under_one_deadline() {
        // A listener whose accept queue is full drops new connection requests, like a device
        // that drops packets: its probes can only end at the deadline.
        QTcpServer silent;
        silent.setListenBacklogSize(0);
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        silent.pauseAccepting();
        std::vector<std::unique_ptr<QTcpSocket>> fillers;
        bool full = false;
        for (int i = 0; i < 8 && !full; ++i) {
            auto filler = std::make_unique<QTcpSocket>();
            filler->connectToHost(QHostAddress::LocalHost, silent.serverPort());
            full = !filler->waitForConnected(300);
            fillers.push_back(std::move(filler));
        }
        if (!full) {
            QSKIP("this system's listen queue never fills");
        }
        Listeners listeners;
        const quint16 open = listeners.open();
        const quint16 silent_port = silent.serverPort();
        QElapsedTimer clock;
        clock.start();
        const PortScanResult result =
            scan(u"127.0.0.1"_s, {silent_port, silent_port, silent_port, open}, 400ms);
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(result.open_ports, QList<quint16>{open});
        // Three silent probes one after another would need 1.2 s.
        QVERIFY2(elapsed >= 390 && elapsed < 1000, qPrintable(QString::number(elapsed)));
    }

    void texts_that_are_no_address_open_no_connection_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("host name") << u"localhost"_s;
        QTest::newRow("short form a resolver accepts") << u"127.1"_s;
        QTest::newRow("leading zero") << u"127.0.0.01"_s;
        QTest::newRow("with port") << u"127.0.0.1:22"_s;
        QTest::newRow("empty") << QString();
    }

    void texts_that_are_no_address_open_no_connection() {
        QFETCH(QString, target);
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        QSignalSpy connections(&listener, &QTcpServer::newConnection);
        const PortScanResult result = scan(target, {listener.serverPort()}, 250ms);
        QCOMPARE(result.target, target);
        QVERIFY(result.open_ports.isEmpty());
        QVERIFY(!connections.wait(100));
    }

    void a_second_start_waits_for_the_first() {
        PortScan scanner;
        QSignalSpy finished(&scanner, &PortScan::finished);
        QVERIFY(scanner.start(u"127.0.0.1"_s, {closed_port()}, 250ms));
        QVERIFY(scanner.running());
        QVERIFY(!scanner.start(u"127.0.0.1"_s, {closed_port()}, 250ms));
        QVERIFY(finished.wait(5000));
        QVERIFY(!scanner.running());
        QVERIFY(scanner.start(u"127.0.0.1"_s, {closed_port()}, 250ms));
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.count(), 2);
    }

    void mini_portscan_probes_the_quick_list_of_the_target() {
        QObject context;
        std::optional<PortScanResult> result;
        mini_portscan(u"not an address"_s, &context,
                      [&result](const PortScanResult& done) { result = done; });
        QVERIFY(!result);
        QTRY_VERIFY(result.has_value());
        QCOMPARE(result->target, u"not an address"_s);
        QVERIFY(result->open_ports.isEmpty());
        QCOMPARE(mini_portscan_message(result->target, result->open_ports),
                 u"Nem találtam nyitott portot a gyors listából ezen a címen: not an address"_s);
    }

    void the_scan_goes_with_its_context() {
        bool called = false;
        QPointer<PortScan> scan;
        {
            QObject context;
            scan = mini_portscan(u"127.0.0.1"_s, &context,
                                 [&called](const PortScanResult&) { called = true; });
            QVERIFY(scan && scan->running());
        }
        QVERIFY(scan.isNull());
        QVERIFY(!called);
    }

    void the_scan_deletes_itself_after_reporting() {
        QObject context;
        bool called = false;
        QPointer<PortScan> scan = mini_portscan(
            u"127.0.0.1"_s, &context, [&called](const PortScanResult&) { called = true; });
        QTRY_VERIFY(scan.isNull());
        QVERIFY(called);
    }
};

QTEST_GUILESS_MAIN(TestPortScan)
#include "test_port_scan.moc"
