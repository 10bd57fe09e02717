/*
 * Drives the main window's quick actions against a simulated machine and checks what they start,
 * log, ask and report. QuickRig puts adapters on the fake host, builds the window, registers the
 * tool files and then hands out the QuickActions object. A test sets the target, adapter or
 * preset, calls an action, and reads the outcome from records kept by the fixture: launches, run
 * requests, prompts and log lines. Program starts for a checked target are there at once, while
 * the ping off Windows, the tshark lookup and the profile start end later, so those tests wait or
 * poll. Host answers and the desktop are replaced before build(), one-shot timeouts are armed
 * after it.
 */
#include "fakes/event_loop_stall_probe.h"
#include "fakes/lab_view_navigation.h"
#include "fakes/lab_window_fixture.h"
#include "fakes/nothing_happens.h"
#include "fakes/test_programs.h"
#include "model/target_ip.h"
#include "workflows/quick_actions.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::fake_server_path;
using korvane::testing::LabWindowFixture;
using korvane::testing::write_bytes;

namespace {

const QString LAB = u"Ethernet 2"_s;
const QString IP = u"10.66.66.101"_s;

// tshark's device list on a notebook whose "Ethernet 2" (listed first) is not the lab port.
const QString TSHARK_DEVICES = uR"(1. \Device\NPF_{AAAA} (Ethernet 2)
2. \Device\NPF_{BBBB} (Ethernet)
3. \Device\NPF_Loopback (Adapter for loopback traffic capture))"_s;

// The first argument is the program itself. It is matched by its end because the full path lies
// under the test's own root, and the empty check keeps first() off an empty list.
bool is_tshark_run(const RunRequest& request) {
    return !request.args.isEmpty() && request.args.first().endsWith(u"tshark.exe"_s);
}

// A desktop that refuses every address, as one without a default browser does.
class RefusingDesktop : public korvane::testing::RecordingDesktop {
public:
    bool open_url(const QUrl& url) override {
        // The address is recorded before the refusal, so a test can still see which address was
        // tried and how often.
        urls.push_back(url);
        return false;
    }
};

// The window with the quick actions on a simulated machine: the lab port "Ethernet" beside a
// second port "Ethernet 2", and every tool the actions start installed under the root.
struct QuickRig {
    LabWindowFixture fx;
    // Tool id to full path, filled by build(). Until then it is empty, and at() on it would throw.
    std::map<QString, QString> tools;

    // With windows false the same window runs as on Linux, where the ping goes to the runner
    // instead of a console.
    explicit QuickRig(bool windows = true)
        : fx(windows) {
        korvane::testing::SimulatedAdapter lab = korvane::testing::lab_port_adapter();
        // Both ports come from the same lab_port_adapter() template. Only this copy is renamed, so
        // the two aliases differ by nothing but the trailing " 2", which is what the device
        // matching tests need.
        lab.alias = u"Ethernet"_s;
        fx.host->add_adapter(lab);
        fx.host->add_adapter(korvane::testing::lab_port_adapter());
        fx.host->add_adapter(korvane::testing::uplink_adapter());
    }

    // Call it once the host's adapters and answers are in place. The tools can only be registered
    // after fx.build(), because the tool context is reached through the window.
    MainWindow& build() {
        fx.build();
        korvane::testing::build_lab_views(*fx.window, {LAB_VIEW_SESSION});
        const std::pair<QString, QString> installed[] = {
            {u"putty"_s, u"PuTTY/putty.exe"_s},
            {u"winscp"_s, u"WinSCP/WinSCP.exe"_s},
            {u"nmap"_s, u"Nmap/nmap.exe"_s},
            {u"tftpd64"_s, u"Tftpd64/tftpd64.exe"_s},
            {u"tcpview"_s, u"TCPView/tcpview.exe"_s},
            {u"wireshark"_s, u"Wireshark/Wireshark.exe"_s},
            {u"openvpn_gui"_s, u"OpenVPN/openvpn-gui.exe"_s},
        };
        for (const auto& [id, relative] : installed) {
            const QString path = fx.test_env.path(u"bin/"_s + relative);
            write_bytes(path, "MZ");
            fx.window->context().tools.set(id, path);
            // The same path is kept here so that a test can compare a launch with the registered
            // tool by id.
            tools[id] = path;
        }
        return *fx.window;
    }

