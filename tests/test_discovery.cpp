#include "base/error.h"
#include "fakes/test_environment.h"
#include "model/discovery.h"
#include "services/discovery_commands.h"

#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;

namespace {

QString fixture(const QString& name) {
    return QString::fromUtf8(testing::read_bytes(QStringLiteral(KORVANE_FIXTURES_DIR "/") + name));
}

// "ip mac" per row, the shape the table shows.
QStringList ip_mac(const std::vector<DiscoveryRow>& rows) {
    QStringList lines;
    for (const DiscoveryRow& row : rows) {
        lines << row.ip + u' ' + row.mac;
    }
    return lines;
}

LabFormValues lab_form(const QString& host, int prefix, const QString& start, const QString& end) {
    LabFormValues form;
    form.host_ip = host;
    form.prefix = prefix;
    form.pool_start = start;
    form.pool_end = end;
    return form;
}

} // namespace

class TestDiscovery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void arp_output_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("network"); // empty: no discovery network
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("english, lab network")
            << u"arp_english.txt"_s << u"10.66.66.0/24"_s
            << QStringList{u"10.66.66.9 24-A1-60-AA-BB-CC"_s, u"10.66.66.101 B8-27-EB-12-34-56"_s};
        // Multicast groups are no devices, even without a network; neither are the duplicate of
        // the second section and the broadcast, all-zero and malformed MACs. Sorted by number,
        // not text.
        QTest::newRow("english, no network")
            << u"arp_english.txt"_s << QString()
            << QStringList{u"10.66.66.9 24-A1-60-AA-BB-CC"_s, u"10.66.66.101 B8-27-EB-12-34-56"_s,
                           u"192.168.1.1 74-83-C2-11-22-33"_s};
        QTest::newRow("french, multicast groups")
            << u"arp_french.txt"_s << QString()
            << QStringList{u"192.168.1.1 74-83-C2-11-22-33"_s, u"192.168.1.42 3C-52-A1-44-55-66"_s,
                           u"192.168.1.77 DC-A6-32-01-02-03"_s};
        QTest::newRow("hungarian, CR LF") << u"arp_hungarian.txt"_s << u"10.66.66.0/24"_s
                                          << QStringList{u"10.66.66.110 DC-A6-32-01-02-03"_s};
        QTest::newRow("hungarian, other interface's network")
            << u"arp_hungarian.txt"_s << u"172.16.0.0/16"_s
            << QStringList{u"172.16.5.1 3C-52-A1-44-55-66"_s};
        QTest::newRow("german, one entry twice")
            << u"arp_german.txt"_s << u"10.66.66.0/24"_s
            << QStringList{u"10.66.66.120 02-11-22-33-44-55"_s};
        QTest::newRow("network without entries")
            << u"arp_english.txt"_s << u"10.77.77.0/24"_s << QStringList{};
    }

    void arp_output() {
        QFETCH(QString, file);
        QFETCH(QString, network);
        QFETCH(QStringList, rows);
        const std::vector<DiscoveryRow> parsed =
            parse_windows_arp(fixture(file), parse_ipv4_network(network));
        QCOMPARE(ip_mac(parsed), rows);
        for (const DiscoveryRow& row : parsed) {
            QCOMPARE(row.source, u"ARP"_s);
            QVERIFY(row.hostname.isEmpty() && row.vendor.isEmpty() && row.last_seen.isEmpty());
        }
    }

    void arp_rows_read_output_and_error_as_separate_lines() {
        // The last output line must not run into the first error line.
        const RunResult run{0,
                            u"Interface: 10.66.66.1 --- 0x5\n  10.66.66.101  b8-27-eb-12-34-56"_s,
                            u"10.66.66.102  b8-27-eb-12-34-57  dynamic"_s};
        QCOMPARE(ip_mac(arp_rows(run, parse_ipv4_network(u"10.66.66.0/24"_s))),
                 (QStringList{u"10.66.66.101 B8-27-EB-12-34-56"_s,
                              u"10.66.66.102 B8-27-EB-12-34-57"_s}));
    }

    void stamped_rows_get_vendor_and_time() {
        std::vector<DiscoveryRow> rows = parse_windows_arp(fixture(u"arp_english.txt"_s), {});
        rows[1].vendor = u"Saját"_s;
        rows[1].mac = u" b8:27:eb:12:34:56 "_s;
        const std::vector<DiscoveryRow> stamped =
            stamp_discovery_rows(rows, u"2024-05-29 10:00:00"_s);
        QCOMPARE(stamped[0].vendor, u"Espressif"_s);
        QCOMPARE(stamped[1].vendor, u"Saját"_s);
        QCOMPARE(stamped[1].mac, u"B8-27-EB-12-34-56"_s);
        QCOMPARE(stamped[2].vendor, u"Ubiquiti"_s);
        for (const DiscoveryRow& row : stamped) {
            QCOMPARE(row.last_seen, u"2024-05-29 10:00:00"_s);
        }
        QCOMPARE(qs(discovery_row_to_json(stamped[0]).dump()),
                 uR"({"source":"ARP","hostname":"","ip":"10.66.66.9","mac":"24-A1-60-AA-BB-CC",)"
                 uR"("vendor":"Espressif","last_seen":"2024-05-29 10:00:00"})"_s);
    }

    void sweep_range_data() {
        QTest::addColumn<QString>("network");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("default pool")
            << u"10.66.66.0/24"_s << u"10.66.66.100"_s << u"10.66.66.150"_s << 51
            << u"10.66.66.100"_s << u"10.66.66.150"_s;
        QTest::newRow("/16 pool capped at 512")
            << u"10.0.0.0/16"_s << u"10.0.0.1"_s << u"10.0.9.255"_s << 512 << u"10.0.0.1"_s
            << u"10.0.2.0"_s;
        QTest::newRow("only addresses inside the network")
            << u"10.66.66.0/24"_s << u"10.66.65.250"_s << u"10.66.66.3"_s << 4 << u"10.66.66.0"_s
            << u"10.66.66.3"_s;
        QTest::newRow("top of the address space")
            << u"255.255.255.0/24"_s << u"255.255.255.250"_s << u"255.255.255.255"_s << 6
            << u"255.255.255.250"_s << u"255.255.255.255"_s;
        QTest::newRow("no network")
            << QString() << u"10.66.66.100"_s << u"10.66.66.150"_s << 0 << QString() << QString();
        QTest::newRow("pool text invalid") << u"10.66.66.0/24"_s << u"10.66.66.x"_s
                                           << u"10.66.66.150"_s << 0 << QString() << QString();
    }

    void sweep_range() {
        QFETCH(QString, network);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const QStringList range = discovery_sweep_range(parse_ipv4_network(network), start, end);
        QCOMPARE(range.size(), count);
        QCOMPARE(range.value(0), first);
        QCOMPARE(range.isEmpty() ? QString() : range.last(), last);
    }

    void plan_takes_the_network_only_from_a_valid_form() {
        const DiscoveryPlan sweep =
            discovery_plan(lab_form(u"10.0.0.1"_s, 16, u"10.0.0.1"_s, u"10.0.9.255"_s), true);
        QCOMPARE(sweep.network, parse_ipv4_network(u"10.0.0.0/16"_s));
        QCOMPARE(sweep.sweep.size(), SWEEP_MAX_ADDRESSES);

        const DiscoveryPlan arp_only = discovery_plan(LabFormValues{}, false);
        QCOMPARE(arp_only.network, parse_ipv4_network(u"10.66.66.0/24"_s));
        QVERIFY(arp_only.sweep.isEmpty());

        // A pool outside the host's network fails validation: no network, nothing swept, no filter.
        const DiscoveryPlan invalid = discovery_plan(
            lab_form(u"10.66.66.1"_s, 24, u"10.66.67.100"_s, u"10.66.67.150"_s), true);
        QVERIFY(!invalid.network);
        QVERIFY(invalid.sweep.isEmpty());
    }

    void ping_commands() {
        Platform windows;
        windows.windows = true;
        windows.system_dir = u"C:\\Windows\\System32"_s;
        const RunRequest ping = ping_request(windows, u"10.66.66.100"_s);
        QCOMPARE(ping.args, (QStringList{u"C:\\Windows\\System32\\ping.exe"_s, u"-n"_s, u"1"_s,
                                         u"-w"_s, u"80"_s, u"10.66.66.100"_s}));
        QCOMPARE(ping.timeout_s, 2);
        const RunRequest arp = arp_request(windows);
        QCOMPARE(arp.args, (QStringList{u"C:\\Windows\\System32\\arp.exe"_s, u"-a"_s}));
        QCOMPARE(arp.timeout_s, 10);
    }

    void neighbour_table_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("network");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("captured") << u"ip_neigh.json"_s << QString()
                                  << QStringList{u"192.0.2.1 02-FC-00-00-00-05"_s};
        // Unresolved neighbours, the broadcast entry and IPv6 never appear; one row per address
        // and MAC, sorted by number.
        QTest::newRow("lab network")
            << u"ip_neigh_lab.json"_s << u"10.66.66.0/24"_s
            << QStringList{u"10.66.66.12 B8-27-EB-12-34-56"_s, u"10.66.66.130 02-4B-56-00-00-42"_s};
        QTest::newRow("no network")
            << u"ip_neigh_lab.json"_s << QString()
            << QStringList{u"10.66.66.12 B8-27-EB-12-34-56"_s, u"10.66.66.130 02-4B-56-00-00-42"_s,
                           u"192.168.1.1 74-83-C2-11-22-33"_s};
    }

    void neighbour_table() {
        QFETCH(QString, file);
        QFETCH(QString, network);
        QFETCH(QStringList, rows);
        QCOMPARE(ip_mac(parse_ip_neigh(fixture(file), parse_ipv4_network(network))), rows);
    }

    void a_broken_neighbour_output_is_an_error() {
        QVERIFY_THROWS_EXCEPTION(Error, parse_ip_neigh(u"Cannot find device"_s, std::nullopt));
        QVERIFY(parse_ip_neigh(u"[]"_s, std::nullopt).empty());
    }

    void linux_discovery_commands() {
        const Platform linux_platform{.windows = false};
        const RunRequest ping = ping_request(linux_platform, u"10.66.66.100"_s);
        QCOMPARE(ping.args, (QStringList{u"ping"_s, u"-n"_s, u"-c"_s, u"1"_s, u"-W"_s, u"1"_s,
                                         u"10.66.66.100"_s}));
        QCOMPARE(ping.timeout_s, 2);
        const RunRequest neigh = neighbour_request(linux_platform, u"kvh0"_s);
        QCOMPARE(neigh.args, (QStringList{u"ip"_s, u"-j"_s, u"-4"_s, u"neigh"_s, u"show"_s,
                                          u"dev"_s, u"kvh0"_s}));
        QCOMPARE(neigh.timeout_s, 10);
        // No lab adapter chosen yet: every interface's neighbours, as `arp -a` lists them.
        QCOMPARE(neighbour_request(linux_platform, QString()).args,
                 (QStringList{u"ip"_s, u"-j"_s, u"-4"_s, u"neigh"_s, u"show"_s}));
        const RunResult run{0, fixture(u"ip_neigh_lab.json"_s), QString()};
        QCOMPARE(
            ip_mac(neighbour_rows(linux_platform, run, parse_ipv4_network(u"10.66.66.0/24"_s))),
            (QStringList{u"10.66.66.12 B8-27-EB-12-34-56"_s, u"10.66.66.130 02-4B-56-00-00-42"_s}));

        Platform windows;
        windows.windows = true;
        windows.system_dir = u"C:\\Windows\\System32"_s;
        QCOMPARE(neighbour_request(windows, u"Ethernet 2"_s).args, arp_request(windows).args);
        const RunResult arp{0, fixture(u"arp_english.txt"_s), QString()};
        QCOMPARE(ip_mac(neighbour_rows(windows, arp, std::nullopt)),
                 ip_mac(arp_rows(arp, std::nullopt)));
    }

    // What the log and the box name when the neighbour read fails is ip's own message.
    void a_failed_ip_neigh_names_its_cause_data() {
        QTest::addColumn<int>("exit_code");
        QTest::addColumn<QString>("err");
        QTest::addColumn<QString>("message");
        QTest::newRow("unplugged adapter")
            << 1 << u"Cannot find device \"usb0\"\n"_s << u"Cannot find device \"usb0\""_s;
        QTest::newRow("silent failure") << 2 << QString() << u"ip neigh kilépési kód: 2"_s;
    }

    void a_failed_ip_neigh_names_its_cause() {
        QFETCH(int, exit_code);
        QFETCH(QString, err);
        QFETCH(QString, message);
        const Platform linux_platform{.windows = false};
        try {
            neighbour_rows(linux_platform, RunResult{exit_code, QString(), err}, std::nullopt);
            QFAIL("no error");
        } catch (const Error& error) {
            QCOMPARE(error_text(error), message);
        }
        // `arp -a` with an empty table exits with 1: no rows, no error.
        Platform windows;
        windows.windows = true;
        QVERIFY(neighbour_rows(windows, RunResult{1, u"No ARP Entries Found."_s, QString()},
                               std::nullopt)
                    .empty());
    }

    void sweep_runs_at_most_32_at_once_and_counts_finished_runs() {
        const QStringList range = discovery_sweep_range(parse_ipv4_network(u"10.66.66.0/24"_s),
                                                        u"10.66.66.100"_s, u"10.66.66.150"_s);
        PingSweep sweep(range);
        QStringList started;
        while (const std::optional<QString> address = sweep.next_address()) {
            started << *address;
        }
        QCOMPARE(started, range.mid(0, 32));
        QCOMPARE(sweep.running(), 32);

        int ended = 0;
        while (!sweep.done()) {
            // Every fifth run fails to start or times out.
            sweep.ping_ended(++ended % 5 == 0 ? PingSweep::Outcome::Failed
                                              : PingSweep::Outcome::Finished);
            while (const std::optional<QString> address = sweep.next_address()) {
                started << *address;
                QVERIFY(sweep.running() <= 32);
            }
        }
        QCOMPARE(started, range);
        QCOMPARE(ended, 51);
        QCOMPARE(sweep.finished_count(), 51 - 10);
    }

    void empty_sweep_is_done_at_once() {
        PingSweep sweep({});
        QVERIFY(sweep.done());
        QVERIFY(!sweep.next_address());
        QCOMPARE(sweep.finished_count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDiscovery)
#include "test_discovery.moc"
