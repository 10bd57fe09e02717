#include "fakes/scripted_packet_port.h"
#include "model/isolation_guard.h"
#include "services/isolation_check.h"

#include <QElapsedTimer>
#include <QTest>

using namespace korvane;

namespace {

constexpr MacBytes OWN = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
constexpr MacBytes ROUTER = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
constexpr MacBytes CAMERA = {0x3c, 0xef, 0x8c, 0x01, 0x02, 0x03};
constexpr quint32 ROUTER_IP = 0xc0a80101; // 192.168.1.1
constexpr quint32 OWN_IP = 0x0a424201;    // 10.66.66.1
constexpr quint32 HOST = 0x0a424201;

const OwnPort OWN_PORT{OWN, {OWN_IP}};
const std::atomic_bool NO_STOP = false;

IsolationCheckRequest request(bool dhcp, std::optional<quint32> host) {
    IsolationCheckRequest check;
    check.adapter = {QStringLiteral("lab0"), QString(), OWN};
    check.own = OWN_PORT;
    check.dhcp = dhcp;
    check.host = host;
    check.xid = 0x1234abcd;
    check.offer_window_ms = 300;
    check.probe_window_ms = 300;
    return check;
}

bool is_discover(const QByteArray& frame) {
    const std::optional<DhcpFrame> dhcp = parse_dhcp_frame(frame);
    return dhcp && dhcp->message.message_type() == DhcpMessageType::Discover;
}

} // namespace