    // tshark is not registered as a tool. It only lies in the folder of the registered
    // Wireshark.exe, and the capture test expects the lookup to run exactly this path.
    QString tshark_path() const { return fx.test_env.path(u"bin/Wireshark/tshark.exe"_s); }
    void install_tshark(const QString& devices) {
        write_bytes(tshark_path(), "MZ");
        // The list is captured by value because the handler is called long after this method has
        // returned. Any other command that reaches the handler fails with exit code 1, so nothing
        // but the tshark lookup gets a usable answer from it.
        fx.host->other_runs = [devices](const RunRequest& request) {
            return is_tshark_run(request) ? RunResult{0, devices, QString()}
                                          : RunResult{1, QString(), u"unknown"_s};
        };
    }

    // Found by object name in the window, so build() has to come first. The same holds for
    // set_session_target().
    QuickActions& quick() const { return *fx.widget<QuickActions>("quick_actions"); }
    const std::vector<LaunchRequest>& launches() const { return fx.test_env.launcher->launches; }
    korvane::testing::ScriptedPrompts& prompts() const { return *fx.test_env.prompts; }
    void set_session_target(const QString& text) const {
        fx.widget<QLineEdit>("ed_session_target_ip")->setText(text);
    }
    // Filters the host's full request record, oldest first, into a copy. An empty result proves
    // that no lookup was started, and a size of one that a second click added none.
    std::vector<RunRequest> tshark_runs() const {
        std::vector<RunRequest> runs;
        for (const RunRequest& request : fx.host->requests) {
            if (is_tshark_run(request)) {
                runs.push_back(request);
            }
        }
        return runs;
    }
};

// Maps the action column of the data rows to a call. Whatever is not one of the four named actions
// ends in the port scan, which is how the "nmap" rows get there.
void invoke(QuickActions& quick, const QString& action, const QString& target) {
    if (action == u"ssh") {
        quick.quick_ssh(target);
    } else if (action == u"sftp") {
        quick.quick_sftp(target);
    } else if (action == u"ping") {
        quick.quick_ping(target);
    } else if (action == u"rdp") {
        quick.quick_rdp(target);
    } else {
        quick.quick_nmap_ports(target);
    }
}

} // namespace

