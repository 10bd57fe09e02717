#include "base/error.h"
#include "fakes/fake_windows_host.h"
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

    void interface_alias_is_a_wildcard_pattern_data() {
        QTest::addColumn<QString>("alias_literal");
        QTest::addColumn<int>("exit_code");
        QTest::addColumn<QString>("changed"); // the adapters whose DHCP was turned on
        QTest::newRow("brackets are a set")
            << QStringLiteral("'LAN [lab]'") << 0 << QStringLiteral("LAN l");
        QTest::newRow("star matches several")
            << QStringLiteral("'lan*'") << 0 << QStringLiteral("LAN [lab],LAN l");
        QTest::newRow("backtick escapes")
            << QStringLiteral("'LAN `[lab`]'") << 0 << QStringLiteral("LAN [lab]");
        QTest::newRow("no match") << QStringLiteral("'LAN [xyz]'") << 1 << QString();
        QTest::newRow("unclosed bracket") << QStringLiteral("'LAN [lab'") << 1 << QString();
    }

    void interface_alias_is_a_wildcard_pattern() {
        QFETCH(QString, alias_literal);
        QFETCH(int, exit_code);
        QFETCH(QString, changed);
        FakeWindowsHost host;
        host.add_adapter(
            {.alias = QStringLiteral("LAN [lab]"), .index = 3, .dhcp = QStringLiteral("Disabled")});
        host.add_adapter(
            {.alias = QStringLiteral("LAN l"), .index = 4, .dhcp = QStringLiteral("Disabled")});
        const RunResult result = host.run_powershell(
            QStringLiteral("Set-NetIPInterface -InterfaceAlias %1 -AddressFamily IPv4 -Dhcp "
                           "Enabled -ErrorAction Stop | Out-Null")
                .arg(alias_literal));
        QCOMPARE(result.exit_code, exit_code);
        QStringList enabled;
        for (const QString& alias : {QStringLiteral("LAN [lab]"), QStringLiteral("LAN l")}) {
            if (host.adapter(alias).dhcp == QStringLiteral("Enabled")) {
                enabled << alias;
            }
        }
        QCOMPARE(enabled.join(QLatin1Char(',')), changed);
    }

    void adapters_are_found_by_exact_name_and_addressed_by_index() {
        FakeWindowsHost host;
        host.add_adapter({.alias = QStringLiteral("LAN l"), .index = 4});
        host.add_adapter({.alias = QStringLiteral("LAN [lab]"), .index = 3});
        const QString lookup = QStringLiteral(
            "$adapter = Get-NetAdapter | Where-Object { $_.Name -eq '%1' } | Select-Object "
            "-First 1\n"
            "if (-not $adapter) { [Console]::Error.WriteLine('nincs'); exit 1 }\n"
            "New-NetIPAddress -InterfaceIndex $adapter.ifIndex -IPAddress '10.66.66.1' "
            "-PrefixLength 24 -ErrorAction Stop | Out-Null\n"
            "'OK'");
        host.adapter(QStringLiteral("LAN [lab]")).dhcp = QStringLiteral("Disabled");
        const RunResult found = host.run_powershell(lookup.arg(QStringLiteral("lan [LAB]")));
        QCOMPARE(found.exit_code, 0);
        QCOMPARE(found.out, QStringLiteral("OK"));
        QCOMPARE(host.adapter(QStringLiteral("LAN [lab]")).addresses.size(), size_t(1));
        QVERIFY(host.adapter(QStringLiteral("LAN l")).addresses.empty());

        const RunResult missing = host.run_powershell(lookup.arg(QStringLiteral("LAN ?")));
        QCOMPARE(missing.exit_code, 1);
        QCOMPARE(missing.out, QString());
        QCOMPARE(missing.err, QStringLiteral("nincs"));
        QVERIFY(host.adapter(QStringLiteral("LAN l")).addresses.empty());
    }

    void interface_numbers_stay_unique() {
        FakeWindowsHost host;
        host.add_adapter({.alias = QStringLiteral("A"), .index = 7});
        host.add_adapter({.alias = QStringLiteral("B"), .index = 2});
        QCOMPARE(host.add_adapter({.alias = QStringLiteral("C"), .index = 7}).index, 8);
        QCOMPARE(host.add_adapter({.alias = QStringLiteral("D"), .index = 5}).index, 5);
    }

    void servers_set_by_hand_live_in_the_registry() {
        FakeWindowsHost host;
        host.add_adapter({.alias = QStringLiteral("LAN"),
                          .dns = {QStringLiteral("192.168.1.1")},
                          .static_dns = {QStringLiteral("1.1.1.1"), QStringLiteral("9.9.9.9")}});
        const QString read = QStringLiteral(
            "$adapter = Get-NetAdapter | Where-Object { $_.Name -eq 'LAN' } | Select-Object "
            "-First 1\n"
            "$nameServer = Get-ItemProperty -LiteralPath ('HKLM:\\SYSTEM\\CurrentControlSet\\"
            "Services\\Tcpip\\Parameters\\Interfaces\\' + $adapter.InterfaceGuid) -Name "
            "NameServer -ErrorAction SilentlyContinue | Select-Object -ExpandProperty NameServer\n"
            "$nameServer -split '[,\\s]+' | Where-Object { $_ }");
        QCOMPARE(host.run_powershell(read).out, QStringLiteral("1.1.1.1\n9.9.9.9"));
        const QString reset = QStringLiteral(
            "$adapter = Get-NetAdapter | Where-Object { $_.Name -eq 'LAN' } | Select-Object "
            "-First 1\n"
            "Set-DnsClientServerAddress -InterfaceIndex $adapter.ifIndex -ResetServerAddresses "
            "-ErrorAction SilentlyContinue | Out-Null");
        QCOMPARE(host.run_powershell(reset).exit_code, 0);
        QVERIFY(host.adapter(QStringLiteral("LAN")).static_dns.isEmpty());
        QVERIFY(host.adapter(QStringLiteral("LAN")).dns.isEmpty());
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