class TestIsolationGuard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Which offers name another server: the port's own MAC or address never does.
    void offers_data() {
        QTest::addColumn<QByteArray>("offer");
        QTest::addColumn<bool>("other");
        const QByteArray discover = dhcp_discover_frame(OWN, 0x1234abcd);
        QTest::newRow("a router's offer")
            << offer_to(discover, ROUTER, ROUTER_IP, 0xc0a80164) << true;
        QTest::newRow("from the own MAC")
            << offer_to(discover, OWN, ROUTER_IP, 0xc0a80164) << false;
        QTest::newRow("server id is an own address")
            << offer_to(discover, ROUTER, OWN_IP, 0x0a424264) << false;
        QTest::newRow("another DISCOVER's answer")
            << offer_to(dhcp_discover_frame(OWN, 0x5555), ROUTER, ROUTER_IP, 0xc0a80164) << false;
        QTest::newRow("the DISCOVER itself") << dhcp_discover_frame(CAMERA, 0x1234abcd) << false;
    }

    void offers() {
        QFETCH(QByteArray, offer);
        QFETCH(bool, other);
        const std::optional<DhcpFrame> frame = parse_dhcp_frame(offer);
        QVERIFY(frame);
        const std::optional<OtherDhcpServer> server =
            other_server_offer(*frame, OWN_PORT, 0x1234abcd);
        QCOMPARE(server.has_value(), other);
        if (other) {
            QCOMPARE(server->address, ROUTER_IP);
            QCOMPARE(server->mac, std::optional<MacBytes>(ROUTER));
            QCOMPARE(server->offered, quint32(0xc0a80164));
        }
    }

    void requests_name_the_chosen_server_data() {
        QTest::addColumn<quint32>("server");
        QTest::addColumn<bool>("other");
        QTest::newRow("another server") << ROUTER_IP << true;
        QTest::newRow("the lab's own server") << OWN_IP << false;
    }

    void requests_name_the_chosen_server() {
        QFETCH(quint32, server);
        QFETCH(bool, other);
        const std::optional<DhcpFrame> frame =
            parse_dhcp_frame(request_naming(CAMERA, server, 0xc0a80164));
        QVERIFY(frame);
        const std::optional<OtherDhcpServer> chosen = other_server_chosen(*frame, OWN_PORT);
        QCOMPARE(chosen.has_value(), other);
        if (other) {
            QCOMPARE(chosen->address, ROUTER_IP);
            QVERIFY(!chosen->mac);
        }
    }

    void arp_claims_data() {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("claimed");
        const QByteArray probe = arp_probe_frame(OWN, HOST);
        QTest::newRow("reply for the host") << arp_reply_to(probe, CAMERA, HOST) << true;
        QTest::newRow("reply for another address")
            << arp_reply_to(probe, CAMERA, HOST + 1) << false;
        QTest::newRow("own probe") << probe << false;
        QTest::newRow("own reply") << arp_reply_to(probe, OWN, HOST) << false;
        // A device's own gratuitous announcement of the address.
        QTest::newRow("announcement")
            << build_ethernet({BROADCAST_MAC, CAMERA, ETHERTYPE_ARP,
                               build_arp({ArpPacket::Request, CAMERA, HOST, {}, HOST})})
            << true;
        QTest::newRow("cut ARP") << arp_reply_to(probe, CAMERA, HOST).left(30) << false;
    }

    void arp_claims() {
        QFETCH(QByteArray, frame);
        QFETCH(bool, claimed);
        const std::optional<MacBytes> mac = address_claimed_by(frame, HOST, OWN_PORT);
        QCOMPARE(mac.has_value(), claimed);
        if (claimed) {
            QCOMPARE(*mac, CAMERA);
        }
    }

    void findings_keep_one_row_per_server() {
        GuardFindings findings;
        const QByteArray discover = dhcp_discover_frame(OWN, 1);
        read_guard_frame(offer_to(discover, ROUTER, ROUTER_IP, 0xc0a80164), OWN_PORT, 1,
                         std::nullopt, findings);
        read_guard_frame(offer_to(discover, ROUTER, ROUTER_IP, 0xc0a80165), OWN_PORT, 1,
                         std::nullopt, findings);
        read_guard_frame(offer_to(discover, CAMERA, 0xc0a80002, 0xc0a80010), OWN_PORT, 1,
                         std::nullopt, findings);
        QCOMPARE(findings.servers.size(), std::size_t(2));
        QCOMPARE(findings.servers[0].address, ROUTER_IP);
        QCOMPARE(findings.servers[0].offered, quint32(0xc0a80164));
        QCOMPARE(findings.servers[1].address, quint32(0xc0a80002));
        // Before serving, a client's REQUEST is not an answer to the DISCOVER.
        read_guard_frame(request_naming(CAMERA, 0xc0a80003, 0xc0a80010), OWN_PORT, 1, std::nullopt,
                         findings);
        QCOMPARE(findings.servers.size(), std::size_t(2));
        read_guard_frame(request_naming(CAMERA, 0xc0a80003, 0xc0a80010), OWN_PORT, std::nullopt,
                         std::nullopt, findings);
        QCOMPARE(findings.servers.size(), std::size_t(3));
    }

    void texts_name_address_mac_and_vendor() {
        const OtherDhcpServer server{ROUTER_IP, ROUTER, 0};
        const QString warning = other_server_warning(server, QStringLiteral("Cisco"));
        QVERIFY(warning.contains(QStringLiteral("192.168.1.1")));
        QVERIFY(warning.contains(QStringLiteral("00-1A-2B-3C-4D-5E")));
        QVERIFY(warning.contains(QStringLiteral("Cisco")));
        QVERIFY(warning.contains(QStringLiteral("router")));
        QCOMPARE(host_in_use_error(QStringLiteral("10.66.66.1"), CAMERA),
                 QStringLiteral("A Host IP-t (10.66.66.1) már használja egy eszköz a lab porton "
                                "(MAC: 3C-EF-8C-01-02-03)."));
    }

    // The check through a port: what goes out and what the answers make of it.
    void check_through_the_port_data() {
        QTest::addColumn<bool>("dhcp");
        QTest::addColumn<bool>("server_answers");
        QTest::addColumn<bool>("host_taken");
        QTest::addColumn<int>("frames_sent");
        QTest::newRow("quiet port") << true << false << false << 2;
        QTest::newRow("a server answers late") << true << true << false << 2;
        QTest::newRow("host taken") << true << false << true << 2;
        QTest::newRow("host probe only") << false << true << true << 1;
    }

    void check_through_the_port() {
        QFETCH(bool, dhcp);
        QFETCH(bool, server_answers);
        QFETCH(bool, host_taken);
        QFETCH(int, frames_sent);
        ScriptedPacketPort port;
        port.set_answer([&](const QByteArray& sent) -> std::vector<ScriptedPacketPort::Arrival> {
            if (is_discover(sent) && server_answers) {
                // Our own echo first: it must be dropped by the port, not counted.
                return {{0, sent}, {200, offer_to(sent, ROUTER, ROUTER_IP, 0xc0a80164)}};
            }
            if (!is_discover(sent) && host_taken) {
                return {{5, arp_reply_to(sent, CAMERA, HOST)}};
            }
            return {};
        });
        const GuardFindings findings = run_isolation_check(port, request(dhcp, HOST), NO_STOP);
        QCOMPARE(int(port.sent().size()), frames_sent);
        QCOMPARE(port.last_filter(), GUARD_FILTER);
        QCOMPARE(port.opened().at(0).alias, QStringLiteral("lab0"));
        QCOMPARE(findings.dhcp_checked, dhcp);
        QVERIFY(findings.host_probed);
        QCOMPARE(findings.servers.size(), std::size_t(dhcp && server_answers ? 1 : 0));
        QCOMPARE(findings.host_user.has_value(), host_taken);
        if (dhcp) {
            const std::optional<DhcpFrame> discover = parse_dhcp_frame(port.sent().at(0));
            QVERIFY(discover);
            QCOMPARE(discover->message.xid, quint32(0x1234abcd));
            QCOMPARE(discover->message.chaddr, OWN);
        }
    }

    void probe_only_ends_at_the_answer() {
        ScriptedPacketPort port;
        port.set_answer([](const QByteArray& sent) {
            return std::vector<ScriptedPacketPort::Arrival>{{5, arp_reply_to(sent, CAMERA, HOST)}};
        });
        IsolationCheckRequest check = request(false, HOST);
        check.probe_window_ms = 5000;
        QElapsedTimer timer;
        timer.start();
        const GuardFindings findings = run_isolation_check(port, check, NO_STOP);
        QVERIFY(findings.host_user);
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    }

    void window_is_kept_without_answers() {
        ScriptedPacketPort port;
        IsolationCheckRequest check = request(true, HOST);
        check.offer_window_ms = 400;
        QElapsedTimer timer;
        timer.start();
        const GuardFindings findings = run_isolation_check(port, check, NO_STOP);
        const qint64 elapsed = timer.elapsed();
        QVERIFY(findings.servers.empty());
        QVERIFY2(elapsed >= 390 && elapsed < 1400, qPrintable(QString::number(elapsed)));
    }

    void a_stop_ends_the_window_early() {
        ScriptedPacketPort port;
        std::atomic_bool stop = false;
        IsolationCheckRequest check = request(true, HOST);
        check.offer_window_ms = 10000;
        // The first frame heard sets the stop, as the window's close would.
        port.set_answer([&stop](const QByteArray&) {
            stop.store(true);
            return std::vector<ScriptedPacketPort::Arrival>{};
        });
        QElapsedTimer timer;
        timer.start();
        run_isolation_check(port, check, stop);
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    }

    void unavailable_port_throws_its_reason() {
        ScriptedPacketPort port;
        port.set_unavailable(QStringLiteral("nincs Npcap"));
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 run_isolation_check(port, request(true, HOST), NO_STOP));
        QVERIFY(port.sent().empty());
    }

    void serving_check_hears_offers_and_requests() {
        ScriptedPacketPort port;
        port.set_background({{20, request_naming(CAMERA, 0xc0a80003, 0xc0a80010)},
                             {30, request_naming(CAMERA, OWN_IP, 0x0a424264)}});
        port.set_answer([](const QByteArray& sent) {
            return std::vector<ScriptedPacketPort::Arrival>{
                {10, offer_to(sent, ROUTER, ROUTER_IP, 0xc0a80164)}};
        });
        const GuardFindings findings = run_serving_check(
            port, {QStringLiteral("lab0"), QString(), OWN}, OWN_PORT, 77, 300, NO_STOP);
        QCOMPARE(findings.servers.size(), std::size_t(2));
        // The offer (10 ms after the DISCOVER) before the REQUEST (20 ms after the open); the
        // REQUEST naming the lab's own address is none.
        QCOMPARE(findings.servers[0].address, ROUTER_IP);
        QCOMPARE(findings.servers[1].address, quint32(0xc0a80003));
    }
};

QTEST_GUILESS_MAIN(TestIsolationGuard)
#include "test_isolation_guard.moc"
