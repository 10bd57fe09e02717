#include "fakes/fake_windows_host.h"
#include "base/error.h"
#include "services/network_manager.h"

#include <QTest>

using namespace korvane;
using korvane::testing::FakeWindowsHost;
using korvane::testing::powershell_json;

namespace {

const QString LIST_ADAPTERS =
    QStringLiteral("Get-NetAdapter | Sort-Object InterfaceIndex | Select-Object Name, "
                   "InterfaceDescription, Status, MacAddress, InterfaceIndex, LinkSpeed | "
                   "ConvertTo-Json -Depth 3");

} // namespace

// The simulated host is what every adapter test relies on, so its PowerShell quirks are pinned
// here on their own.
class TestFakeWindowsHost : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void json_is_laid_out_like_windows_powershell() {
        Json value = Json::object();
        value["alias"] = "Kati & Ödön <LAN>";
        value["dhcp"] = "Disabled";
        value["gateway"] = nullptr;
        value["dns"] = Json::array({"10.0.0.1", "10.0.0.2"});
        value["ips"] = Json{{"IPAddress", "10.0.0.5"}, {"PrefixLength", 8}};
        value["none"] = Json::array();
        QCOMPARE(powershell_json(value),
                 QStringLiteral("{\n"
                                "    \"alias\":  \"Kati \\u0026 Ödön \\u003cLAN\\u003e\",\n"
                                "    \"dhcp\":  \"Disabled\",\n"
                                "    \"gateway\":  null,\n"
                                "    \"dns\":  [\n"
                                "                \"10.0.0.1\",\n"
                                "                \"10.0.0.2\"\n"
                                "            ],\n"
                                "    \"ips\":  {\n"
                                "                \"IPAddress\":  \"10.0.0.5\",\n"
                                "                \"PrefixLength\":  8\n"
                                "            },\n"
                                "    \"none\":  [\n"
                                "\n"
                                "             ]\n"
                                "}"));
    }

    void one_result_is_a_bare_object_and_none_prints_nothing() {
        FakeWindowsHost host;
        RunResult result = host.run_powershell(LIST_ADAPTERS);
        QCOMPARE(result.exit_code, 0);
        QCOMPARE(result.out, QString());
        host.add_adapter({.alias = QStringLiteral("Ethernet")});
        result = host.run_powershell(LIST_ADAPTERS);
        QVERIFY2(result.out.startsWith(QStringLiteral("{\n    \"Name\":  \"Ethernet\",")),
                 qPrintable(result.out));
        host.add_adapter({.alias = QStringLiteral("Wi-Fi"), .index = 2});
        QVERIFY(host.run_powershell(LIST_ADAPTERS).out.startsWith(QStringLiteral("[\n    {")));
    }

    void unknown_statements_fail_loudly_data() {
        QTest::addColumn<QString>("script");
        QTest::newRow("other cmdlet") << QStringLiteral("Get-NetAdapter | Format-Table");
        QTest::newRow("default depth")
            << QString(LIST_ADAPTERS).replace(QStringLiteral(" -Depth 3"), QString());
        QTest::newRow("unquoted alias")
            << QStringLiteral("Set-DnsClientServerAddress -InterfaceAlias LAN "
                              "-ResetServerAddresses -ErrorAction SilentlyContinue | Out-Null");
    }

    void unknown_statements_fail_loudly() {
        QFETCH(QString, script);
        FakeWindowsHost host;
        host.add_adapter({.alias = QStringLiteral("LAN")});
        const RunResult result = host.run_powershell(QStringLiteral("'OK'\n") + script);
        QCOMPARE(result.exit_code, 1);
        QCOMPARE(result.out, QStringLiteral("OK"));
        QCOMPARE(result.err, QStringLiteral("FakeWindowsHost: unknown statement: ") + script);
    }

    void a_failure_under_silently_continue_only_empties_that_step() {
        FakeWindowsHost host;
        host.add_adapter(
            {.alias = QStringLiteral("LAN"), .default_routes = {{QStringLiteral("10.0.0.1"), 1}}});
        host.fail_next(QStringLiteral("get-netroute"), QStringLiteral("Get-NetRoute : hiba"));
        const NetworkManager net(host);
        QCOMPARE(net.get_ipv4_state(QStringLiteral("LAN")).gateway, std::optional<QString>());
        QCOMPARE(net.get_ipv4_state(QStringLiteral("LAN")).gateway,
                 std::optional<QString>(QStringLiteral("10.0.0.1")));
    }

    void aliases_with_typographic_quotes_are_read_back_and_match_without_case() {
        FakeWindowsHost host;
        host.add_adapter(
            {.alias = QStringLiteral("Kati\u2019s LAN"), .dhcp = QStringLiteral("Disabled")});
        const NetworkManager net(host);
        net.set_static_ip(QStringLiteral("KATI\u2019S lan"), QStringLiteral("10.66.66.1"), 24);
        QVERIFY(host.scripts().front().contains(QStringLiteral("'KATI\u2019\u2019S lan'")));
        QCOMPARE(host.adapter(QStringLiteral("Kati\u2019s LAN")).addresses.size(), size_t(1));
        QCOMPARE(net.get_ipv4_state(QStringLiteral("Kati\u2019s LAN")).alias,
                 QStringLiteral("Kati\u2019s LAN"));
    }

    void a_time_out_is_thrown_once_and_recorded() {
        FakeWindowsHost host;
        host.time_out_next();
        QVERIFY_THROWS_EXCEPTION(Error, host.run_powershell(LIST_ADAPTERS, 20));
        QCOMPARE(host.scripts(), QStringList{LIST_ADAPTERS});
        QCOMPARE(host.run_powershell(LIST_ADAPTERS).exit_code, 0);
    }

    void other_programs_go_to_the_optional_handler() {
        FakeWindowsHost host;
        const QStringList arp{QStringLiteral("arp"), QStringLiteral("-a")};
        QCOMPARE(host.run_subprocess(arp).exit_code, 1);
        host.other_runs = [](const RunRequest&) {
            return RunResult{0, QStringLiteral("Interface: 10.0.0.5 --- 0xc"), QString()};
        };
        QCOMPARE(host.run_subprocess(arp).out, QStringLiteral("Interface: 10.0.0.5 --- 0xc"));
        QCOMPARE(host.requests.size(), size_t(2));
        QVERIFY(host.scripts().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFakeWindowsHost)
#include "test_fake_windows_host.moc"
