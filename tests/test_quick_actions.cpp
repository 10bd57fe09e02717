#include "base/error.h"
#include "fakes/launch_plan_text.h"
#include "model/quick_action_row.h"
#include "model/quick_actions.h"
#include "model/target_ip.h"

#include <QTest>

using namespace korvane;
using namespace korvane::testing;
using namespace Qt::StringLiterals;

namespace {

const QString NMAP = u"C:\\Nmap\\nmap.exe"_s;

LaunchStep lease_action(const QString& action, const QString& ip, bool windows,
                        const std::optional<QString>& nmap) {
    if (action == u"ssh") {
        return quick_ssh_plan(ip);
    }
    if (action == u"sftp") {
        return quick_sftp_plan(ip);
    }
    if (action == u"ping") {
        return quick_ping_plan(ip, windows);
    }
    if (action == u"rdp") {
        return quick_rdp_plan(ip, windows);
    }
    if (action == u"web") {
        return quick_web_plan(ip);
    }
    return quick_nmap_ports_plan(ip, nmap, windows);
}

LaunchStep as_step(const LaunchPlan& plan) {
    return plan;
}

} // namespace

class TestQuickActions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void target_check_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("checked"); // empty: refused
        QTest::newRow("plain") << u"10.66.66.101"_s << u"10.66.66.101"_s;
        QTest::newRow("blanks around") << u" 10.66.66.101 "_s << u"10.66.66.101"_s;
        QTest::newRow("option") << u"-oN/tmp/x"_s << QString();
        QTest::newRow("console operator") << u"10.0.0.1 & calc"_s << QString();
        QTest::newRow("leading zero") << u"10.066.66.1"_s << QString();
        QTest::newRow("host name") << u"router.local"_s << QString();
        QTest::newRow("three parts") << u"10.66.66"_s << QString();
        QTest::newRow("with port") << u"10.66.66.1:22"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void target_check() {
        QFETCH(QString, text);
        QFETCH(QString, checked);
        try {
            QCOMPARE(checked_target_ip(text), checked);
            QVERIFY(!checked.isEmpty());
        } catch (const Error& error) {
            QVERIFY(checked.isEmpty());
            QCOMPARE(error.message(), u"Érvénytelen cél IP: "_s + text);
        }
    }

    void target_url_data() {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<int>("port"); // 0: none
        QTest::addColumn<QString>("url");
        QTest::newRow("http") << u"http"_s << 0 << u"http://10.0.0.9/"_s;
        QTest::newRow("http 8080") << u"http"_s << 8080 << u"http://10.0.0.9:8080/"_s;
        QTest::newRow("rtsp 554") << u"rtsp"_s << 554 << u"rtsp://10.0.0.9:554/"_s;
        QTest::newRow("highest port") << u"https"_s << 65535 << u"https://10.0.0.9:65535/"_s;
        QTest::newRow("port above range")
            << u"https"_s << 65536 << u"error: Érvénytelen port: 65536"_s;
        QTest::newRow("negative port") << u"https"_s << -1 << u"error: Érvénytelen port: -1"_s;
    }

    void target_url() {
        QFETCH(QString, scheme);
        QFETCH(int, port);
        QFETCH(QString, url);
        try {
            const QUrl built = korvane::target_url(scheme, u"10.0.0.9"_s,
                                                   port == 0 ? std::nullopt : std::optional(port));
            QCOMPARE(built.toString(), url);
        } catch (const Error& error) {
            QCOMPARE(u"error: "_s + error.message(), url);
        }
    }

    void lease_actions_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<bool>("nmap_set");
        QTest::addColumn<QString>("outcome");
        const QString ip = u"10.66.66.101"_s;
        QTest::newRow("ssh") << u"ssh"_s << ip << true << true
                             << u"tool putty [-ssh|10.66.66.101] => PuTTY SSH: 10.66.66.101"_s;
        QTest::newRow("sftp") << u"sftp"_s << ip << false << true
                              << u"tool winscp [sftp://10.66.66.101/] => WinSCP: 10.66.66.101"_s;
        QTest::newRow("ping windows")
            << u"ping"_s << ip << true << true
            << u"console sys:ping.exe [10.66.66.101|-t] => Ping: 10.66.66.101"_s;
        QTest::newRow("ping elsewhere: four echoes")
            << u"ping"_s << ip << false << true
            << u"program sys:ping [-c|4|10.66.66.101] => Ping: 10.66.66.101"_s;
        QTest::newRow("rdp windows")
            << u"rdp"_s << ip << true << true
            << u"program sys:mstsc.exe [/v:10.66.66.101] => RDP: 10.66.66.101"_s;
        QTest::newRow("rdp elsewhere")
            << u"rdp"_s << ip << false << true << u"error: Csak Windows alatt"_s;
        QTest::newRow("nmap ports windows")
            << u"nmap_ports"_s << ip << true << true
            << u"console C:\\Nmap\\nmap.exe [-Pn|-T4|-p|1-1000|10.66.66.101] => Nmap portscan: 10.66.66.101"_s;
        QTest::newRow("nmap ports elsewhere")
            << u"nmap_ports"_s << ip << false << true
            << u"program C:\\Nmap\\nmap.exe [-Pn|-T4|-p|1-1000|10.66.66.101] => Nmap portscan: 10.66.66.101"_s;
        QTest::newRow("nmap missing") << u"nmap_ports"_s << ip << true << false
                                      << u"error: Nmap nincs beállítva az Eszközkönyvtárban."_s;
        QTest::newRow("web") << u"web"_s << u"10.66.66.101 "_s << false << false
                             << u"url http://10.66.66.101/ => Web: 10.66.66.101"_s;
        QTest::newRow("web without selection")
            << u"web"_s << QString() << true << true << u"info: Válassz ki egy lease sort."_s;
        QTest::newRow("web with a host part") << u"web"_s << u"10.0.0.1/evil"_s << true << true
                                              << u"error: Érvénytelen cél IP: 10.0.0.1/evil"_s;
        QTest::newRow("address normalised")
            << u"ssh"_s << u" 10.66.66.7"_s << true << true
            << u"tool putty [-ssh|10.66.66.7] => PuTTY SSH: 10.66.66.7"_s;
        for (const QString& action : {u"ssh"_s, u"sftp"_s, u"ping"_s, u"rdp"_s, u"nmap_ports"_s}) {
            QTest::addRow("%s without selection", qPrintable(action))
                << action << QString() << true << true << u"info: Válassz ki egy lease sort."_s;
            QTest::addRow("%s with an option as target", qPrintable(action))
                << action << u"-oX"_s << true << true << u"error: Érvénytelen cél IP: -oX"_s;
            QTest::addRow("%s with console operators", qPrintable(action))
                << action << u"1.2.3.4&calc"_s << true << true
                << u"error: Érvénytelen cél IP: 1.2.3.4&calc"_s;
        }
    }

    void lease_actions() {
        QFETCH(QString, action);
        QFETCH(QString, ip);
        QFETCH(bool, windows);
        QFETCH(bool, nmap_set);
        QFETCH(QString, outcome);
        const std::optional<QString> nmap = nmap_set ? std::optional(NMAP) : std::nullopt;
        QCOMPARE(outcome_text([&] { return lease_action(action, ip, windows, nmap); }), outcome);
    }

    // Which entries of a table row's menu can be chosen: only what can act on the row.
    void row_menu_enabled_entries_data() {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QStringList>("enabled");
        const QStringList targets{u"act_row_ping"_s,       u"act_row_ssh"_s,
                                  u"act_row_sftp"_s,       u"act_row_web"_s,
                                  u"act_row_nmap_ports"_s, u"act_row_wireshark_filter"_s};
        const QString mac = u"02-4B-56-00-00-01"_s;
        QTest::newRow("lease on windows")
            << u"10.66.66.101"_s << mac << true
            << targets + QStringList{u"act_row_rdp"_s, u"act_row_reservation"_s};
        QTest::newRow("lease elsewhere: no rdp")
            << u"10.66.66.101"_s << mac << false << targets + QStringList{u"act_row_reservation"_s};
        QTest::newRow("blanks around the address")
            << u" 10.66.66.101 "_s << mac << false
            << targets + QStringList{u"act_row_reservation"_s};
        QTest::newRow("no mac: no reservation")
            << u"10.66.66.101"_s << QString() << false << targets;
        QTest::newRow("no address") << QString() << mac << true << QStringList();
        QTest::newRow("a name, not an address") << u"raspberrypi"_s << mac << true << QStringList();
        QTest::newRow("console operators") << u"10.66.66.1&calc"_s << mac << true << QStringList();
    }

    void row_menu_enabled_entries() {
        QFETCH(QString, ip);
        QFETCH(QString, mac);
        QFETCH(bool, windows);
        QFETCH(QStringList, enabled);
        const std::vector<RowMenuEntry> entries = row_menu_entries(ip, mac, windows);
        QStringList got;
        for (const RowMenuEntry& entry : entries) {
            if (entry.enabled) {
                got << entry.object_name;
            }
        }
        got.sort();
        enabled.sort();
        QCOMPARE(got, enabled);
        QCOMPARE(entries.size(), std::size_t(8));
    }

    void targetless_tools() {
        QCOMPARE(plan_text(quick_tftpd64_plan()), u"tool tftpd64 [] => Tftpd64 indítva"_s);
        QCOMPARE(plan_text(quick_tcpview_plan()), u"tool tcpview [] => TCPView indítva"_s);
    }

    void nmap_sweep_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("prefix");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<bool>("nmap_set");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("host bits cleared")
            << u"10.66.66.1"_s << 24 << true << true
            << u"console C:\\Nmap\\nmap.exe [-sn|10.66.66.0/24] => Nmap sweep: 10.66.66.0/24"_s;
        QTest::newRow("prefix 26")
            << u" 192.168.50.77 "_s << 26 << false << true
            << u"program C:\\Nmap\\nmap.exe [-sn|192.168.50.64/26] => Nmap sweep: 192.168.50.64/26"_s;
        QTest::newRow("host field abc")
            << u"abc"_s << 24 << true << true << u"error: Érvénytelen IPv4 cím: abc"_s;
        QTest::newRow("nmap missing") << u"10.66.66.1"_s << 24 << true << false
                                      << u"error: Nmap nincs beállítva az Eszközkönyvtárban."_s;
    }

    void nmap_sweep() {
        QFETCH(QString, host);
        QFETCH(int, prefix);
        QFETCH(bool, windows);
        QFETCH(bool, nmap_set);
        QFETCH(QString, outcome);
        const std::optional<QString> nmap = nmap_set ? std::optional(NMAP) : std::nullopt;
        QCOMPARE(outcome_text(
                     [&] { return as_step(quick_nmap_sweep_plan(nmap, host, prefix, windows)); }),
                 outcome);
    }

    void capture_device_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("device"); // empty: none
        const QString listing =
            u"1. \\Device\\NPF_{AAAA} (Ethernet 2)\r\n"
            "2. \\Device\\NPF_{BBBB} (Ethernet)\r\n"
            "3. \\Device\\NPF_Loopback (Adapter for loopback traffic capture)\r\n"
            "4. etwdump (Event Tracing for Windows (ETW) reader)\r\n"
            "5. ciscodump\r\n"_s;
        QTest::newRow("exact name wins over one listed earlier")
            << listing << u"Ethernet"_s << u"\\Device\\NPF_{BBBB}"_s;
        QTest::newRow("exact name ignores case")
            << listing << u"ethernet"_s << u"\\Device\\NPF_{BBBB}"_s;
        QTest::newRow("exact second one")
            << listing << u"Ethernet 2"_s << u"\\Device\\NPF_{AAAA}"_s;
        // A name that only contains the alias may be another adapter, the uplink among them:
        // "Local Area Connection" must never capture on "Local Area Connection 2".
        QTest::newRow("no device for a part of a name") << listing << u"loopback"_s << QString();
        QTest::newRow("no device for the start of another adapter's name")
            << listing << u"Ether"_s << QString();
        QTest::newRow("non-ASCII name, the exact one")
            << u"1. \\Device\\NPF_{EEEE} (以太网 2)\n2. \\Device\\NPF_{FFFF} (以太网)"_s
            << u"以太网"_s << u"\\Device\\NPF_{FFFF}"_s;
        QTest::newRow("parentheses inside the name")
            << listing << u"Event Tracing for Windows (ETW) reader"_s << u"etwdump"_s;
        QTest::newRow("line without parentheses never counts")
            << listing << u"ciscodump"_s << QString();
        QTest::newRow("no match") << listing << u"Wi-Fi"_s << QString();
        QTest::newRow("no alias") << listing << QString() << QString();
        QTest::newRow("chosen line without a dot gives nothing")
            << u"\\Device\\NPF_{BBBB} (Ethernet)\n2. \\Device\\NPF_{CCCC} (Ethernet 3)"_s
            << u"Ethernet"_s << QString();
        QTest::newRow("empty output") << QString() << u"Ethernet"_s << QString();
        QTest::newRow("localized name with parentheses")
            << u"1. \\Device\\NPF_{DDDD} (LAN (Port 1))"_s << u"LAN (Port 1)"_s
            << u"\\Device\\NPF_{DDDD}"_s;
    }

    void capture_device() {
        QFETCH(QString, output);
        QFETCH(QString, alias);
        QFETCH(QString, device);
        QCOMPARE(capture_device_for_alias(output, alias).value_or(QString()), device);
    }

    void tshark_lookup_only_on_windows_with_an_adapter() {
        QCOMPARE(tshark_for_capture_lookup(u"C:/Program Files/Wireshark/Wireshark.exe"_s,
                                           u"Ethernet"_s, true),
                 std::optional(u"C:/Program Files/Wireshark/tshark.exe"_s));
        QCOMPARE(tshark_for_capture_lookup(u"C:/Wireshark/Wireshark.exe"_s, QString(), true),
                 std::nullopt);
        QCOMPARE(tshark_for_capture_lookup(u"/usr/bin/wireshark"_s, u"eth0"_s, false),
                 std::nullopt);
    }

    void capture_filter_data() {
        QTest::addColumn<QList<int>>("ports");
        QTest::addColumn<QString>("filter");
        QTest::newRow("custom preset")
            << QList<int>{22, 80, 443}
            << u"host 10.66.66.101 or (port 22 or port 80 or port 443)"_s;
        QTest::newRow("recovery ports sorted")
            << QList<int>{67, 68, 69, 80, 443, 22, 23}
            << u"host 10.66.66.101 or (port 22 or port 23 or port 67 or port 68 or port 69 or "
               "port 80 or port 443)"_s;
        QTest::newRow("duplicate and oversized")
            << QList<int>{80, 80, 70000, 65535}
            << u"host 10.66.66.101 or (port 80 or port 65535)"_s;
        QTest::newRow("zero and negative dropped")
            << QList<int>{0, -22, 1} << u"host 10.66.66.101 or (port 1)"_s;
        QTest::newRow("nothing left") << QList<int>{0, 65536} << u"host 10.66.66.101"_s;
        QTest::newRow("no ports") << QList<int>{} << u"host 10.66.66.101"_s;
    }

    void capture_filter() {
        QFETCH(QList<int>, ports);
        QFETCH(QString, filter);
        QCOMPARE(workflow_capture_filter(u"10.66.66.101"_s, ports), filter);
    }

    void wireshark_data() {
        QTest::addColumn<bool>("wireshark_set");
        QTest::addColumn<QString>("device"); // empty: none found
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("outcome");
        const QString no_wireshark = u"error: Wireshark nincs beállítva az Eszközkönyvtárban."_s;
        QTest::newRow("device: capture at once")
            << true << u"\\Device\\NPF_{B}"_s << QString()
            << u"program C:\\WS\\Wireshark.exe [-i|\\Device\\NPF_{B}|-k] => Wireshark indítva (adapter: Ethernet)"_s;
        QTest::newRow("no device: plain tool start")
            << true << QString() << QString() << u"tool wireshark [] => Wireshark indítva"_s;
        QTest::newRow("not set up") << false << QString() << QString() << no_wireshark;
        QTest::newRow("filter with device")
            << true << u"\\Device\\NPF_{B}"_s << u"10.88.88.100"_s
            << u"program C:\\WS\\Wireshark.exe [-i|\\Device\\NPF_{B}|-k|-f|host 10.88.88.100 or "
               "(port 22 or port 80)] => Wireshark indítva preset szűrővel: 10.88.88.100  "
               "[host 10.88.88.100 or (port 22 or port 80)]"_s;
        QTest::newRow("filter without device")
            << true << QString() << u"10.88.88.100"_s
            << u"program C:\\WS\\Wireshark.exe [-k|-f|host 10.88.88.100 or (port 22 or port 80)] "
               "=> Wireshark indítva preset szűrővel: 10.88.88.100  [host 10.88.88.100 or "
               "(port 22 or port 80)]"_s;
        QTest::newRow("filter not set up")
            << false << QString() << u"10.88.88.100"_s << no_wireshark;
        QTest::newRow("filter refuses a hostile target")
            << true << QString() << u"1.2.3.4 or port 1"_s
            << u"error: Érvénytelen cél IP: 1.2.3.4 or port 1"_s;
    }

    void wireshark() {
        QFETCH(bool, wireshark_set);
        QFETCH(QString, device);
        QFETCH(QString, target);
        QFETCH(QString, outcome);
        const std::optional<QString> path =
            wireshark_set ? std::optional(u"C:\\WS\\Wireshark.exe"_s) : std::nullopt;
        const std::optional<QString> found =
            device.isEmpty() ? std::nullopt : std::optional(device);
        const QString alias = u"Ethernet"_s;
        QCOMPARE(outcome_text([&] {
                     return as_step(
                         quick_wireshark_target_filter_plan(path, found, alias, target, {80, 22}));
                 }),
                 outcome);
        if (target.isEmpty()) {
            // An empty target is exactly the plain Wireshark start.
            QCOMPARE(
                outcome_text([&] { return as_step(quick_wireshark_plan(path, found, alias)); }),
                outcome);
        }
    }
};

QTEST_GUILESS_MAIN(TestQuickActions)
#include "test_quick_actions.moc"
