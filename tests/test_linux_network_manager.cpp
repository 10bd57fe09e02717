// The Linux adapter control over iproute2, against the real shapes of `ip -j` output captured on
// a Linux machine (tests/fixtures/ip_*.json), and the choice of implementation by platform.
#include "base/error.h"
#include "fakes/fake_runner.h"
#include "fakes/fake_windows_host.h"
#include "fakes/test_environment.h"
#include "model/adapter_link.h"
#include "model/admin_rights.h"
#include "model/iproute.h"
#include "services/linux_network_manager.h"
#include "services/platform_services.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::FakeRunner;
using korvane::testing::FakeWindowsHost;
using korvane::testing::read_bytes;
using korvane::testing::write_bytes;

namespace {

QString fixture(const QString& name) {
    return QString::fromUtf8(read_bytes(QStringLiteral(KORVANE_FIXTURES_DIR "/") + name)).trimmed();
}

// Runs the action and gives the message of the Error it threw. The text for "no error" equals none
// of the expected messages, so a missing failure shows up plainly in the comparison. Exceptions of
// other types pass through.
QString error_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.message();
    }
    return u"<no error>"_s;
}

// Lets QCOMPARE print both sides as text. The order of the keys therefore counts as part of the
// expected result.
std::string dump(const Json& value) {
    return value.dump();
}

// A machine answering `ip` and `nmcli` runs from a table of argument lines; anything else is an
// unknown command for ip (exit 1) and a missing program for nmcli, as on a machine without
// NetworkManager.
struct LinuxHost {
    LinuxHost()
        : runner(std::make_shared<Platform>(Platform{.windows = false})) {
        // The handler captures this, so a LinuxHost has to stay where it was built; a copy would
        // go on answering from the first object's table.
        runner.handler = [this](const RunRequest& request) {
            // The first argument is the program's name, so the table's keys are whole command
            // lines such as "ip -j -4 addr show dev kvh0". One differing space or word misses the
            // entry.
            const QString line = request.args.join(u' ');
            if (const auto answer = answers.constFind(line); answer != answers.cend()) {
                return *answer;
            }
            // A program that is not installed shows up as an exception, not as an exit code. Tests
            // that leave nmcli out of the table therefore cover a machine without it.
            if (request.args.value(0) == u"nmcli") {
                throw RunNotStarted(u"nmcli: nem található"_s);
            }
            return RunResult{1, QString(), u"Command \"%1\" is unknown"_s.arg(line)};
        };
    }

    // The commands in the order they were asked for, including those that failed, so the tests can
    // check the sequence and also that nothing ran.
    QStringList lines() const {
        QStringList all;
        for (const RunRequest& request : runner.requests) {
            all << request.args.join(u' ');
        }
        return all;
    }

    FakeRunner runner;
    QMap<QString, RunResult> answers;
};

// The prepared answers spell this name out, so changing it here alone would make their command
// lines miss.
const QString LAB_IF = u"kvh0"_s;

// Prepares the two reads behind get_ipv4_state. Both ask for JSON and IPv4 only, and for this one
// interface.
void answer_state(LinuxHost& host, const QString& addr_fixture, const QString& route_fixture) {
    host.answers[u"ip -j -4 addr show dev kvh0"_s] = {0, fixture(addr_fixture), {}};
    host.answers[u"ip -j -4 route show dev kvh0"_s] = {0, fixture(route_fixture), {}};
}

// Lets the four changes of set_static_ip succeed with an empty result. A command missing here
// would get exit code 1 from the handler and end the change with an error.
void answer_changes(LinuxHost& host) {
    for (const QString& line :
         {u"ip -4 addr flush dev kvh0"_s, u"ip -4 route flush dev kvh0"_s,
          u"ip link set dev kvh0 up"_s, u"ip -4 addr add 10.66.66.1/24 broadcast + dev kvh0"_s}) {
        host.answers[line] = {};
    }
}

