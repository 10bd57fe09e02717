#include "base/error.h"
#include "fakes/fake_runner.h"
#include "fakes/fake_windows_host.h"
#include "services/network_manager.h"

#include <QTest>
#include <functional>

using namespace korvane;
using korvane::testing::FakeRunner;
using korvane::testing::FakeWindowsHost;
using korvane::testing::SimulatedAdapter;

namespace {

// The message of the Error `action` throws, or "<no error>".
QString error_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

SimulatedAdapter ethernet() {
    return {.alias = QStringLiteral("Ethernet"),
            .mac = QStringLiteral("A0-B1-C2-D3-E4-F5"),
            .index = 12,
            .dhcp = QStringLiteral("Disabled"),
            .addresses = {{QStringLiteral("192.168.1.20"), 24}, {QStringLiteral("10.20.0.5"), 16}},
            .default_routes = {{QStringLiteral("192.168.1.254"), 50},
                               {QStringLiteral("192.168.1.1"), 10}},
            .dns = {QStringLiteral("192.168.1.1"), QStringLiteral("8.8.8.8")},
            .static_dns = {QStringLiteral("192.168.1.1"), QStringLiteral("8.8.8.8")}};
}

const QString OBRIEN = QStringLiteral("O'Brien hálózat");
const QString OBRIEN_LITERAL = QStringLiteral("'O''Brien hálózat'");

// Every adapter script opens by finding the adapter by its exact name and ends at once without
// one; the cmdlets then address it by index.
QString lookup_of(const QString& alias_literal) {
    const QString escaped = alias_literal.mid(1, alias_literal.size() - 2);
    return QStringLiteral("$adapter = Get-NetAdapter | Where-Object { $_.Name -eq ") +
           alias_literal +
           QStringLiteral(" } | Select-Object -First 1\n"
                          "if (-not $adapter) { [Console]::Error.WriteLine('Adapter nem "
                          "található: ") +
           escaped + QStringLiteral("'); exit 1 }\n");
}

const QString ON_ADAPTER = QStringLiteral("-InterfaceIndex $adapter.ifIndex");

AdapterState state_of(const char* json) {
    return AdapterState::from_json(Json::parse(json));
}

} // namespace

class TestNetworkManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // --- is_admin -----------------------------------------------------------------------------

    void is_admin_sends_the_principal_check() {
        FakeWindowsHost host;
        const AdminCheck check = NetworkManager(host).is_admin();
        QVERIFY(check.is_admin);
        QCOMPARE(check.error, QString());
        QCOMPARE(host.scripts(),
                 QStringList{QStringLiteral(
                     "$identity = [Security.Principal.WindowsIdentity]::GetCurrent()\n"
                     "$principal = New-Object Security.Principal.WindowsPrincipal($identity)\n"
                     "if ($principal.IsInRole([Security.Principal.WindowsBuiltInRole]::"
                     "Administrator)) { 'true' } else { 'false' }")});
        QCOMPARE(host.requests.front().timeout_s, 15);
    }

    void is_admin_reports_why_it_says_no_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("error");
        QTest::newRow("not elevated") << "not elevated" << QString();
        QTest::newRow("check failed") << "check failed" << QStringLiteral("Hozzáférés megtagadva");
        QTest::newRow("off Windows") << "off Windows" << POWERSHELL_ONLY_ON_WINDOWS;
        QTest::newRow("time-out") << "time-out" << QStringLiteral("Időtúllépés (15 mp): ");
    }

    void is_admin_reports_why_it_says_no() {
        QFETCH(QString, situation);
        QFETCH(QString, error);
        auto platform = std::make_shared<Platform>();
        platform->windows = situation != QStringLiteral("off Windows");
        FakeWindowsHost host(platform);
        if (situation == QStringLiteral("not elevated")) {
            host.set_admin(false);
        } else if (situation == QStringLiteral("check failed")) {
            host.fail_next(QStringLiteral("New-Object"), error);
        } else if (situation == QStringLiteral("time-out")) {
            host.time_out_next();
        }
        const AdminCheck check = NetworkManager(host).is_admin();
        QVERIFY(!check.is_admin);
        QVERIFY2(check.error.startsWith(error) && check.error.isEmpty() == error.isEmpty(),
                 qPrintable(check.error));
    }

    void is_admin_falls_back_to_the_output_when_stderr_is_empty() {
        FakeRunner runner(FakeWindowsHost::windows_platform());
        runner.queued.push_back({1, QStringLiteral("Nem futtatható"), QString()});
        QCOMPARE(NetworkManager(runner).is_admin().error, QStringLiteral("Nem futtatható"));
        runner.queued.push_back({0, QStringLiteral("True"), QString()});
        QVERIFY(NetworkManager(runner).is_admin().is_admin);
    }

    // --- list_adapters ------------------------------------------------------------------------

    void list_adapters_sorts_by_index_with_the_keys_windows_uses() {
        FakeWindowsHost host;
        host.add_adapter(ethernet());
        host.add_adapter({.alias = QStringLiteral("Wi-Fi & Bluetooth"),
                          .description = QStringLiteral("Intel(R) Wi-Fi 6 AX201 160MHz"),
                          .status = QStringLiteral("Disconnected"),
                          .mac = QString(),
                          .index = 3,
                          .link_speed = QStringLiteral("0 bps")});
        const std::vector<AdapterListEntry> adapters = NetworkManager(host).list_adapters();
        QCOMPARE(adapters.size(), size_t(2));
        QVERIFY(adapters[0].to_json() == Json::parse(R"({"Name": "Wi-Fi & Bluetooth",
            "InterfaceDescription": "Intel(R) Wi-Fi 6 AX201 160MHz", "Status": "Disconnected",
            "MacAddress": null, "InterfaceIndex": 3, "LinkSpeed": "0 bps"})"));
        QVERIFY(adapters[1].to_json() == Json::parse(R"({"Name": "Ethernet",
            "InterfaceDescription": "Intel(R) Ethernet Connection I219-V", "Status": "Up",
            "MacAddress": "A0-B1-C2-D3-E4-F5", "InterfaceIndex": 12, "LinkSpeed": "1 Gbps"})"));
        QCOMPARE(host.scripts(),
                 QStringList{QStringLiteral(
                     "Get-NetAdapter | Sort-Object InterfaceIndex | Select-Object Name, "
                     "InterfaceDescription, Status, MacAddress, InterfaceIndex, LinkSpeed | "
                     "ConvertTo-Json -Depth 3")});
        QCOMPARE(host.requests.front().timeout_s, 20);
    }

    void list_adapters_gives_a_list_of_one_for_a_single_adapter() {
        FakeWindowsHost host;
        host.add_adapter({.alias = QStringLiteral("Helyi kapcsolat – ő"), .index = 7});
        const std::vector<AdapterListEntry> adapters = NetworkManager(host).list_adapters();
        QCOMPARE(adapters.size(), size_t(1));
        QCOMPARE(adapters[0].name, QStringLiteral("Helyi kapcsolat – ő"));
    }

    void list_adapters_raises_without_adapters_or_on_failure_data() {
        QTest::addColumn<QString>("stderr_text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no adapters") << QString() << "Nem sikerült lekérni az adaptereket";
        QTest::newRow("cmdlet failed") << "Get-NetAdapter : Invalid class"
                                       << "Get-NetAdapter : "
                                          "Invalid class";
    }

    void list_adapters_raises_without_adapters_or_on_failure() {
        QFETCH(QString, stderr_text);
        QFETCH(QString, expected);
        FakeWindowsHost host;
        if (!stderr_text.isEmpty()) {
            host.add_adapter(ethernet());
            host.fail_next(QStringLiteral("Get-NetAdapter"), stderr_text);
        }
        QCOMPARE(error_of([&] { NetworkManager(host).list_adapters(); }), expected);
    }

    // --- get_ipv4_state -----------------------------------------------------------------------

    void get_ipv4_state_quotes_the_alias_and_returns_it_unchanged() {
        FakeWindowsHost host;
        SimulatedAdapter adapter = ethernet();
        adapter.alias = OBRIEN;
        host.add_adapter(adapter);
        const AdapterState state = NetworkManager(host).get_ipv4_state(OBRIEN);
        QCOMPARE(state.alias, OBRIEN);
        const QString on = ON_ADAPTER + QStringLiteral(" -AddressFamily IPv4");
        QCOMPARE(host.scripts(),
                 QStringList{
                     lookup_of(OBRIEN_LITERAL) + QStringLiteral("$ips = Get-NetIPAddress ") + on +
                     QStringLiteral(" -ErrorAction SilentlyContinue | Where-Object { "
                                    "$_.IPAddress -notlike '169.254.*' } | Select-Object "
                                    "IPAddress, PrefixLength\n"
                                    "$gateway = Get-NetRoute ") +
                     on +
                     QStringLiteral(" -DestinationPrefix '0.0.0.0/0' -ErrorAction "
                                    "SilentlyContinue | Sort-Object RouteMetric | Select-Object "
                                    "-First 1 -ExpandProperty NextHop\n"
                                    "$iface = Get-NetIPInterface ") +
                     on +
                     QStringLiteral(" -ErrorAction SilentlyContinue | Select-Object -First 1 "
                                    "Dhcp\n"
                                    "$dhcp = if ($iface) { $iface.Dhcp.ToString() } else { "
                                    "'Unknown' }\n"
                                    "$dns = Get-DnsClientServerAddress ") +
                     on +
                     QStringLiteral(" -ErrorAction SilentlyContinue | Select-Object -First 1 "
                                    "-ExpandProperty ServerAddresses\n"
                                    "$nameServer = Get-ItemProperty -LiteralPath "
                                    "('HKLM:\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\"
                                    "Parameters\\Interfaces\\' + $adapter.InterfaceGuid) -Name "
                                    "NameServer -ErrorAction SilentlyContinue | Select-Object "
                                    "-ExpandProperty NameServer\n"
                                    "$dnsStatic = $nameServer -split '[,\\s]+' | Where-Object "
                                    "{ $_ }\n"
                                    "[pscustomobject]@{ alias = ") +
                     OBRIEN_LITERAL +
                     QStringLiteral("; dhcp = $dhcp; gateway = $gateway; dns = $dns; "
                                    "dns_static = $dnsStatic; ips = $ips } | ConvertTo-Json "
                                    "-Depth 5")});
        QCOMPARE(host.requests.front().timeout_s, 30);
    }

    void get_ipv4_state_reads_addresses_gateway_and_dns() {
        FakeWindowsHost host;
        host.add_adapter(ethernet());
        const AdapterState state = NetworkManager(host).get_ipv4_state(QStringLiteral("Ethernet"));
        QVERIFY(state.to_json() == Json::parse(R"({"alias": "Ethernet", "dhcp": "Disabled",
            "gateway": "192.168.1.1", "dns": ["192.168.1.1", "8.8.8.8"],
            "dns_static": ["192.168.1.1", "8.8.8.8"],
            "ips": [{"IPAddress": "192.168.1.20", "PrefixLength": 24},
                    {"IPAddress": "10.20.0.5", "PrefixLength": 16}]})"));
    }

    void get_ipv4_state_normalises_single_and_missing_values() {
        FakeWindowsHost host;
        host.add_adapter({.alias = QStringLiteral("Ethernet 2"),
                          .addresses = {{QStringLiteral("169.254.12.7"), 16}},
                          .dns = {QStringLiteral("10.0.0.53")}});
        host.add_adapter({.alias = QStringLiteral("USB LAN"),
                          .addresses = {{QStringLiteral("10.66.66.1"), 24}}});
        const NetworkManager net(host);
        QVERIFY(net.get_ipv4_state(QStringLiteral("Ethernet 2")).to_json() ==
                Json::parse(R"({"alias": "Ethernet 2", "dhcp": "Enabled", "gateway": null,
                    "dns": ["10.0.0.53"], "ips": []})"));
        QVERIFY(net.get_ipv4_state(QStringLiteral("USB LAN")).to_json() ==
                Json::parse(R"({"alias": "USB LAN", "dhcp": "Enabled", "gateway": null,
                    "dns": [], "ips": [{"IPAddress": "10.66.66.1", "PrefixLength": 24}]})"));
        // An empty "Unknown" state would become the backup and restore nothing.
        QCOMPARE(error_of([&] { net.get_ipv4_state(QStringLiteral("Nincs ilyen")); }),
                 QStringLiteral("Adapter nem található: Nincs ilyen"));
    }

    // --- set_static_ip ------------------------------------------------------------------------

    void set_static_ip_replaces_the_configuration() {
        FakeWindowsHost host;
        SimulatedAdapter adapter = ethernet();
        adapter.alias = QStringLiteral("Vezetékes LAN");
        adapter.dhcp = QStringLiteral("Enabled");
        host.add_adapter(adapter);
        const NetworkManager net(host);
        net.set_static_ip(QStringLiteral("Vezetékes LAN"), QStringLiteral("10.66.66.1"), 24);
        const QString on = ON_ADAPTER;
        QCOMPARE(host.scripts(),
                 QStringList{lookup_of(QStringLiteral("'Vezetékes LAN'")) +
                             QStringLiteral("Set-NetIPInterface ") + on +
                             QStringLiteral(" -AddressFamily IPv4 -Dhcp Disabled -ErrorAction "
                                            "SilentlyContinue | Out-Null\n"
                                            "Get-NetIPAddress ") +
                             on +
                             QStringLiteral(" -AddressFamily IPv4 -ErrorAction SilentlyContinue | "
                                            "Remove-NetIPAddress -Confirm:$false -ErrorAction "
                                            "SilentlyContinue\n"
                                            "Get-NetRoute ") +
                             on +
                             QStringLiteral(" -AddressFamily IPv4 -DestinationPrefix '0.0.0.0/0' "
                                            "-ErrorAction SilentlyContinue | Remove-NetRoute "
                                            "-Confirm:$false -ErrorAction SilentlyContinue\n"
                                            "New-NetIPAddress ") +
                             on +
                             QStringLiteral(" -IPAddress '10.66.66.1' -PrefixLength 24 "
                                            "-ErrorAction Stop | Out-Null\n"
                                            "Set-DnsClientServerAddress ") +
                             on +
                             QStringLiteral(" -ResetServerAddresses -ErrorAction "
                                            "SilentlyContinue | Out-Null\n"
                                            "'OK'")});
        QCOMPARE(host.requests.front().timeout_s, 60);
        QVERIFY(net.get_ipv4_state(QStringLiteral("Vezetékes LAN")).to_json() ==
                Json::parse(R"({"alias": "Vezetékes LAN", "dhcp": "Disabled", "gateway": null,
                    "dns": [], "ips": [{"IPAddress": "10.66.66.1", "PrefixLength": 24}]})"));
    }

    void set_static_ip_reports_a_rejected_address() {
        FakeWindowsHost host;
        host.add_adapter(ethernet());
        host.fail_next(QStringLiteral("New-NetIPAddress"),
                       QStringLiteral("New-NetIPAddress : Access is denied."));
        const NetworkManager net(host);
        QCOMPARE(error_of([&] {
                     net.set_static_ip(QStringLiteral("Ethernet"), QStringLiteral("10.66.66.1"),
                                       24);
                 }),
                 QStringLiteral("New-NetIPAddress : Access is denied."));
        // The clean-up before the failing step has run.
        QVERIFY(host.adapter(QStringLiteral("Ethernet")).addresses.empty());
        QVERIFY(host.adapter(QStringLiteral("Ethernet")).default_routes.empty());
    }

    void a_time_out_propagates() {
        FakeWindowsHost host;
        host.add_adapter(ethernet());
        host.time_out_next();
        const QString error = error_of([&] {
            NetworkManager(host).set_static_ip(QStringLiteral("Ethernet"),
                                               QStringLiteral("10.66.66.1"), 24);
        });
        QVERIFY2(error.startsWith(QStringLiteral("Időtúllépés (60 mp): ")), qPrintable(error));
        QCOMPARE(host.adapter(QStringLiteral("Ethernet")).addresses.size(), size_t(2));
    }

    // --- restore_state ------------------------------------------------------------------------

    void restore_enabled_turns_dhcp_back_on_and_ignores_the_rest() {
        FakeWindowsHost host;
        host.add_adapter(ethernet());
        const NetworkManager net(host);
        net.restore_state(state_of(R"({"alias": "Ethernet", "dhcp": "Enabled",
            "gateway": "192.168.1.1", "dns": ["1.1.1.1"],
            "ips": [{"IPAddress": "192.168.1.20", "PrefixLength": 24}]})"));
        const QString on = ON_ADAPTER;
        const QString lookup = lookup_of(QStringLiteral("'Ethernet'"));
        QCOMPARE(host.scripts(),
                 QStringList({lookup + QStringLiteral("Get-NetIPAddress ") + on +
                                  QStringLiteral(" -AddressFamily IPv4 -ErrorAction "
                                                 "SilentlyContinue | Remove-NetIPAddress "
                                                 "-Confirm:$false -ErrorAction SilentlyContinue\n"
                                                 "Get-NetRoute ") +
                                  on +
                                  QStringLiteral(" -AddressFamily IPv4 -DestinationPrefix "
                                                 "'0.0.0.0/0' -ErrorAction SilentlyContinue | "
                                                 "Remove-NetRoute -Confirm:$false -ErrorAction "
                                                 "SilentlyContinue"),
                              lookup + QStringLiteral("Set-NetIPInterface ") + on +
                                  QStringLiteral(" -AddressFamily IPv4 -Dhcp Enabled -ErrorAction "
                                                 "Stop | Out-Null\n"
                                                 "Set-DnsClientServerAddress ") +
                                  on +
                                  QStringLiteral(" -ResetServerAddresses -ErrorAction "
                                                 "SilentlyContinue | Out-Null\n"
                                                 "'OK'")}));
        QVERIFY(net.get_ipv4_state(QStringLiteral("Ethernet")).to_json() ==
                Json::parse(R"({"alias": "Ethernet", "dhcp": "Enabled", "gateway": null,
                    "dns": [], "ips": []})"));
    }

    void restore_disabled_puts_back_what_set_static_ip_replaced() {
        FakeWindowsHost host;
        SimulatedAdapter adapter = ethernet();
        adapter.alias = OBRIEN;
        host.add_adapter(adapter);
        const NetworkManager net(host);
        const AdapterState backup = net.get_ipv4_state(OBRIEN);
        net.set_static_ip(OBRIEN, QStringLiteral("10.66.66.1"), 24);
        host.requests.clear();

        net.restore_state(backup);

        const QStringList scripts = host.scripts();
        QCOMPARE(scripts.size(), 4);
        QCOMPARE(scripts[1], lookup_of(OBRIEN_LITERAL) + QStringLiteral("New-NetIPAddress ") +
                                 ON_ADAPTER +
                                 QStringLiteral(" -IPAddress '192.168.1.20' -PrefixLength 24 "
                                                "-DefaultGateway '192.168.1.1' -ErrorAction Stop "
                                                "| Out-Null"));
        QCOMPARE(scripts[2], lookup_of(OBRIEN_LITERAL) + QStringLiteral("New-NetIPAddress ") +
                                 ON_ADAPTER +
                                 QStringLiteral(" -IPAddress '10.20.0.5' -PrefixLength 16 "
                                                "-ErrorAction Stop | Out-Null"));
        QCOMPARE(scripts[3], lookup_of(OBRIEN_LITERAL) +
                                 QStringLiteral("Set-DnsClientServerAddress ") + ON_ADAPTER +
                                 QStringLiteral(" -ServerAddresses @('192.168.1.1','8.8.8.8') "
                                                "-ErrorAction SilentlyContinue | Out-Null"));
        QCOMPARE(host.requests[3].timeout_s, 20);
        QCOMPARE(host.requests[1].timeout_s, 60);
        QVERIFY(net.get_ipv4_state(OBRIEN) == backup);
    }

    // A static backup put back onto an adapter that has DHCP on again (Windows refuses the
    // address while DHCP is on): DHCP goes off in the clean-up, then the addresses come back.
    void restore_of_a_static_backup_onto_a_dhcp_adapter_switches_dhcp_off_first() {
        FakeWindowsHost host;
        SimulatedAdapter adapter = ethernet();
        adapter.alias = OBRIEN;
        host.add_adapter(adapter);
        const NetworkManager net(host);
        const AdapterState backup = net.get_ipv4_state(OBRIEN);
        QCOMPARE(backup.dhcp, QStringLiteral("Disabled"));
        host.adapter(OBRIEN).dhcp = QStringLiteral("Enabled");
        host.adapter(OBRIEN).addresses.clear();
        host.requests.clear();

        net.restore_state(backup);

        QVERIFY(host.scripts().front().contains(QStringLiteral("-Dhcp Disabled")));
        QVERIFY(net.get_ipv4_state(OBRIEN) == backup);
    }

    void restore_sends_the_gateway_with_the_first_address_actually_sent() {
        FakeWindowsHost host;
        host.add_adapter({.alias = QStringLiteral("LAN"), .dhcp = QStringLiteral("Disabled")});
        NetworkManager(host).restore_state(state_of(R"({"alias": "LAN", "dhcp": "Disabled",
            "gateway": "10.0.0.1", "dns": [],
            "ips": [{"PrefixLength": 8}, {"IPAddress": "10.0.0.7"},
                    {"IPAddress": "10.0.0.8", "PrefixLength": 8}]})"));
        const QStringList scripts = host.scripts();
        QCOMPARE(scripts.size(), 4);
        const QString lookup = lookup_of(QStringLiteral("'LAN'"));
        QCOMPARE(scripts[1],
                 lookup + QStringLiteral("New-NetIPAddress -InterfaceIndex $adapter.ifIndex "
                                         "-IPAddress '10.0.0.7' -PrefixLength 24 -DefaultGateway "
                                         "'10.0.0.1' -ErrorAction Stop | Out-Null"));
        QVERIFY(!scripts[2].contains(QStringLiteral("DefaultGateway")));
        QCOMPARE(scripts[3], lookup + QStringLiteral("Set-DnsClientServerAddress -InterfaceIndex "
                                                     "$adapter.ifIndex -ResetServerAddresses "
                                                     "-ErrorAction SilentlyContinue | Out-Null"));
    }

    void restore_unknown_without_addresses_leaves_no_address_and_automatic_dns() {
        FakeWindowsHost host;
        host.add_adapter(ethernet());
        const NetworkManager net(host);
        net.restore_state(state_of(R"({"alias": "Ethernet", "dhcp": "Unknown", "gateway": null,
            "dns": [], "ips": []})"));
        QCOMPARE(host.scripts().size(), 2);
        const SimulatedAdapter& adapter = host.adapter(QStringLiteral("Ethernet"));
        QVERIFY(adapter.addresses.empty());
        QVERIFY(adapter.default_routes.empty());
        QVERIFY(adapter.dns.isEmpty());
        QCOMPARE(adapter.dhcp, QStringLiteral("Disabled"));
    }

    void restore_without_alias_sends_nothing() {
        FakeWindowsHost host;
        QCOMPARE(error_of([&] { NetworkManager(host).restore_state(state_of(R"({"dhcp": 1})")); }),
                 QStringLiteral("Nincs mentett alias"));
        QVERIFY(host.requests.empty());
    }

    void restore_stops_at_a_rejected_address() {
        FakeWindowsHost host;
        host.add_adapter({.alias = QStringLiteral("LAN"), .dhcp = QStringLiteral("Disabled")});
        const QString error = error_of([&] {
            NetworkManager(host).restore_state(state_of(R"({"alias": "LAN", "dhcp": "Disabled",
                "dns": ["1.1.1.1"], "ips": [{"IPAddress": "10.0.0.6", "PrefixLength": 8},
                {"IPAddress": "10.0.0.7", "PrefixLength": 40},
                {"IPAddress": "10.0.0.8", "PrefixLength": 8}]})"));
        });
        QVERIFY2(error.startsWith(QStringLiteral("New-NetIPAddress : Cannot validate argument on "
                                                 "parameter 'PrefixLength'")),
                 qPrintable(error));
        QCOMPARE(host.scripts().size(), 3); // clean-up, two addresses; no DNS run
        const SimulatedAdapter& adapter = host.adapter(QStringLiteral("LAN"));
        QCOMPARE(adapter.addresses.size(), size_t(1));
        QCOMPARE(adapter.addresses.front().ip, QStringLiteral("10.0.0.6"));
        QVERIFY(adapter.dns.isEmpty());
    }

    // --- adapters addressed by their exact name ----------------------------------------------

    void wildcard_characters_in_an_alias_address_exactly_that_adapter_data() {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("decoy"); // an adapter the alias matches as a wildcard
        QTest::newRow("brackets") << QStringLiteral("LAN [lab]") << QStringLiteral("LAN l");
        QTest::newRow("star") << QStringLiteral("Ethernet*") << QStringLiteral("Ethernet 2");
        QTest::newRow("question mark") << QStringLiteral("USB?") << QStringLiteral("USB1");
    }

    void wildcard_characters_in_an_alias_address_exactly_that_adapter() {
        QFETCH(QString, alias);
        QFETCH(QString, decoy);
        FakeWindowsHost host;
        host.add_adapter({.alias = decoy,
                          .index = 4,
                          .dhcp = QStringLiteral("Disabled"),
                          .addresses = {{QStringLiteral("10.9.9.9"), 24}},
                          .default_routes = {{QStringLiteral("10.9.9.1"), 5}},
                          .dns = {QStringLiteral("10.9.9.1")},
                          .static_dns = {QStringLiteral("10.9.9.1")}});
        host.add_adapter({.alias = alias,
                          .index = 9,
                          .addresses = {{QStringLiteral("192.168.50.10"), 24}},
                          .default_routes = {{QStringLiteral("192.168.50.1"), 25}},
                          .dns = {QStringLiteral("192.168.50.1")}});
        const NetworkManager net(host);
        const AdapterState decoy_before = net.get_ipv4_state(decoy);

        const AdapterState backup = net.get_ipv4_state(alias);
        QCOMPARE(backup.alias, alias);
        QCOMPARE(backup.dhcp, QStringLiteral("Enabled"));
        QCOMPARE(backup.gateway, std::optional<QString>(QStringLiteral("192.168.50.1")));
        QCOMPARE(backup.dns, QStringList{QStringLiteral("192.168.50.1")});
        QVERIFY(backup.ips == (std::vector<AdapterAddress>{{QStringLiteral("192.168.50.10"), 24}}));

        net.set_static_ip(alias, QStringLiteral("10.66.66.1"), 24);
        const SimulatedAdapter& lab = host.adapter(alias);
        QCOMPARE(lab.dhcp, QStringLiteral("Disabled"));
        QCOMPARE(lab.addresses.size(), size_t(1));
        QCOMPARE(lab.addresses.front().ip, QStringLiteral("10.66.66.1"));
        QVERIFY(lab.default_routes.empty());

        net.restore_state(backup);
        QCOMPARE(net.get_ipv4_state(alias).dhcp, QStringLiteral("Enabled"));
        QVERIFY(net.get_ipv4_state(decoy) == decoy_before);
    }

    void operations_on_a_missing_adapter_name_it_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("state") << "state";
        QTest::newRow("static") << "static";
        QTest::newRow("restore dhcp") << "restore dhcp";
        QTest::newRow("restore static") << "restore static";
    }

    void operations_on_a_missing_adapter_name_it() {
        QFETCH(QString, operation);
        FakeWindowsHost host;
        // Matched as a pattern, "LAN [lab]" would mean this one.
        host.add_adapter({.alias = QStringLiteral("LAN l"), .dhcp = QStringLiteral("Disabled")});
        const NetworkManager net(host);
        const QString alias = QStringLiteral("LAN [lab]");
        const std::map<QString, std::function<void()>> operations{
            {QStringLiteral("state"),
             [&] {
                 net.get_ipv4_state(alias);
             }},
            {QStringLiteral("static"),
             [&] {
                 net.set_static_ip(alias, QStringLiteral("10.66.66.1"), 24);
             }},
            {QStringLiteral("restore dhcp"),
             [&] {
                 net.restore_state(state_of(R"({"alias": "LAN [lab]", "dhcp": "Enabled"})"));
             }},
            {QStringLiteral("restore static"),
             [&] {
                 net.restore_state(state_of(R"({"alias": "LAN [lab]", "dhcp": "Disabled",
                     "ips": [{"IPAddress": "10.0.0.6", "PrefixLength": 8}]})"));
             }},
        };
        QCOMPARE(error_of(operations.at(operation)),
                 QStringLiteral("Adapter nem található: LAN [lab]"));
        QCOMPARE(host.adapter(QStringLiteral("LAN l")).addresses.size(), size_t(0));
        QCOMPARE(host.adapter(QStringLiteral("LAN l")).dhcp, QStringLiteral("Disabled"));
    }

    // --- DNS servers set by hand on a DHCP adapter --------------------------------------------

    void dhcp_restore_gives_back_the_dns_servers_set_by_hand_data() {
        QTest::addColumn<QStringList>("by_hand");
        QTest::newRow("one") << QStringList{QStringLiteral("1.1.1.1")};
        QTest::newRow("two") << QStringList{QStringLiteral("1.1.1.1"), QStringLiteral("9.9.9.9")};
    }

    void dhcp_restore_gives_back_the_dns_servers_set_by_hand() {
        QFETCH(QStringList, by_hand);
        FakeWindowsHost host;
        host.add_adapter({.alias = QStringLiteral("Ethernet 2"),
                          .addresses = {{QStringLiteral("192.168.1.33"), 24}},
                          .default_routes = {{QStringLiteral("192.168.1.1"), 25}},
                          .dns = by_hand,
                          .static_dns = by_hand});
        const NetworkManager net(host);
        const AdapterState backup = net.get_ipv4_state(QStringLiteral("Ethernet 2"));
        QCOMPARE(backup.dns_static, by_hand);
        QVERIFY(backup.to_json()["dns_static"] == backup.to_json()["dns"]);
        net.set_static_ip(QStringLiteral("Ethernet 2"), QStringLiteral("10.66.66.1"), 24);
        host.requests.clear();

        net.restore_state(backup);

        const SimulatedAdapter& adapter = host.adapter(QStringLiteral("Ethernet 2"));
        QCOMPARE(adapter.dhcp, QStringLiteral("Enabled"));
        QCOMPARE(adapter.dns, by_hand);
        QCOMPARE(adapter.static_dns, by_hand);
        QStringList literals;
        for (const QString& server : by_hand) {
            literals << QLatin1Char('\'') + server + QLatin1Char('\'');
        }
        QCOMPARE(host.scripts().size(), 2);
        QCOMPARE(host.scripts()[1],
                 lookup_of(QStringLiteral("'Ethernet 2'")) +
                     QStringLiteral("Set-NetIPInterface -InterfaceIndex $adapter.ifIndex "
                                    "-AddressFamily IPv4 -Dhcp Enabled -ErrorAction Stop | "
                                    "Out-Null\n"
                                    "Set-DnsClientServerAddress -InterfaceIndex $adapter.ifIndex "
                                    "-ServerAddresses @(%1) -ErrorAction SilentlyContinue | "
                                    "Out-Null\n'OK'")
                         .arg(literals.join(QLatin1Char(','))));
    }

    void dhcp_restore_without_servers_set_by_hand_resets_dns_data() {
        QTest::addColumn<QByteArray>("backup");
        QTest::newRow("DHCP-given servers only")
            << QByteArray(R"({"alias": "Ethernet 2", "dhcp": "Enabled", "gateway": null,
                "dns": ["192.168.1.1"], "dns_static": [], "ips": []})");
        QTest::newRow("backup written before the key existed")
            << QByteArray(R"({"alias": "Ethernet 2", "dhcp": "Enabled", "gateway": null,
                "dns": ["1.1.1.1"], "ips": []})");
    }

    void dhcp_restore_without_servers_set_by_hand_resets_dns() {
        QFETCH(QByteArray, backup);
        FakeWindowsHost host;
        host.add_adapter({.alias = QStringLiteral("Ethernet 2"),
                          .dhcp = QStringLiteral("Disabled"),
                          .addresses = {{QStringLiteral("10.66.66.1"), 24}},
                          .dns = {QStringLiteral("10.66.66.1")},
                          .static_dns = {QStringLiteral("10.66.66.1")}});
        const NetworkManager net(host);
        net.restore_state(state_of(backup.constData()));
        const SimulatedAdapter& adapter = host.adapter(QStringLiteral("Ethernet 2"));
        QCOMPARE(adapter.dhcp, QStringLiteral("Enabled"));
        QVERIFY(adapter.dns.isEmpty());
        QVERIFY(adapter.static_dns.isEmpty());
        QVERIFY(host.scripts().back().contains(QStringLiteral("-ResetServerAddresses")));
    }

    void a_dhcp_adapter_without_servers_set_by_hand_keeps_the_backup_format() {
        FakeWindowsHost host;
        host.add_adapter({.alias = QStringLiteral("Ethernet 2"),
                          .addresses = {{QStringLiteral("192.168.1.33"), 24}},
                          .dns = {QStringLiteral("192.168.1.1")}});
        QCOMPARE(
            QString::fromStdString(
                NetworkManager(host).get_ipv4_state(QStringLiteral("Ethernet 2")).to_json().dump()),
            QStringLiteral(R"({"alias":"Ethernet 2","dhcp":"Enabled","gateway":null,)"
                           R"("dns":["192.168.1.1"],"ips":[{"IPAddress":"192.168.1.33",)"
                           R"("PrefixLength":24}]})"));
    }

    // --- error texts --------------------------------------------------------------------------

    void errors_carry_stderr_then_output_then_a_fixed_text_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<QString>("expected");
        QTest::newRow("list, stderr") << "list"
                                      << "x"
                                      << "hiba"
                                      << "hiba";
        QTest::newRow("list, empty") << "list"
                                     << "x"
                                     << ""
                                     << "Nem sikerült lekérni az adaptereket";
        QTest::newRow("state, stderr") << "state"
                                       << ""
                                       << "hiba"
                                       << "hiba";
        QTest::newRow("state, empty") << "state"
                                      << "{}"
                                      << ""
                                      << "Nem sikerült lekérni az adapter állapotát";
        QTest::newRow("static, stderr") << "static"
                                        << "kimenet"
                                        << "hiba"
                                        << "hiba";
        QTest::newRow("static, output") << "static"
                                        << "kimenet"
                                        << ""
                                        << "kimenet";
        QTest::newRow("static, empty") << "static"
                                       << ""
                                       << ""
                                       << "Host IP beállítás sikertelen";
        QTest::newRow("dhcp, output") << "dhcp"
                                      << "kimenet"
                                      << ""
                                      << "kimenet";
        QTest::newRow("dhcp, empty") << "dhcp"
                                     << ""
                                     << ""
                                     << "DHCP visszaállítás hiba";
        QTest::newRow("address, empty") << "address"
                                        << ""
                                        << ""
                                        << "IP visszaállítás hiba: 10.0.0.6";
        QTest::newRow("addresses, stderr") << "addresses"
                                           << ""
                                           << "hiba"
                                           << "hiba";
        QTest::newRow("addresses, empty") << "addresses"
                                          << ""
                                          << ""
                                          << "Nem sikerült lekérni az IPv4 címeket";
    }

    void errors_carry_stderr_then_output_then_a_fixed_text() {
        QFETCH(QString, operation);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(QString, expected);
        FakeRunner runner(FakeWindowsHost::windows_platform());
        const NetworkManager net(runner);
        const RunResult failure{1, out, err};
        const std::map<QString, std::function<void()>> operations{
            {QStringLiteral("list"),
             [&] {
                 net.list_adapters();
             }},
            {QStringLiteral("state"),
             [&] {
                 net.get_ipv4_state(QStringLiteral("LAN"));
             }},
            {QStringLiteral("static"),
             [&] {
                 net.set_static_ip(QStringLiteral("LAN"), QStringLiteral("10.0.0.1"), 8);
             }},
            {QStringLiteral("dhcp"),
             [&] {
                 runner.queued.push_back({}); // clean-up
                 net.restore_state(state_of(R"({"alias": "LAN", "dhcp": "Enabled"})"));
             }},
            {QStringLiteral("address"),
             [&] {
                 runner.queued.push_back({}); // clean-up
                 net.restore_state(state_of(R"({"alias": "LAN", "dhcp": "Disabled",
                     "ips": [{"IPAddress": "10.0.0.6", "PrefixLength": 8}]})"));
             }},
            {QStringLiteral("addresses"),
             [&] {
                 net.list_ipv4_addresses();
             }},
        };
        runner.handler = [&](const RunRequest&) {
            return failure;
        };
        QCOMPARE(error_of(operations.at(operation)), expected);
    }

    void empty_output_is_a_failure_for_the_list_and_the_state() {
        FakeRunner runner(FakeWindowsHost::windows_platform());
        const NetworkManager net(runner);
        QCOMPARE(error_of([&] { net.list_adapters(); }),
                 QStringLiteral("Nem sikerült lekérni az adaptereket"));
        QCOMPARE(error_of([&] { net.get_ipv4_state(QStringLiteral("LAN")); }),
                 QStringLiteral("Nem sikerült lekérni az adapter állapotát"));
        QVERIFY(net.list_ipv4_addresses().empty());
    }

    void output_that_is_not_json_raises_the_parser_error() {
        FakeRunner runner(FakeWindowsHost::windows_platform());
        runner.handler = [](const RunRequest&) {
            return RunResult{0, QStringLiteral("Get-NetAdapter : nem JSON"), QString()};
        };
        const NetworkManager net(runner);
        for (const auto& action : std::vector<std::function<void()>>{
                 [&] { net.list_adapters(); }, [&] { net.get_ipv4_state(QStringLiteral("LAN")); },
                 [&] {
                     net.list_ipv4_addresses();
                 }}) {
            const QString error = error_of(action);
            QVERIFY2(error.contains(QStringLiteral("parse error")), qPrintable(error));
        }
    }

    void the_clean_up_result_of_a_restore_is_ignored() {
        FakeRunner runner(FakeWindowsHost::windows_platform());
        runner.queued.push_back({1, QString(), QStringLiteral("clean-up failed")});
        NetworkManager(runner).restore_state(state_of(R"({"alias": "LAN"})"));
        QCOMPARE(runner.powershell_scripts().size(), 2);
    }

    void off_windows_the_operations_raise_the_runner_text() {
        auto platform = std::make_shared<Platform>();
        platform->windows = false;
        FakeWindowsHost host(platform);
        host.add_adapter(ethernet());
        const NetworkManager net(host);
        QCOMPARE(error_of([&] { net.list_adapters(); }), POWERSHELL_ONLY_ON_WINDOWS);
        QCOMPARE(error_of([&] { net.get_ipv4_state(QStringLiteral("Ethernet")); }),
                 POWERSHELL_ONLY_ON_WINDOWS);
        QVERIFY(host.requests.empty());
    }

    // --- AdapterState as the backup file ------------------------------------------------------

    void adapter_state_round_trips_the_backup_file_data() {
        QTest::addColumn<QByteArray>("document");
        // moc cannot read an apostrophe inside a raw string literal.
        QTest::newRow("static") << QByteArray("{\n"
                                              "  \"alias\": \"O'Brien hálózat\",\n"
                                              "  \"dhcp\": \"Disabled\",\n"
                                              "  \"gateway\": \"192.168.1.1\",\n"
                                              "  \"dns\": [\n"
                                              "    \"192.168.1.1\",\n"
                                              "    \"8.8.8.8\"\n"
                                              "  ],\n"
                                              "  \"ips\": [\n"
                                              "    {\n"
                                              "      \"IPAddress\": \"192.168.1.20\",\n"
                                              "      \"PrefixLength\": 24\n"
                                              "    }\n"
                                              "  ]\n"
                                              "}");
        QTest::newRow("dhcp, servers set by hand") << QByteArray(R"({
  "alias": "Ethernet",
  "dhcp": "Enabled",
  "gateway": null,
  "dns": [
    "1.1.1.1"
  ],
  "dns_static": [
    "1.1.1.1"
  ],
  "ips": []
})");
        QTest::newRow("dhcp") << QByteArray(R"({
  "alias": "Ethernet",
  "dhcp": "Enabled",
  "gateway": null,
  "dns": [],
  "ips": []
})");
    }

    void adapter_state_round_trips_the_backup_file() {
        QFETCH(QByteArray, document);
        const AdapterState state = AdapterState::from_json(parse_document(document.toStdString()));
        QCOMPARE(QByteArray::fromStdString(dump_document(state.to_json())), document);
    }

    void adapter_state_reads_wrong_types_as_defaults() {
        const AdapterState state = state_of(R"({"alias": 5, "dhcp": [], "gateway": 7,
            "dns": "1.1.1.1", "ips": {"IPAddress": "10.0.0.1", "PrefixLength": "16"}})");
        QVERIFY(state.to_json() == Json::parse(R"({"alias": "", "dhcp": "Unknown",
            "gateway": null, "dns": ["1.1.1.1"],
            "ips": [{"IPAddress": "10.0.0.1", "PrefixLength": 24}]})"));
        QCOMPARE(state_of(R"({"ips": [{"IPAddress": "10.0.0.1", "PrefixLength": 16.0}]})")
                     .ips.front()
                     .prefix_length,
                 16);
        QVERIFY(state_of("[1, 2]") == AdapterState());
    }

    // --- list_ipv4_addresses ------------------------------------------------------------------

    void list_ipv4_addresses_joins_each_address_with_its_gateway() {
        FakeWindowsHost host;
        host.add_adapter(ethernet());
        host.add_adapter({.alias = QStringLiteral("Wi-Fi"),
                          .index = 4,
                          .addresses = {{QStringLiteral("169.254.3.3"), 16},
                                        {QStringLiteral("172.20.1.9"), 20}}});
        host.add_adapter({.alias = QStringLiteral("APIPA"),
                          .index = 9,
                          .addresses = {{QStringLiteral("169.254.9.9"), 16}}});
        const std::vector<InterfaceAddressRow> rows = NetworkManager(host).list_ipv4_addresses();
        QCOMPARE(rows.size(), size_t(3));
        const auto expect = [&](size_t i, const char* alias, const char* ip, int prefix,
                                const char* gateway) {
            QCOMPARE(rows[i].alias, QString::fromUtf8(alias));
            QCOMPARE(rows[i].ip, QString::fromUtf8(ip));
            QCOMPARE(rows[i].prefix, prefix);
            QCOMPARE(rows[i].gateway, QString::fromUtf8(gateway));
        };
        expect(0, "Ethernet", "192.168.1.20", 24, "192.168.1.1");
        expect(1, "Ethernet", "10.20.0.5", 16, "192.168.1.1");
        expect(2, "Wi-Fi", "172.20.1.9", 20, "");
        QCOMPARE(host.scripts(),
                 QStringList{QStringLiteral(
                     "$routes = Get-NetRoute -AddressFamily IPv4 -DestinationPrefix '0.0.0.0/0' "
                     "-ErrorAction SilentlyContinue | Sort-Object RouteMetric\n"
                     "Get-NetIPAddress -AddressFamily IPv4 -ErrorAction SilentlyContinue | "
                     "Where-Object { $_.IPAddress -notlike '169.254.*' } | ForEach-Object { "
                     "$index = $_.InterfaceIndex; [pscustomobject]@{ InterfaceAlias = "
                     "$_.InterfaceAlias; IPAddress = $_.IPAddress; PrefixLength = "
                     "$_.PrefixLength; Gateway = ($routes | Where-Object { $_.InterfaceIndex -eq "
                     "$index } | Select-Object -First 1 -ExpandProperty NextHop) } } | "
                     "ConvertTo-Json -Depth 3")});
        QCOMPARE(host.requests.front().timeout_s, 20);
    }

    void list_ipv4_addresses_reads_one_or_no_address() {
        FakeWindowsHost host;
        const NetworkManager net(host);
        QVERIFY(net.list_ipv4_addresses().empty());
        host.add_adapter({.alias = QStringLiteral("Ethernet – ő"),
                          .addresses = {{QStringLiteral("10.66.0.5"), 16}},
                          .default_routes = {{QStringLiteral("10.66.0.1"), 0}}});
        const std::vector<InterfaceAddressRow> rows = net.list_ipv4_addresses();
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].alias, QStringLiteral("Ethernet – ő"));
        QCOMPARE(rows[0].ip, QStringLiteral("10.66.0.5"));
        QCOMPARE(rows[0].prefix, 16);
        QCOMPARE(rows[0].gateway, QStringLiteral("10.66.0.1"));
    }

    void list_ipv4_addresses_skips_rows_without_address_or_prefix() {
        FakeRunner runner(FakeWindowsHost::windows_platform());
        runner.queued.push_back({0, QStringLiteral(R"([{"InterfaceAlias": "A", "IPAddress": null},
            {"InterfaceAlias": "B", "IPAddress": "10.1.1.1"},
            {"InterfaceAlias": "C", "IPAddress": "10.2.2.2", "PrefixLength": 24.0,
             "Gateway": null}])"),
                                 QString()});
        const std::vector<InterfaceAddressRow> rows = NetworkManager(runner).list_ipv4_addresses();
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].alias, QStringLiteral("C"));
        QCOMPARE(rows[0].prefix, 24);
        QCOMPARE(rows[0].gateway, QString());
    }
};

QTEST_GUILESS_MAIN(TestNetworkManager)
#include "test_network_manager.moc"