class TestMainWindowQuickActions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What the leases page's buttons start for the selected lease's address.
    void lease_actions_start_exactly_their_command_data() {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("program"); // tool id, or the end of the program's path
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("log");
        QTest::newRow("ssh") << true << u"ssh"_s << u"putty"_s << QStringList{u"-ssh"_s, IP}
                             << u"PuTTY SSH: 10.66.66.101"_s;
        QTest::newRow("sftp") << true << u"sftp"_s << u"winscp"_s
                              << QStringList{u"sftp://10.66.66.101/"_s}
                              << u"WinSCP: 10.66.66.101"_s;
        // The two program paths are given by their ends, since the folder before them depends on
        // the simulated system. The "/k" keeps the console open after the command, so the answers
        // stay readable.
        QTest::newRow("ping windows")
            << true << u"ping"_s << u"\\cmd.exe"_s
            << QStringList{u"/k"_s, u"\\ping.exe"_s, IP, u"-t"_s} << u"Ping: 10.66.66.101"_s;
        QTest::newRow("rdp") << true << u"rdp"_s << u"\\mstsc.exe"_s
                             << QStringList{u"/v:10.66.66.101"_s} << u"RDP: 10.66.66.101"_s;
        QTest::newRow("nmap ports")
            << true << u"nmap"_s << u"\\cmd.exe"_s
            << QStringList{u"/k"_s, u"nmap.exe"_s, u"-Pn"_s, u"-T4"_s, u"-p"_s, u"1-1000"_s, IP}
            << u"Nmap portscan: 10.66.66.101"_s;
    }

    void lease_actions_start_exactly_their_command() {
        QFETCH(bool, windows);
        QFETCH(QString, action);
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(QString, log);
        QuickRig rig(windows);
        rig.build();

        // The spaces around the address are deliberate: the expected arguments and log lines hold
        // the bare address, so the action has to trim it before use.
        invoke(rig.quick(), action, u" 10.66.66.101 "_s);
        QVERIFY(rig.prompts().shown.empty());
        QCOMPARE(rig.launches().size(), std::size_t(1));
        const LaunchRequest& request = rig.launches().front();
        // The program column holds two kinds of value. "putty" is found among the tool ids and
        // compared as a full path, while "\cmd.exe" is not found and is compared by its end.
        const auto tool = rig.tools.find(program);
        if (tool != rig.tools.end()) {
            QCOMPARE(request.program, tool->second);
            QCOMPARE(request.args, args);
        } else {
            QVERIFY2(request.program.endsWith(program), qPrintable(request.program));
            // The sizes are compared first, since the loop below indexes the request by the
            // positions of the expected list.
            QCOMPARE(request.args.size(), args.size());
            for (qsizetype index = 0; index < args.size(); ++index) {
                // A path in the list is compared by its end; the rest exactly.
                QVERIFY2(request.args.at(index).endsWith(args.at(index)),
                         qPrintable(request.args.join(u'|')));
            }
        }
        // Native arguments must be present exactly for the console starts. For "ping windows" the
        // first argument is "/k", so the right side is false and the native line must not be
        // empty; for "ssh" it is "-ssh", so the native line must be empty.
        QVERIFY(request.native_arguments.isEmpty() == (request.args.value(0) != u"/k"));
        // filter() matches by substring, so a second line containing the same text would raise the
        // count to two.
        QCOMPARE(rig.fx.log_messages().filter(log).size(), 1);
    }

    // Off Windows the four echoes run on the runner, never blocking the window, instead of a
    // start whose answers only the terminal would see; their summary follows "Ping: {ip}" in the
    // log and is reported for the window to show.
    void linux_ping_reports_its_answers_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("exit_code");
        QTest::addColumn<bool>("timed_out");
        QTest::addColumn<QString>("line");
        // The fourth row of counts gives "4/4", and the average is the second figure of the rtt
        // line: 0.411 is shown with one decimal as 0.4.
        QTest::newRow("answered")
            << u"PING 10.66.66.101 (10.66.66.101) 56(84) bytes of data.\n"
               u"64 bytes from 10.66.66.101: icmp_seq=1 ttl=64 time=0.398 ms\n\n"
               u"--- 10.66.66.101 ping statistics ---\n"
               u"4 packets transmitted, 4 received, 0% packet loss, time 3004ms\n"
               u"rtt min/avg/max/mdev = 0.398/0.411/0.431/0.012 ms"_s
            << 0 << false << u"Ping 10.66.66.101: 4/4 válasz, átlag 0.4 ms"_s;
        // Exit code 1 does not hide the summary: 0 of 4 is still read from the output. There is no
        // rtt line, so the report carries no average.
        QTest::newRow("silent") << u"--- 10.66.66.101 ping statistics ---\n"
                                   u"4 packets transmitted, 0 received, 100% packet loss, "
                                   u"time 3079ms"_s
                                << 1 << false << u"Ping 10.66.66.101: 0/4 válasz"_s;
        // The ping succeeded, yet its words are not the English ones the summary is read from. The
        // report then falls back to the exit code instead of inventing counts.
        QTest::newRow("translated")
            << u"4 Pakete übertragen, 4 empfangen, 0% Paketverlust, Zeit 3004ms"_s << 0 << false
            << u"Ping 10.66.66.101: nincs összesítés (kilépési kód: 0)"_s;
        // The timeout decides here, not the exit code 0 or the empty output. The 20 seconds in the
        // text are the run's own limit, checked below as timeout_s.
        QTest::newRow("timed out")
            << QString() << 0 << true << u"Ping 10.66.66.101: Időtúllépés (20 mp): ping"_s;
    }

    void linux_ping_reports_its_answers() {
        QFETCH(QString, output);
        QFETCH(int, exit_code);
        QFETCH(bool, timed_out);
        QFETCH(QString, line);
        QuickRig rig(false);
        rig.fx.host->other_runs = [output, exit_code](const RunRequest& request) {
            return request.args.value(0) == u"ping"_s ? RunResult{exit_code, output, QString()}
                                                      : RunResult{1, QString(), u"unknown"_s};
        };
        rig.build();
        // Latency and timeout are set after the build, so they meet the ping and not a query made
        // while the window was starting. A ping that waited on the window's thread would leave a
        // gap of at least 300 ms, over the 200 ms allowed below.
        rig.fx.host->set_latency(std::chrono::milliseconds(300));
        if (timed_out) {
            rig.fx.host->time_out_next();
        }
        // The build may have made requests of its own, so the ping is counted from here.
        const qsizetype runs_before = qsizetype(rig.fx.host->requests.size());
        QSignalSpy reported(&rig.quick(), &QuickActions::quick_action_reported);
        korvane::testing::EventLoopStallProbe probe;

        rig.quick().quick_ping(u" 10.66.66.101 "_s);
        // Right after the call returns only the start line is in the log and nothing is reported.
        // Both checks would fail if the action waited for the answers.
        QCOMPARE(rig.fx.log_messages().filter(u"Ping"_s), QStringList{u"Ping: 10.66.66.101"_s});
        QVERIFY(reported.isEmpty());
        QVERIFY(reported.wait(5000));
        QVERIFY2(probe.longest_gap() < std::chrono::milliseconds(200),
                 qPrintable(QString::number(probe.longest_gap().count())));
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.front().front().toString(), line);
        // Every page shows it in the status bar.
        QCOMPARE(rig.fx.window->statusBar()->currentMessage(), line);
        QCOMPARE(rig.fx.log_messages().filter(u"Ping"_s),
                 (QStringList{u"Ping: 10.66.66.101"_s, line}));
        // Exactly one new request also makes back() below certain to be the ping.
        QCOMPARE(qsizetype(rig.fx.host->requests.size()), runs_before + 1);
        const RunRequest& run = rig.fx.host->requests.back();
        QCOMPARE(run.args, (QStringList{u"ping"_s, u"-c"_s, u"4"_s, IP}));
        QCOMPARE(run.timeout_s, 20);
        QVERIFY(rig.launches().empty());
        QVERIFY(rig.prompts().shown.empty());
    }

    // This machine's own ping on the loopback address, through the real runner: iputils' real
    // output reads as a summary line.
    void linux_ping_of_loopback_reads_the_real_summary() {
#ifdef Q_OS_WIN
        QSKIP("the echoes run on the runner only off Windows");
#endif
        QuickRig rig(false);
        // Shared with the handler below, which keeps the runner alive for as long as the host may
        // call it.
        auto real = std::make_shared<ProcessRunner>(rig.fx.test_env.platform);
        const RunOutcome probe =
            real->attempt(RunRequest({u"ping"_s, u"-c"_s, u"1"_s, u"127.0.0.1"_s}, 5));
        // Three reasons to skip: the ping did not finish within 5 seconds, it may not send, or it
        // speaks another language, for which the action would only report the exit code.
        if (!probe.finished() || probe.result.exit_code != 0 ||
            !probe.result.out.contains(u"packets transmitted"_s)) {
            QSKIP("no ping here that may send and speaks English");
        }
        // Only the loopback address ever reaches the real ping.
        rig.fx.host->other_runs = [real](const RunRequest& request) {
            // The check of the first argument comes before constLast(), so an empty argument list
            // never reaches it.
            return request.args.value(0) == u"ping"_s && request.args.constLast() == u"127.0.0.1"_s
                       ? real->run(request)
                       : RunResult{1, QString(), u"not the loopback ping"_s};
        };
        rig.build();
        QSignalSpy reported(&rig.quick(), &QuickActions::quick_action_reported);

        rig.quick().quick_ping(u"127.0.0.1"_s);
        // Four echoes go out one second apart by default, so the answer takes about three seconds.
        // Fifteen leave room for a slow machine.
        QVERIFY(reported.wait(15000));
        const QString line = reported.front().front().toString();
        // The average differs from run to run, so only its form is fixed. The anchors still reject
        // any text before or after the summary.
        static const QRegularExpression summary(
            uR"(^Ping 127\.0\.0\.1: 4/4 válasz, átlag [0-9]+\.[0-9]+ ms$)"_s);
        QVERIFY2(summary.match(line).hasMatch(), qPrintable(line));
        QVERIFY(rig.fx.log_messages().contains(line));
    }

    // A hostile or garbled address starts nothing and logs nothing; no address asks for one.
    void lease_actions_refuse_an_invalid_target_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("target");
        // Five actions with four targets each make twenty rows. The targets stand for an argument
        // that a program would read as an option, a "&" that would start a second command in a
        // console, a host name where only an address is accepted, and blanks that trim to nothing.
        for (const QString& action : {u"ssh"_s, u"sftp"_s, u"ping"_s, u"rdp"_s, u"nmap"_s}) {
            QTest::addRow("%s option", qPrintable(action)) << action << u"-oN/tmp/x"_s;
            QTest::addRow("%s console", qPrintable(action)) << action << u"10.0.0.1 & calc"_s;
            QTest::addRow("%s name", qPrintable(action)) << action << u"router.local"_s;
            QTest::addRow("%s empty", qPrintable(action)) << action << u"  "_s;
        }
    }

    void lease_actions_refuse_an_invalid_target() {
        QFETCH(QString, action);
        QFETCH(QString, target);
        QuickRig rig;
        rig.build();
        // Taken after the build, whose own log lines must not count against the action.
        const qsizetype log_lines = rig.fx.log_messages().size();

        invoke(rig.quick(), action, target);
        QVERIFY(rig.launches().empty());
        QCOMPARE(rig.fx.log_messages().size(), log_lines);
        QCOMPARE(rig.prompts().shown.size(), std::size_t(1));
        // The same trimming decides the kind of prompt. Two blanks count as no selection and give
        // a hint, while "router.local" is a wrong value and gives a warning that quotes it.
        if (target.trimmed().isEmpty()) {
            QCOMPARE(rig.prompts().shown.front().kind, u"info"_s);
            QCOMPARE(rig.prompts().shown.front().text, u"Válassz ki egy lease sort."_s);
        } else {
            QCOMPARE(rig.prompts().shown.front().kind, u"warning"_s);
            QCOMPARE(rig.prompts().shown.front().text, invalid_target_message(target));
        }
    }

    // The capture device comes from "tshark -D" on the runner, with the window live meanwhile;
    // the exact friendly name wins over an earlier "Ethernet 2".
    void wireshark_captures_on_the_lab_adapters_own_device() {
        QuickRig rig;
        rig.install_tshark(TSHARK_DEVICES);
        rig.fx.host->set_latency(std::chrono::milliseconds(300));
        rig.build();
        QVERIFY(rig.fx.select_adapter(u"Ethernet"_s));
        korvane::testing::EventLoopStallProbe probe;

        rig.quick().quick_wireshark();
        // The launch has to wait for the device list, which the host holds back for 300 ms, so
        // nothing may have started yet.
        QVERIFY(rig.launches().empty());
        QVERIFY(rig.quick().capture_lookup_running());
        rig.quick().quick_wireshark(); // a second click during the lookup starts nothing more
        QTRY_COMPARE(rig.launches().size(), std::size_t(1));
        QVERIFY2(probe.longest_gap() < std::chrono::milliseconds(200),
                 qPrintable(QString::number(probe.longest_gap().count())));
        QCOMPARE(rig.launches().front().program, rig.tools.at(u"wireshark"_s));
        // The device is taken from the second line of the list. A match by "contains" would
        // already stop at the first, because "Ethernet 2" contains "Ethernet", and capture on
        // {AAAA}.
        QCOMPARE(rig.launches().front().args,
                 QStringList({u"-i"_s, u"\\Device\\NPF_{BBBB}"_s, u"-k"_s}));
        const std::vector<RunRequest> runs = rig.tshark_runs();
        QCOMPARE(runs.size(), std::size_t(1));
        QCOMPARE(runs.front().args, QStringList({rig.tshark_path(), u"-D"_s}));
        QCOMPARE(runs.front().timeout_s, 8);
        QVERIFY(rig.fx.log_messages().contains(u"Wireshark indítva (adapter: Ethernet)"_s));
        // A lookup of the second click would answer within the host's 300 ms latency.
        EXPECT_NOTHING_FOR(std::chrono::milliseconds(400), rig.launches().size() != 1,
                           "the second click started Wireshark as well");
    }

    // No device (a timed-out list): plain Wireshark through the tool manager.
    void wireshark_without_a_device_starts_plainly() {
        QuickRig rig;
        rig.install_tshark(TSHARK_DEVICES);
        rig.build();
        QVERIFY(rig.fx.select_adapter(u"Ethernet"_s));
        // Armed last, right before the click, so that the tshark query is the one that times out.
        rig.fx.host->time_out_next();

        rig.quick().quick_wireshark();
        QTRY_COMPARE(rig.launches().size(), std::size_t(1));
        QCOMPARE(rig.launches().front().program, rig.tools.at(u"wireshark"_s));
        QVERIFY(rig.launches().front().args.isEmpty());
        // contains() on the list compares whole lines, so the variant with "(adapter: Ethernet)"
        // at its end would not pass here.
        QVERIFY(rig.fx.log_messages().contains(u"Wireshark indítva"_s));
        QVERIFY(rig.prompts().shown.empty());
    }

    // The lab adapter missing from the list: another adapter whose name merely contains its name
    // (here the lab port "Ethernet 2" for the uplink "Ethernet") is never captured on.
    void wireshark_never_captures_on_a_merely_similar_adapter() {
        QuickRig rig;
        rig.install_tshark(uR"(1. \Device\NPF_{AAAA} (Ethernet 2))"_s);
        rig.build();
        QVERIFY(rig.fx.select_adapter(u"Ethernet"_s));

        rig.quick().quick_wireshark();
        QTRY_COMPARE(rig.launches().size(), std::size_t(1));
        QCOMPARE(rig.launches().front().program, rig.tools.at(u"wireshark"_s));
        QVERIFY(rig.launches().front().args.isEmpty());
        // The plain start is explained in the log, as the user would otherwise expect a capture to
        // be running already.
        QVERIFY(rig.fx.log_messages().contains(
            u"Wireshark: a(z) Ethernet adapter nincs a tshark eszközlistájában, a rögzítés "
            u"felület megadása nélkül indul"_s));
    }

    // The filtered capture: the effective target with the preset's ports; an invalid target
    // is refused before the lookup.
    void wireshark_target_filter_uses_the_effective_target() {
        QuickRig rig;
        rig.install_tshark(TSHARK_DEVICES);
        rig.build();
        QVERIFY(rig.fx.select_adapter(u"Ethernet"_s));
        rig.fx.ui().cmb_preset->setCurrentText(u"Router recovery (DHCP/TFTP)"_s);
        rig.set_session_target(u"10.88.88.100; calc"_s);

        rig.quick().quick_wireshark_target_filter();
        // The warning quotes the whole text of the field, including the part after the semicolon.
        QCOMPARE(rig.prompts().texts(u"warning"_s),
                 QStringList{invalid_target_message(u"10.88.88.100; calc"_s)});
        QVERIFY(rig.tshark_runs().empty());
        QVERIFY(rig.launches().empty());

        rig.set_session_target(u"10.88.88.100"_s);
        rig.quick().quick_wireshark_target_filter();
        QTRY_COMPARE(rig.launches().size(), std::size_t(1));
        // The two halves are joined by "or": traffic of the target is captured on every port, and
        // the preset's ports are captured for any host. DHCP on ports 67 and 68 thus shows up even
        // while the device does not have the target address yet.
        const QString filter = u"host 10.88.88.100 or (port 22 or port 23 or port 67 or port 68 "
                               "or port 69 or port 80 or port 443)"_s;
        // The filter is a single argument with its spaces inside, not split into words.
        QCOMPARE(rig.launches().front().args,
                 QStringList({u"-i"_s, u"\\Device\\NPF_{BBBB}"_s, u"-k"_s, u"-f"_s, filter}));
        QVERIFY(rig.fx.log_messages().contains(
            u"Wireshark indítva preset szűrővel: 10.88.88.100  ["_s + filter + u"]"_s));
    }

    // The workflow actions take the effective target and the current preset's profile.
    void workflow_actions_follow_preset_and_target() {
        QuickRig rig;
        rig.build();
        QSignalSpy buttons(&rig.quick(), &QuickActions::workflow_buttons_changed);
        QCOMPARE(rig.quick().workflow_buttons().main.text, u"PuTTY SSH"_s);

        rig.set_session_target(IP);
        rig.quick().workflow_run_main_action();
        QCOMPARE(rig.launches().size(), std::size_t(1));
        QCOMPARE(rig.launches().back().args, QStringList({u"-ssh"_s, IP}));
        QVERIFY(rig.fx.log_messages().contains(u"Workflow PuTTY SSH: 10.66.66.101"_s));

        rig.fx.ui().cmb_preset->setCurrentText(u"Proxmox host (SSH/Web)"_s);
        // The spy has been listening since before the first action, so a count of one also shows
        // that neither the new target nor the run announced a button change.
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(rig.quick().workflow_buttons().main.text, u"Proxmox Web (8006)"_s);
        rig.quick().workflow_quick_nmap_ports();
        QCOMPARE(rig.launches().size(), std::size_t(2));
        // mid(2) drops "/k" and the Nmap path. The ports come from the preset, unlike the fixed
        // 1-1000 of the lease action.
        QCOMPARE(rig.launches().back().args.mid(2),
                 QStringList({u"-Pn"_s, u"-T4"_s, u"-p"_s, u"8006,22,3128,5900-5999"_s, IP}));

        // Without a session target the pool start is the target.
        rig.set_session_target(QString());
        rig.quick().workflow_quick_sftp();
        const QString pool_start = rig.fx.ui().ed_pool_start->text();
        QCOMPARE(rig.launches().back().args, QStringList{u"sftp://%1/"_s.arg(pool_start)});

        rig.fx.ui().cmb_preset->setCurrentText(u"OpenVPN kliens teszt"_s);
        rig.quick().workflow_run_main_action();
        QCOMPARE(rig.launches().back().program, rig.tools.at(u"openvpn_gui"_s));
        QVERIFY(rig.fx.log_messages().contains(u"Workflow OpenVPN GUI indítva"_s));
        QVERIFY(rig.prompts().shown.empty());
    }

    // A browser kind whose address the desktop refuses reports it and logs no success.
    void refused_browser_address_is_reported() {
        QuickRig rig;
        // Replaced before build(), so that the window is created with the refusing desktop.
        rig.fx.test_env.desktop = std::make_shared<RefusingDesktop>();
        rig.build();
        rig.fx.ui().cmb_preset->setCurrentText(u"Router menedzsment (SSH/Web)"_s);
        rig.set_session_target(IP);

        rig.quick().workflow_run_main_action();
        // One address means that the refusal was not followed by a second try.
        QCOMPARE(rig.fx.test_env.desktop->urls.size(), std::size_t(1));
        QCOMPARE(rig.prompts().texts(u"warning"_s),
                 QStringList{u"Nem sikerült megnyitni: https://10.66.66.101/"_s});
        QVERIFY(rig.fx.log_messages().filter(u"Router Web"_s).isEmpty());
    }

    // Apply, then start: the done line only when a lab runs at the end.
    void profile_start_applies_then_starts() {
        QuickRig rig;
        rig.build();
        // The profile runs with DHCP on, so the lab needs a server program it can start.
        rig.fx.window->context().tools.set(u"opendhcpserver"_s, fake_server_path());
        QVERIFY(rig.fx.select_adapter(u"Ethernet"_s));
        QSignalSpy finished(&rig.quick(), &QuickActions::profile_start_finished);

        rig.quick().workflow_start_profile();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.front().front().toBool(), true);
        QVERIFY(rig.fx.state().status.lab_running);
        const QStringList log = rig.fx.log_messages();
        // The address must be set before the adapter is reported ready. indexOf() gives -1 for a
        // missing line, so the check for 0 or more keeps a missing first line from passing as the
        // earlier one. A missing second line fails the comparison.
        const qsizetype applied = log.indexOf(u"Host IP beállítva: Ethernet -> 10.66.66.1/24"_s);
        QVERIFY(applied >= 0);
        QVERIFY(applied < log.indexOf(u"Lab adapter előkészítve: Ethernet (10.66.66.1/24)"_s));
        QVERIFY(log.contains(u"Workflow: profil indítás végrehajtva"_s));
        // The backup still holds the adapter from before the lab: DHCP, no address.
        const Json backup = Json::parse(
            korvane::testing::read_bytes(rig.fx.test_env.paths->adapter_backup_path).toStdString());
        QCOMPARE(qs(backup.at("dhcp")), u"Enabled"_s);
        QVERIFY(!rig.quick().profile_start_running());
        // Ends the lab that this test started before the rig and its window are torn down.
        rig.fx.controller().stop_lab();
    }

    void refused_profile_start_stops_after_the_apply() {
        QuickRig rig;
        rig.build();
        QVERIFY(rig.fx.select_adapter(u"Ethernet"_s));
        // Taken away only after the build and the selection, so that the profile start is the
        // first step to meet the missing rights.
        rig.fx.host->set_admin(false);
        QSignalSpy finished(&rig.quick(), &QuickActions::profile_start_finished);

        rig.quick().workflow_start_profile();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.front().front().toBool(), false);
        // Only the apply asked: the start would have shown the same refusal again.
        QCOMPARE(rig.prompts().texts(u"warning"_s),
                 QStringList{u"Indítsd a programot rendszergazdaként."_s});
        QVERIFY(!rig.fx.state().status.lab_running);
        QVERIFY(rig.fx.log_messages().filter(u"Workflow: profil"_s).isEmpty());
    }
};

QTEST_MAIN(TestMainWindowQuickActions)
#include "test_main_window_quick_actions.moc"