// The order is part of the expectation: old addresses and routes go first, then the link is
// switched on, and the new address comes last. With "broadcast +" ip works out the broadcast
// address from the prefix.
const QStringList STATIC_LINES = {u"ip -4 addr flush dev kvh0"_s, u"ip -4 route flush dev kvh0"_s,
                                  u"ip link set dev kvh0 up"_s,
                                  u"ip -4 addr add 10.66.66.1/24 broadcast + dev kvh0"_s};

} // namespace

class TestLinuxNetworkManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // --- adapter list -------------------------------------------------------------------------

    void list_adapters_maps_links_onto_the_windows_keys() {
        QTemporaryDir sysfs;
        // Only eth0 gets a speed file, in megabits as the kernel writes it, so its 1000 has to be
        // shown as "1 Gbps".
        write_bytes(sysfs.filePath(u"eth0/speed"_s), "1000\n");
#ifdef Q_OS_WIN
        const std::string eth0_description = "Ethernet"; // a Windows build reads no symlinks
#else
        // The driver is the name of the folder the device's driver link points to.
        QDir().mkpath(sysfs.filePath(u"drivers/virtio_net"_s));
        QDir().mkpath(sysfs.filePath(u"eth0/device"_s));
        QVERIFY(QFile::link(sysfs.filePath(u"drivers/virtio_net"_s),
                            sysfs.filePath(u"eth0/device/driver"_s)));
        const std::string eth0_description = "Ethernet (virtio_net)";
#endif
        LinuxHost host;
        host.answers[u"ip -j -d link show"_s] = {0, fixture(u"ip_link.json"_s), {}};

        const std::vector<AdapterListEntry> adapters =
            LinuxNetworkManager(host.runner, sysfs.path()).list_adapters();

        QCOMPARE(host.lines(), QStringList{u"ip -j -d link show"_s});
        QCOMPARE(adapters.size(), size_t(3)); // loopback is no adapter
        // This adapter has no folder in the temporary sysfs, so its speed is an empty text rather
        // than an error. The hardware address is expected in capitals with dashes, the way Windows
        // writes it.
        QCOMPARE(dump(adapters[0].to_json()),
                 std::string(R"j({"Name":"ifb0","InterfaceDescription":"Ethernet (ifb)",)j"
                             R"("Status":"Disabled","MacAddress":"AE-42-A1-B9-09-BC",)"
                             R"("InterfaceIndex":2,"LinkSpeed":""})"));
        QCOMPARE(dump(adapters[2].to_json()),
                 R"({"Name":"eth0","InterfaceDescription":")" + eth0_description +
                     R"(","Status":"Up","MacAddress":"02-FC-00-00-00-01",)"
                     R"("InterfaceIndex":4,"LinkSpeed":"1 Gbps"})");
    }

    // Pairs each captured link with the status word it should map to and with the label the card
    // then shows, so the two steps are checked against each other.
    void link_states_read_as_the_link_card_expects_data() {
        QTest::addColumn<QString>("fixture_name");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("card");
        QTest::newRow("carrier") << "ip_link.json"
                                 << "Up"
                                 << "Kapcsolat OK";
        QTest::newRow("no carrier") << "ip_link_no_carrier.json"
                                    << "Disconnected"
                                    << "Nincs kábel / nincs link";
        QTest::newRow("switched off") << "ip_link_admin_down.json"
                                      << "Disabled"
                                      << "Adapter letiltva";
    }

    void link_states_read_as_the_link_card_expects() {
        QFETCH(QString, fixture_name);
        QFETCH(QString, status);
        QFETCH(QString, card);
        // The link under test is the last one in its fixture.
        const IpLink link = parse_ip_links(fixture(fixture_name)).back();
        QCOMPARE(link_status(link), status);
        // Built with an empty description and speed: the label is meant to follow from the status
        // alone.
        const AdapterListEntry entry = adapter_list_entry(link, QString(), QString());
        QCOMPARE(adapter_link_info(&entry).label, card);
    }

    void a_link_without_operational_state_counts_by_its_carrier() {
        // A tunnel may report its state as UNKNOWN while it works, so the decision falls to the
        // flags. UP says that it is switched on, LOWER_UP that it has a carrier.
        IpLink link{
            .name = u"tun0"_s, .flags = {u"UP"_s, u"LOWER_UP"_s}, .operstate = u"UNKNOWN"_s};
        QCOMPARE(link_status(link), u"Up"_s);
        // Switched on but without a carrier, the same link has to read as disconnected, not as
        // disabled.
        link.flags = QStringList{u"UP"_s};
        QCOMPARE(link_status(link), u"Disconnected"_s);
    }

    void link_speeds_print_as_windows_does_data() {
        QTest::addColumn<qint64>("megabits");
        QTest::addColumn<QString>("text");
        // Linux may report -1 for a link whose speed it does not know; both that and 0 have to
        // give an empty text.
        QTest::newRow("unknown") << qint64(-1) << "";
        QTest::newRow("none") << qint64(0) << "";
        QTest::newRow("100M") << qint64(100) << "100 Mbps";
        QTest::newRow("1G") << qint64(1000) << "1 Gbps";
        // Speeds from 1000 on are divided by 1000, and a fraction is kept only where there is one:
        // 2500 gives "2.5", 10000 gives "10".
        QTest::newRow("2.5G") << qint64(2500) << "2.5 Gbps";
        QTest::newRow("10G") << qint64(10000) << "10 Gbps";
    }

    void link_speeds_print_as_windows_does() {
        QFETCH(qint64, megabits);
        QFETCH(QString, text);
        QCOMPARE(link_speed_text(megabits), text);
    }

    void unreadable_ip_output_is_an_error() {
        // Text that is no JSON and JSON that is no list are told apart. For the first only the
        // beginning of the message is compared.
        QVERIFY(error_of([] {
                    parse_ip_links(u"Error: garbage"_s);
                }).startsWith(u"Az ip kimenete nem olvasható"_s));
        QCOMPARE(error_of([] { parse_ip_routes(u"{}"_s); }), u"Az ip kimenete nem lista"_s);
    }

    // --- state --------------------------------------------------------------------------------

    void state_carries_addresses_routes_and_the_platform() {
        LinuxHost host;
        answer_state(host, u"ip_addr_dev.json"_s, u"ip_route_dev.json"_s);
        const AdapterState state = LinuxNetworkManager(host.runner).get_ipv4_state(LAB_IF);
        // The gateway is taken from the default route. Fields that ip did not report are left out
        // instead of being written empty, as the second address without a broadcast and the routes
        // without a metric show.
        QCOMPARE(
            dump(state.to_json()),
            std::string(
                R"({"alias":"kvh0","dhcp":"Disabled","gateway":"10.123.0.1","dns":[],)"
                R"("ips":[{"IPAddress":"10.123.0.2","PrefixLength":24,"Broadcast":"10.123.0.255"},)"
                R"({"IPAddress":"10.123.0.9","PrefixLength":24}],"platform":"Linux",)"
                R"("routes":[{"dst":"default","gateway":"10.123.0.1","metric":50},)"
                R"({"dst":"10.124.0.0/16","gateway":"10.123.0.1","protocol":"static"},)"
                R"({"dst":"10.125.0.0/16","scope":"link"}]})"));
        // A backup is stored as JSON and read back later, so a field lost on the way would be
        // missing from the restore.
        QCOMPARE(AdapterState::from_json(state.to_json()), state);
    }

    void an_address_with_a_lifetime_is_dhcp() {
        LinuxHost host;
        host.answers[u"ip -j -4 addr show dev kvh0"_s] = {0, fixture(u"ip_addr_dhcp.json"_s), {}};
        host.answers[u"ip -j -4 route show dev kvh0"_s] = {0, fixture(u"ip_route_dhcp.json"_s), {}};
        const AdapterState state = LinuxNetworkManager(host.runner).get_ipv4_state(LAB_IF);
        // The address output alone has to tell this, since the question is put to ip and not to a
        // DHCP client.
        QCOMPARE(state.dhcp, u"Enabled"_s);
        QCOMPARE(state.gateway, std::optional<QString>(u"192.168.50.1"_s));
        QCOMPARE(state.routes, (std::vector<AdapterRoute>{
                                   {u"default"_s, u"192.168.50.1"_s, 100, u"dhcp"_s, {}}}));
    }

    void the_lowest_metric_default_route_is_the_gateway() {
        const std::vector<IpRoute> routes{
            {u"default"_s, u"10.0.0.1"_s, u"a"_s, 100, {}, {}},
            {u"default"_s, u"10.0.0.2"_s, u"a"_s, 20, {}, {}},
            {u"default"_s, u"10.0.0.3"_s, u"b"_s, std::nullopt, {}, {}},
            {u"10.1.0.0/16"_s, u"10.0.0.4"_s, u"a"_s, 0, {}, {}}};
        QCOMPARE(lowest_metric_gateway(routes, u"a"_s), u"10.0.0.2"_s);
        // With no interface given, all are compared, and a route without a metric counts as the
        // lowest, ahead of 20.
        QCOMPARE(lowest_metric_gateway(routes), u"10.0.0.3"_s);
        // An interface without a default route gives an empty text, not an error.
        QCOMPARE(lowest_metric_gateway(routes, u"c"_s), QString());
    }

    void an_unknown_interface_names_the_adapter() {
        LinuxHost host;
        host.answers[u"ip -j -4 addr show dev nincs0"_s] = {1, QString(),
                                                            u"Device \"nincs0\" does not exist."_s};
        // The message of ip is replaced by one that names the adapter the user chose.
        QCOMPARE(error_of([&] { LinuxNetworkManager(host.runner).get_ipv4_state(u"nincs0"_s); }),
                 u"Adapter nem található: nincs0"_s);
    }

    // --- set static / restore -----------------------------------------------------------------

    void set_static_ip_clears_the_interface_and_sets_one_address() {
        LinuxHost host;
        answer_changes(host);
        LinuxNetworkManager(host.runner).set_static_ip(LAB_IF, u"10.66.66.1"_s, 24);
        // The question to nmcli comes first and fails here because the program is missing; the
        // change has to go on regardless.
        QCOMPARE(host.lines(),
                 QStringList{u"nmcli -g GENERAL.STATE device show kvh0"_s} + STATIC_LINES);
    }

    void set_static_ip_refuses_what_is_no_address() {
        LinuxHost host;
        // Put on a command line, "dev lo" would reach ip as keywords of its own. The address is
        // checked before anything runs, even before the question to nmcli.
        QCOMPARE(error_of([&] {
                     LinuxNetworkManager(host.runner).set_static_ip(LAB_IF, u"dev lo"_s, 24);
                 }),
                 u"Host IP beállítás sikertelen"_s);
        QVERIFY(host.runner.requests.empty());
    }

    void a_failed_change_reports_ips_error() {
        LinuxHost host;
        answer_changes(host);
        // Has to follow answer_changes, which stores a success under the same key.
        host.answers[u"ip -4 addr add 10.66.66.1/24 broadcast + dev kvh0"_s] = {
            2, QString(), u"RTNETLINK answers: Operation not permitted"_s};
        // The text ip wrote to its error output arrives unchanged, so the user sees the system's
        // own reason.
        QCOMPARE(error_of([&] {
                     LinuxNetworkManager(host.runner).set_static_ip(LAB_IF, u"10.66.66.1"_s, 24);
                 }),
                 u"RTNETLINK answers: Operation not permitted"_s);
    }

    void networkmanager_lets_go_for_the_lab_and_gets_the_interface_back_data() {
        QTest::addColumn<QString>("nm_state");
        QTest::addColumn<bool>("managed");
        QTest::newRow("connected") << "100 (connected)" << true;
        // A device without a cable is still managed: NetworkManager would configure it as soon as
        // the cable is plugged in, so it too has to be handed over.
        QTest::newRow("no cable") << "20 (unavailable)" << true;
        QTest::newRow("unmanaged") << "10 (unmanaged)" << false;
    }

    void networkmanager_lets_go_for_the_lab_and_gets_the_interface_back() {
        QFETCH(QString, nm_state);
        QFETCH(bool, managed);
        LinuxHost host;
        answer_state(host, u"ip_addr_dev.json"_s, u"ip_route_dev.json"_s);
        answer_changes(host);
        host.answers[u"nmcli -g GENERAL.STATE device show kvh0"_s] = {0, nm_state, {}};
        host.answers[u"nmcli device set kvh0 managed no"_s] = {};
        host.answers[u"nmcli device set kvh0 managed yes"_s] = {};
        const LinuxNetworkManager net(host.runner);

        const AdapterState before = net.get_ipv4_state(LAB_IF);
        QCOMPARE(before.nm_managed, managed);
        // The key is written only when it is true; a backup without it reads as an interface that
        // NetworkManager does not manage.
        QCOMPARE(before.to_json().contains("nm_managed"), managed);
        // Drops the reads made so far, so that the next comparison sees the commands of
        // set_static_ip alone.
        host.runner.requests.clear();
        net.set_static_ip(LAB_IF, u"10.66.66.1"_s, 24);
        // The handover belongs between the question and the first flush; otherwise NetworkManager
        // could react to the emptied interface and configure it again.
        const QStringList handover =
            managed ? QStringList{u"nmcli device set kvh0 managed no"_s} : QStringList{};
        QCOMPARE(host.lines(), QStringList{u"nmcli -g GENERAL.STATE device show kvh0"_s} +
                                   handover + STATIC_LINES);

        host.answers[u"ip -4 addr add 10.123.0.2/24 broadcast 10.123.0.255 dev kvh0"_s] = {};
        host.answers[u"ip -4 addr add 10.123.0.9/24 dev kvh0"_s] = {};
        host.answers[u"ip -4 route replace default via 10.123.0.1 dev kvh0 metric 50"_s] = {};
        host.answers[u"ip -4 route replace 10.124.0.0/16 via 10.123.0.1 dev kvh0 proto static"_s] =
            {};
        host.answers[u"ip -4 route replace 10.125.0.0/16 dev kvh0 scope link"_s] = {};
        host.runner.requests.clear();
        // Goes through JSON as a stored backup would, so the mark for NetworkManager has to
        // survive the round trip as well.
        net.restore_state(AdapterState::from_json(before.to_json()));
        const QStringList given_back =
            managed ? QStringList{u"nmcli device set kvh0 managed yes"_s} : QStringList{};
        QCOMPARE(host.lines(),
                 QStringList({u"ip -4 addr flush dev kvh0"_s, u"ip -4 route flush dev kvh0"_s,
                              u"ip -4 addr add 10.123.0.2/24 broadcast 10.123.0.255 dev kvh0"_s,
                              u"ip -4 addr add 10.123.0.9/24 dev kvh0"_s,
                              u"ip -4 route replace default via 10.123.0.1 dev kvh0 metric 50"_s,
                              u"ip -4 route replace 10.124.0.0/16 via 10.123.0.1 dev kvh0 proto "
                              u"static"_s,
                              u"ip -4 route replace 10.125.0.0/16 dev kvh0 scope link"_s}) +
                     given_back);
    }

    void a_refused_handover_stops_before_any_change() {
        LinuxHost host;
        host.answers[u"nmcli -g GENERAL.STATE device show kvh0"_s] = {0, u"100 (connected)"_s, {}};
        host.answers[u"nmcli device set kvh0 managed no"_s] = {1, QString(),
                                                               u"Error: not authorized"_s};
        QCOMPARE(error_of([&] {
                     LinuxNetworkManager(host.runner).set_static_ip(LAB_IF, u"10.66.66.1"_s, 24);
                 }),
                 u"Error: not authorized"_s);
        // The question and the refused handover are the only two runs: no flush followed, so the
        // interface keeps its addresses.
        QCOMPARE(host.lines().size(), 2);
    }

    // Covers a backup that holds a gateway but no list of routes. The default route is then built
    // from the gateway, without metric or protocol.
    void a_state_without_routes_gets_its_gateway_as_default_route() {
        LinuxHost host;
        host.answers[u"ip -4 addr flush dev kvh0"_s] = {};
        host.answers[u"ip -4 route flush dev kvh0"_s] = {};
        host.answers[u"ip -4 addr add 192.168.1.20/24 dev kvh0"_s] = {};
        host.answers[u"ip -4 route replace default via 192.168.1.1 dev kvh0"_s] = {};
        LinuxNetworkManager(host.runner)
            .restore_state(AdapterState::from_json(Json::parse(
                R"({"alias": "kvh0", "dhcp": "Disabled", "gateway": "192.168.1.1", "dns": [],
                    "ips": [{"IPAddress": "192.168.1.20", "PrefixLength": 24}],
                    "platform": "Linux"})")));
        QCOMPARE(host.lines().last(), u"ip -4 route replace default via 192.168.1.1 dev kvh0"_s);
    }

    // Each row hides words of the ip command line in one field. The expected problem names the
    // kind of field and its value; for a bad broadcast it names the address that it belongs to.
    void a_tampered_backup_changes_nothing_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("problem");
        QTest::newRow("route keyword as protocol")
            << R"({"alias":"kvh0","platform":"Linux","ips":[],
                  "routes":[{"dst":"default","gateway":"10.0.0.1","protocol":"static metric 1"}]})"
            << "protokoll: static metric 1";
        QTest::newRow("destination") << R"({"alias":"kvh0","platform":"Linux","ips":[],
                  "routes":[{"dst":"table local"}]})"
                                     << "cél: table local";
        QTest::newRow("address") << R"({"alias":"kvh0","platform":"Linux",
                  "ips":[{"IPAddress":"10.0.0.1","PrefixLength":24,"Broadcast":"+ dev lo"}]})"
                                 << "cím: 10.0.0.1/24";
    }

    void a_tampered_backup_changes_nothing() {
        QFETCH(QString, state);
        QFETCH(QString, problem);
        LinuxHost host;
        QCOMPARE(error_of([&] {
                     LinuxNetworkManager(host.runner)
                         .restore_state(AdapterState::from_json(Json::parse(state.toStdString())));
                 }),
                 u"A mentett állapot hibás (kvh0): "_s + problem);
        // The whole state has to be checked before the first flush, or a bad entry would leave the
        // interface cleared and only partly restored.
        QVERIFY(host.runner.requests.empty());
    }

    void a_backup_is_never_restored_on_the_other_system() {
        LinuxHost host;
        const AdapterState windows_backup = AdapterState::from_json(Json::parse(
            R"({"alias": "Ethernet 2", "dhcp": "Enabled", "gateway": null, "dns": [], "ips": []})"));
        // A state without a platform entry counts as one from Windows, so older backups of that
        // shape are refused here and not applied.
        QCOMPARE(windows_backup.platform, PLATFORM_WINDOWS);
        QCOMPARE(error_of([&] { LinuxNetworkManager(host.runner).restore_state(windows_backup); }),
                 u"Az adapter mentése Windows alatt készült, ezen a rendszeren nem állítható "
                 u"vissza: Ethernet 2"_s);
        QVERIFY(host.runner.requests.empty());

        // The other direction: the Windows manager has to refuse a Linux backup for an adapter
        // that it does know, before running any script.
        FakeWindowsHost windows;
        windows.add_adapter({.alias = u"eth0"_s});
        AdapterState linux_backup;
        linux_backup.alias = u"eth0"_s;
        linux_backup.platform = PLATFORM_LINUX;
        QCOMPARE(error_of([&] { NetworkManager(windows).restore_state(linux_backup); }),
                 u"Az adapter mentése Linux alatt készült, ezen a rendszeren nem állítható "
                 u"vissza: eth0"_s);
        QVERIFY(windows.scripts().isEmpty());
    }

    // --- other adapters -----------------------------------------------------------------------

    void ipv4_addresses_carry_their_interfaces_gateway() {
        LinuxHost host;
        host.answers[u"ip -j -4 addr show"_s] = {0, fixture(u"ip_addr.json"_s), {}};
        // The gateways come from a second command listing the default routes, and are then matched
        // to the addresses by interface.
        host.answers[u"ip -j -4 route show default"_s] = {
            0, fixture(u"ip_route_default.json"_s), {}};
        const std::vector<InterfaceAddressRow> rows =
            LinuxNetworkManager(host.runner).list_ipv4_addresses();
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].alias, u"lo"_s);
        // The loopback interface stays in this list, unlike in list_adapters, and gets an empty
        // gateway because no default route leads through it.
        QCOMPARE(rows[0].gateway, QString());
        QCOMPARE(rows[1].alias, u"eth0"_s);
        QCOMPARE(rows[1].ip, u"192.0.2.2"_s);
        QCOMPARE(rows[1].prefix, 24);
        QCOMPARE(rows[1].gateway, u"192.0.2.1"_s);
    }

    // --- administrator ------------------------------------------------------------------------

    void network_admin_is_root_or_the_capability_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("allowed");
        // The Uid line lists the real, effective, saved and filesystem ids. The second one is 0
        // here, which is enough even with no capabilities at all.
        QTest::newRow("root") << "Name:\tkorvane\nUid:\t1000\t0\t0\t0\nCapEff:\t0000000000000000\n"
                              << true;
        // The mask is hexadecimal: 1000 is bit 12, the number of CAP_NET_ADMIN. The next row sets
        // bit 10 instead and has to be refused.
        QTest::newRow("CAP_NET_ADMIN")
            << "Uid:\t1000\t1000\t1000\t1000\nCapEff:\t0000000000001000\n"
            << true;
        QTest::newRow("other capabilities")
            << "Uid:\t1000\t1000\t1000\t1000\nCapEff:\t0000000000000400\n"
            << false;
        // A real id of 0 gives no rights while the effective one is 1000, so only the second
        // number may be consulted.
        QTest::newRow("real root only") << "Uid:\t0\t1000\t1000\t1000\nCapEff:\t0\n" << false;
        QTest::newRow("unreadable") << "garbage" << false;
    }

    void network_admin_is_root_or_the_capability() {
        QFETCH(QString, status);
        QFETCH(bool, allowed);
        QCOMPARE(status_allows_network_admin(status), allowed);
    }

    void is_admin_reads_the_process_status() {
        QTemporaryDir folder;
        const QString status = folder.filePath(u"status"_s);
        write_bytes(status, "Uid:\t1000\t1000\t1000\t1000\nCapEff:\t0000000000001000\n");
        LinuxHost host;
        QVERIFY(LinuxNetworkManager(host.runner, QString(), status).is_admin().is_admin);
        // A status file that cannot be read is answered with no rights and a reason in error;
        // nothing is thrown, so the caller can show the text.
        const AdminCheck missing =
            LinuxNetworkManager(host.runner, QString(), folder.filePath(u"nincs"_s)).is_admin();
        QVERIFY(!missing.is_admin);
        QVERIFY(missing.error.startsWith(u"Nem olvasható: "_s));
    }

    void the_rights_hint_names_each_systems_way() {
        QCOMPARE(admin_required_text(true), u"Indítsd a programot rendszergazdaként."_s);
        QCOMPARE(admin_required_text(false), u"Indítsd a programot root jogosultsággal (sudo)."_s);
    }

    // --- choice by platform -------------------------------------------------------------------

    void the_platform_chooses_the_implementation() {
        // Both managers get the same runner, whose own platform is Windows. The choice therefore
        // has to follow the Platform passed to the factory and not the runner's.
        FakeRunner runner(std::make_shared<Platform>(Platform{.windows = true}));
        const auto windows = make_network_manager(Platform{.windows = true}, runner);
        const auto on_linux = make_network_manager(Platform{.windows = false}, runner);
        // The cast gives null for any other type, so these checks fail if the factory swaps the
        // two implementations.
        QVERIFY(dynamic_cast<const NetworkManager*>(windows.get()));
        QVERIFY(dynamic_cast<const LinuxNetworkManager*>(on_linux.get()));
        QTemporaryDir runtime;
        QCOMPARE(
            make_dhcp_backend(Platform{.windows = true}, u"x"_s, runtime.path())->display_name(),
            u"Open DHCP Server"_s);
        QCOMPARE(
            make_dhcp_backend(Platform{.windows = false}, u"x"_s, runtime.path())->display_name(),
            u"dnsmasq"_s);
    }
};

QTEST_GUILESS_MAIN(TestLinuxNetworkManager)
#include "test_linux_network_manager.moc"
