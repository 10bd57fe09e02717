/*
 * Checks how devices are found on a lab network: the text of arp or ip neigh becomes sorted rows,
 * an address pool becomes a list of addresses to ping, and the pings run a limited number at a
 * time. Parsers, command builders and PingSweep are called directly with fixture files and literal
 * values. PingSweep is driven by hand, the test itself reporting each ping as ended, while
 * PingSweepRunner gets fake command runners and reports through callbacks, so those tests wait on
 * the event loop. A single test runs a real ping, on loopback, and skips where it cannot.
 */
#include "base/error.h"
#include "fakes/fake_runner.h"
#include "fakes/held_pings.h"
#include "fakes/test_environment.h"
#include "model/discovery.h"
#include "services/discovery_commands.h"

#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::FakeRunner;
using korvane::testing::HeldPings;

namespace {

// KORVANE_FIXTURES_DIR has to be a string literal, because it is joined to "/" at compile time.
// The bytes are decoded as UTF-8 whatever language the captured output is in.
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

// Only these four fields are set; the rest of the form keeps its defaults, and the plan tests need
// those defaults to pass validation.
LabFormValues lab_form(const QString& host, int prefix, const QString& start, const QString& end) {
    LabFormValues form;
    form.host_ip = host;
    form.prefix = prefix;
    form.pool_start = start;
    form.pool_end = end;
    return form;
}

// What a sweep reported: every progress count, and the finished count once it was done.
struct SweepReport {
    // Kept in order of arrival, so a skipped, repeated or swapped count shows up when the list is
    // compared with one_to().
    QList<int> progress;
    // Empty means the finished callback has not run, which differs from 0, the result of a sweep
    // that ended without a counted ping.
    std::optional<int> finished;
};

// Returns what start() returns, false when a sweep is already running. Both callbacks write
// through a reference, so the report has to live until the sweep has ended.
bool start_sweep(PingSweepRunner& sweeps, const QStringList& addresses, SweepReport& report) {
    return sweeps.start(
        addresses, [&report](int ended) { report.progress << ended; },
        [&report](int finished) { report.finished = finished; });
}

// The addresses every ping of `runner` went to, sorted.
QStringList pinged_addresses(const FakeRunner& runner) {
    QStringList addresses;
    for (const RunRequest& request : runner.requests) {
        // The fake runner also records other commands, such as the "ip -j link" sent through the
        // shared runner, and these must not be taken for addresses. Only the Linux form matches,
        // since on Windows the first argument is the full path of ping.exe. value(0) gives an
        // empty string, not a crash, for a request without arguments.
        if (request.args.value(0) == u"ping"_s) {
            // ping_request() puts the address last on both systems.
            addresses << request.args.constLast();
        }
    }
    // Parallel pings are recorded in no fixed order. This is text order, which equals number order
    // only while the last parts have the same number of digits, as 100 to 254 do in these tests.
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

// The progress a sweep of this many pings should report: one_to(3) is 1, 2, 3, and one_to(0) is
// empty.
QList<int> one_to(int count) {
    QList<int> numbers;
    for (int number = 1; number <= count; ++number) {
        numbers << number;
    }
    return numbers;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name without that ending, which then runs once per row; the names
// given to QFETCH must match the columns.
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
        // The lines end in CR LF, so a carriage return left on a line must not spoil the match.
        QTest::newRow("hungarian, CR LF") << u"arp_hungarian.txt"_s << u"10.66.66.0/24"_s
                                          << QStringList{u"10.66.66.110 DC-A6-32-01-02-03"_s};
        QTest::newRow("hungarian, other interface's network")
            << u"arp_hungarian.txt"_s << u"172.16.0.0/16"_s
            << QStringList{u"172.16.5.1 3C-52-A1-44-55-66"_s};
        QTest::newRow("german, one entry twice")
            << u"arp_german.txt"_s << u"10.66.66.0/24"_s
            << QStringList{u"10.66.66.120 02-11-22-33-44-55"_s};
        // A network that matches nothing gives no rows, unlike a missing network, which gives the
        // rows of the whole file.
        QTest::newRow("network without entries")
            << u"arp_english.txt"_s << u"10.77.77.0/24"_s << QStringList{};
    }

    void arp_output() {
        QFETCH(QString, file);
        QFETCH(QString, network);
        QFETCH(QStringList, rows);
        // An empty text parses to no network, and the parser then leaves out the address filter.
        const std::vector<DiscoveryRow> parsed =
            parse_windows_arp(fixture(file), parse_ipv4_network(network));
        QCOMPARE(ip_mac(parsed), rows);
        for (const DiscoveryRow& row : parsed) {
            QCOMPARE(row.source, u"ARP"_s);
            // The parser leaves these fields empty; vendor and time are filled in later by
            // stamp_discovery_rows().
            QVERIFY(row.hostname.isEmpty() && row.vendor.isEmpty() && row.last_seen.isEmpty());
        }
    }

    void arp_rows_read_output_and_error_as_separate_lines() {
        // The last output line must not run into the first error line.
        const RunResult run{0,
                            u"Interface: 10.66.66.1 --- 0x5\n  10.66.66.101  b8-27-eb-12-34-56"_s,
                            u"10.66.66.102  b8-27-eb-12-34-57  dynamic"_s};
        // Joined without a line break, the texts would read "b8-27-eb-12-34-5610.66.66.102" and
        // the entries would be lost. The first entry also has no type word after its MAC and still
        // counts.
        QCOMPARE(ip_mac(arp_rows(run, parse_ipv4_network(u"10.66.66.0/24"_s))),
                 (QStringList{u"10.66.66.101 B8-27-EB-12-34-56"_s,
                              u"10.66.66.102 B8-27-EB-12-34-57"_s}));
    }

    void stamped_rows_get_vendor_and_time() {
        // Without a network the file gives three rows: .9, .101 and 192.168.1.1. The indexes below
        // rely on that order.
        std::vector<DiscoveryRow> rows = parse_windows_arp(fixture(u"arp_english.txt"_s), {});
        // A vendor that is already set must survive stamping; only empty ones are looked up from
        // the MAC.
        rows[1].vendor = u"Saját"_s;
        // Spaces, colons and lower case, to show that stamping also brings the MAC into the
        // upper-case form with hyphens.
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
        // The dumped text is compared, so the order of the keys counts, and an empty hostname is
        // written as "" and not left out.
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
        // Both ends belong to the pool: 150 - 100 + 1 = 51.
        QTest::newRow("default pool")
            << u"10.66.66.0/24"_s << u"10.66.66.100"_s << u"10.66.66.150"_s << 51
            << u"10.66.66.100"_s << u"10.66.66.150"_s;
        QTest::newRow("/16 pool capped at 512")
            << u"10.0.0.0/16"_s << u"10.0.0.1"_s << u"10.0.9.255"_s << 512 << u"10.0.0.1"_s
            << u"10.0.2.0"_s;
        // The pool spans ten addresses, six of them in 10.66.65.x. Those are dropped and .0 to .3
        // stay, the network's own address among them.
        QTest::newRow("only addresses inside the network")
            << u"10.66.66.0/24"_s << u"10.66.65.250"_s << u"10.66.66.3"_s << 4 << u"10.66.66.0"_s
            << u"10.66.66.3"_s;
        // The pool ends at the highest 32-bit value. A 32-bit counter stepped past it would wrap
        // to 0, so a loop that waits for a number above the end would not stop.
        QTest::newRow("top of the address space")
            << u"255.255.255.0/24"_s << u"255.255.255.250"_s << u"255.255.255.255"_s << 6
            << u"255.255.255.250"_s << u"255.255.255.255"_s;
        QTest::newRow("no network")
            << QString() << u"10.66.66.100"_s << u"10.66.66.150"_s << 0 << QString() << QString();
        // An end of the pool that is not an address gives an empty range, not an error.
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
        // last() must not be called on an empty list, while value(0) above returns an empty string
        // by itself; the rows with count 0 expect empty text for both.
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

    // Both systems wait 80 ms for each echo: a silent address holds its slot no longer.
    void ping_commands_data() {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("command");
        // Windows takes the wait in milliseconds, so 80 is written as it is.
        QTest::newRow("windows") << true << u"10.66.66.100"_s
                                 << u"C:\\Windows\\System32\\ping.exe -n 1 -w 80 10.66.66.100"_s;
        QTest::newRow("windows, last pool address")
            << true << u"192.168.50.254"_s
            << u"C:\\Windows\\System32\\ping.exe -n 1 -w 80 192.168.50.254"_s;
        // Linux takes the wait in seconds, so 80 ms becomes 0.08, with a point as the decimal
        // mark.
        QTest::newRow("linux") << false << u"10.66.66.100"_s
                               << u"ping -n -c 1 -W 0.08 10.66.66.100"_s;
        QTest::newRow("linux, last pool address")
            << false << u"192.168.50.254"_s << u"ping -n -c 1 -W 0.08 192.168.50.254"_s;
    }

    void ping_commands() {
        QFETCH(bool, windows);
        QFETCH(QString, address);
        QFETCH(QString, command);
        Platform platform;
        platform.windows = windows;
        platform.system_dir = u"C:\\Windows\\System32"_s;
        const RunRequest ping = ping_request(platform, address);
        // Splitting at spaces gives the argument list only because neither the system folder nor
        // an argument used here contains a space.
        QCOMPARE(ping.args, command.split(u' '));
        // In seconds and for the whole process, far above the 80 ms echo wait: it ends a ping that
        // hangs, not one whose address is silent.
        QCOMPARE(ping.timeout_s, 2);
    }

    // The ping installed here takes the fractional wait (an iputils that reads whole seconds
    // refuses it with exit code 2); loopback answers, so the run ends at once.
    void the_installed_ping_takes_the_linux_arguments() {
        if (Platform::build_is_windows() || QStandardPaths::findExecutable(u"ping"_s).isEmpty()) {
            QSKIP("needs the system's ping off Windows");
        }
        const auto linux_platform = std::make_shared<Platform>();
        ProcessRunner runner(linux_platform);
        const RunOutcome ping = runner.attempt(ping_request(*linux_platform, u"127.0.0.1"_s));
        // A run that did not finish has its reason in error; one that finished badly, in the
        // output checked next, has it in ping's own error text.
        QVERIFY2(ping.finished(), qPrintable(ping.error));
        QVERIFY2(ping.result.exit_code == 0, qPrintable(ping.result.err));
        // The summary line shows that the one echo really came back, beyond the exit code.
        QVERIFY(ping.result.out.contains(u"1 received"_s));
    }

    void arp_command() {
        Platform windows;
        windows.windows = true;
        windows.system_dir = u"C:\\Windows\\System32"_s;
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
        // The same two steps as for arp: parse with an optional network, then compare address and
        // MAC as text.
        QCOMPARE(ip_mac(parse_ip_neigh(fixture(file), parse_ipv4_network(network))), rows);
    }

    void a_broken_neighbour_output_is_an_error() {
        // Text that is not JSON throws, so a failed read cannot pass for an empty table. The empty
        // array on the next line is a valid answer and gives no rows.
        QVERIFY_THROWS_EXCEPTION(Error, parse_ip_neigh(u"Cannot find device"_s, std::nullopt));
        QVERIFY(parse_ip_neigh(u"[]"_s, std::nullopt).empty());
    }

    void linux_discovery_commands() {
        const Platform linux_platform{.windows = false};
        // With an adapter name the listing is limited to that adapter by "dev" and the name, added
        // at the end.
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
        // On Windows the adapter name has no effect: the command is the plain arp call, and its
        // output goes through the same parsing as arp_rows().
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
        // The line break that ends ip's message is trimmed, so it can stand inside a log line or a
        // message box.
        QTest::newRow("unplugged adapter")
            << 1 << u"Cannot find device \"usb0\"\n"_s << u"Cannot find device \"usb0\""_s;
        // With nothing on the error output, the message is built from the exit code.
        QTest::newRow("silent failure") << 2 << QString() << u"ip neigh kilépési kód: 2"_s;
    }

    void a_failed_ip_neigh_names_its_cause() {
        QFETCH(int, exit_code);
        QFETCH(QString, err);
        QFETCH(QString, message);
        const Platform linux_platform{.windows = false};
        try {
            // Expected to throw. If it returns instead, QFAIL ends the test, and the handler below
            // is reached only through an Error.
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
        // next_address() gives nothing both when the slots are full and when no address is left.
        // No ping has ended yet, so here it stops at the full slots.
        while (const std::optional<QString> address = sweep.next_address()) {
            started << *address;
        }
        // The first 32 addresses, .100 to .131, handed out in pool order.
        QCOMPARE(started, range.mid(0, 32));
        QCOMPARE(sweep.running(), 32);

        int ended = 0;
        while (!sweep.done()) {
            // Every fifth run fails to start or times out.
            sweep.ping_ended(++ended % 5 == 0 ? PingSweep::Outcome::Failed
                                              : PingSweep::Outcome::Finished);
            // One ended ping frees one slot, so this starts at most one more, until the 19
            // addresses left after the first 32 are used up.
            while (const std::optional<QString> address = sweep.next_address()) {
                started << *address;
                QVERIFY(sweep.running() <= 32);
            }
        }
        QCOMPARE(started, range);
        QCOMPARE(ended, 51);
        // 51 pings less the 10 failures: 41.
        QCOMPARE(sweep.finished_count(), 51 - 10);
    }

    void sweep_runner_fills_its_own_slots_data() {
        QTest::addColumn<int>("parallel");
        QTest::addColumn<QString>("pool_end");
        QTest::addColumn<int>("slots_used");
        // More pings asked for than the shared runner has workers on any machine here.
        QTest::newRow("32 slots, 51 addresses") << 32 << u"10.66.66.150"_s << 32;
        // From .100 to .254 is 155 addresses, more than the 64 slots.
        QTest::newRow("64 slots, 155 addresses") << 64 << u"10.66.66.254"_s << 64;
        QTest::newRow("4 slots, 51 addresses") << 4 << u"10.66.66.150"_s << 4;
        // From .100 to .104 is five addresses, so five pings wait and the other 27 slots stay
        // unused.
        QTest::newRow("more slots than addresses") << 32 << u"10.66.66.104"_s << 5;
    }

    // Every slot of the sweep waits on a ping at once, and the shared runner, over the same
    // command runner, still answers: the sweep takes none of its workers.
    void sweep_runner_fills_its_own_slots() {
        QFETCH(int, parallel);
        QFETCH(QString, pool_end);
        QFETCH(int, slots_used);
        const auto linux_platform = std::make_shared<Platform>(Platform{.windows = false});
        // Held pings reach this fake through HeldPings once released, so its list of requests is
        // the record of what was sent.
        const auto answers = std::make_shared<FakeRunner>(linux_platform);
        const auto held = std::make_shared<HeldPings>(linux_platform, answers);
        const QStringList range = discovery_sweep_range(parse_ipv4_network(u"10.66.66.0/24"_s),
                                                        u"10.66.66.100"_s, pool_end);
        AsyncRunner shared(held);
        PingSweepRunner sweeps(held, linux_platform, parallel);
        // Before the runners wait for their workers, should the test end early.
        const auto release = qScopeGuard([&held] { held->release(); });
        SweepReport report;
        QVERIFY(start_sweep(sweeps, range, report));
        // Keeps the event loop running until the expected number of pings is waiting, or fails
        // after a time limit.
        QTRY_COMPARE(held->held(), slots_used);

        QObject receiver;
        bool answered = false;
        shared.run(RunRequest({u"ip"_s, u"-j"_s, u"link"_s}), &receiver,
                   [&answered](const RunOutcome& outcome) { answered = outcome.finished(); });
        QTRY_VERIFY(answered);
        // Unchanged after the answer, so the shared runner's command neither used nor freed a slot
        // of the sweep.
        QCOMPARE(held->held(), slots_used);
        QVERIFY(sweeps.running());
        QVERIFY(!report.finished);
        // A second sweep is refused while this one runs.
        SweepReport second;
        QVERIFY(!start_sweep(sweeps, range, second));

        held->release();
        QTRY_VERIFY(report.finished.has_value());
        QCOMPARE(*report.finished, int(range.size()));
        // One report per ping, counting up without gaps.
        QCOMPARE(report.progress, one_to(int(range.size())));
        // The highest number held at once over the whole test, so a brief overrun would show here
        // even if the checks above missed it.
        QCOMPARE(held->most_held(), slots_used);
        // Equal lists mean that each address was pinged exactly once.
        QCOMPARE(pinged_addresses(*answers), range);
        QVERIFY(!sweeps.running());
        // The refused sweep must not have called either of its callbacks, even after the first one
        // ended.
        QVERIFY(!second.finished && second.progress.isEmpty());
    }

    void sweep_runner_counts_finished_pings_data() {
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<int>("finished");
        QTest::newRow("every ping ends") << QStringList() << 51;
        // A ping that outlives its time-out or cannot start is not counted.
        QTest::newRow("time-outs and failed starts")
            << QStringList{u"10.66.66.100"_s, u"10.66.66.133"_s, u"10.66.66.150"_s} << 48;
    }

    void sweep_runner_counts_finished_pings() {
        QFETCH(QStringList, failing);
        QFETCH(int, finished);
        const auto linux_platform = std::make_shared<Platform>(Platform{.windows = false});
        const auto answers = std::make_shared<FakeRunner>(linux_platform);
        answers->handler = [&failing](const RunRequest& request) -> RunResult {
            const QString address = request.args.constLast();
            // .133, the middle one, stands for a ping that cannot start; the other two time out.
            // In the row without failures value(1) is an empty string, which equals no address.
            if (address == failing.value(1)) {
                throw RunNotStarted(u"ping missing"_s);
            }
            if (failing.contains(address)) {
                throw RunTimedOut(timeout_error_text(request));
            }
            // A silent address: ping ends with exit code 1, and that counts.
            return {address.endsWith(u'7') ? 1 : 0, QString(), QString()};
        };
        PingSweepRunner sweeps(answers, linux_platform);
        SweepReport report;
        QVERIFY(start_sweep(sweeps,
                            discovery_sweep_range(parse_ipv4_network(u"10.66.66.0/24"_s),
                                                  u"10.66.66.100"_s, u"10.66.66.150"_s),
                            report));
        QTRY_VERIFY(report.finished.has_value());
        QCOMPARE(*report.finished, finished);
        // Progress counts pings that ended in whatever way, so it reaches 51 even where the
        // finished count is 48.
        QCOMPARE(report.progress, one_to(51));
        QCOMPARE(pinged_addresses(*answers).size(), 51);
    }

    void an_empty_sweep_is_done_before_start_returns() {
        const auto linux_platform = std::make_shared<Platform>(Platform{.windows = false});
        const auto answers = std::make_shared<FakeRunner>(linux_platform);
        PingSweepRunner sweeps(answers, linux_platform);
        SweepReport report;
        QVERIFY(start_sweep(sweeps, {}, report));
        // Compared at once, without waiting: with no addresses the finished callback runs inside
        // start(), not later from the event loop.
        QCOMPARE(report.finished, std::optional<int>(0));
        QVERIFY(report.progress.isEmpty());
        QVERIFY(answers->requests.empty());
        QVERIFY(!sweeps.running());
        // Done, so the next one starts.
        QVERIFY(start_sweep(sweeps, {u"10.66.66.100"_s}, report));
        // The report is reused and still holds 0 from the empty sweep, so the wait ends only when
        // the second sweep writes 1.
        QTRY_COMPARE(report.finished, std::optional<int>(1));
    }

    void empty_sweep_is_done_at_once() {
        PingSweep sweep({});
        // done() has to be true before any ping_ended() call, or a loop that waits for it, like
        // the one in the 32-slot test, would not end.
        QVERIFY(sweep.done());
        QVERIFY(!sweep.next_address());
        QCOMPARE(sweep.finished_count(), 0);
    }
};

// Creates a QCoreApplication, which gives the waiting tests an event loop without needing a
// display. The .moc file is included after the class because Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(TestDiscovery)
#include "test_discovery.moc"
