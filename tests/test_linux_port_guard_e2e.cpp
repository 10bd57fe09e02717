// The isolation guard for real: libpcap on one end of a veth pair between two network namespaces
// this test makes, a foreign dnsmasq (with its default ping check) or a device with the lab's
// host address on the other end. Needs root and network namespaces; skipped with the reason
// otherwise. No frame leaves the namespaces.
#include "fakes/lab_action_outcome.h"
#include "fakes/network_namespace.h"
#include "fakes/test_environment.h"
#include "fakes/test_programs.h"
#include "kit/app_context.h"
#include "lab/lab_controller.h"
#include "model/ipv4.h"
#include "services/isolation_check.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace korvane;
using korvane::testing::outcome_of;
using namespace korvane::testing;
using namespace Qt::StringLiterals;

namespace {

// One address in two notations: ip link takes the colon form, while mac_text and the prompts are
// compared with the dashed capitals. Change both together. The first octet 02 marks a locally
// administered unicast address.
const QString DEVICE_MAC = u"02:4b:56:00:00:77"_s;
const QString DEVICE_MAC_DASHED = u"02-4B-56-00-00-77"_s;

// Returns the exit code, or -1 when the program does not start, runs past 20 s or crashes, so a
// comparison with 0 covers each failure.
int run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted() || !process.waitForFinished(20000)) {
        // The second wait reaps the killed process before the QProcess object goes out of scope.
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Searches these two directories instead of PATH, which may lack /usr/sbin. The result is empty
// when neither holds the program.
QString dnsmasq_path() {
    return QStandardPaths::findExecutable(u"dnsmasq"_s, {u"/usr/sbin"_s, u"/usr/bin"_s});
}

// The lab controller inside the host namespace on the real iproute2, dnsmasq and libpcap.
struct RealLab {
    TestEnvironment test_env{false};
    QStringList log;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<LabController> lab;

    // Starts from the test environment and replaces its platform, runner and packet port, while
    // the prompts stay scripted through test_env. The log lambda captures this; the struct can be
    // neither copied nor moved, so that pointer stays valid.
    explicit RealLab(const GuardTiming& timing) {
        test_env.guard_timing = timing;
        Environment env = test_env.env();
        env.platform = std::make_shared<Platform>();
        env.runner = std::make_shared<ProcessRunner>(env.platform);
        env.adapters.reset();
        env.packet_port = make_packet_port(false);
        context = std::make_unique<AppContext>(env, [this](const QString& line) { log << line; });
        lab = std::make_unique<LabController>(*context);
    }
    // A failed QVERIFY returns from the test at once, possibly with the lab running. The tests
    // declare RealLab after NamespaceEntered, so this stop runs first, still inside the host
    // namespace.
    ~RealLab() {
        if (lab->state().status.lab_running) {
            outcome_of([this](ActionDone done) { return lab->stop_lab(done); });
        }
    }
    // Refreshes the adapter list before selecting from it. Comparing with optional(true) makes an
    // empty outcome fail just like false, and a failed refresh skips the selection.
    bool select(const QString& alias) {
        return outcome_of([this](ActionDone done) { return lab->refresh_adapters(done); }) ==
                   std::optional(true) &&
               outcome_of([this, alias](ActionDone done) {
                   return lab->select_adapter(alias, done);
               }) == std::optional(true);
    }
    std::optional<bool> start() {
        return outcome_of([this](ActionDone done) { return lab->start_lab(done); });
    }
};

} // namespace

class TestLinuxPortGuardE2e : public QObject {
    Q_OBJECT

    QString host_ns;
    QString device_ns;
    QString host_if;
    QString device_if;
    QTemporaryDir dir;
    std::unique_ptr<QProcess> foreign_server;

    // The -n option names the namespace for this one command, so the helper works whether or not
    // the test has already entered the host namespace.
    bool ip(const QString& netns, const QStringList& args) {
        return run(u"ip"_s, QStringList{u"-n"_s, netns} + args) == 0;
    }

    // A DHCP server on the device end, as an office router would be: dnsmasq with its default
    // ping of an address before offering it.
    bool start_foreign_server() {
        // The address comes first because dnsmasq serves a DHCP range only on an interface with an
        // address in that subnet. Adding one that is already present fails, hence the flush in
        // reset_device between tests.
        if (!ip(device_ns,
                {u"-4"_s, u"addr"_s, u"add"_s, u"192.168.77.1/24"_s, u"dev"_s, device_if})) {
            return false;
        }
        foreign_server = std::make_unique<QProcess>();
        // ip netns exec replaces itself with dnsmasq, and --no-daemon keeps that in the
        // foreground, so killing this QProcess ends the server itself. The null configuration file
        // shuts out the machine's own settings, and port 0 turns DNS off.
        foreign_server->start(u"ip"_s, {u"netns"_s, u"exec"_s, device_ns, dnsmasq_path(),
                                        u"--no-daemon"_s, u"--conf-file=/dev/null"_s, u"--port=0"_s,
                                        u"--bind-interfaces"_s, u"--interface="_s + device_if,
                                        u"--dhcp-range=192.168.77.100,192.168.77.150,1h"_s,
                                        u"--dhcp-leasefile="_s + dir.filePath(u"foreign.leases"_s),
                                        u"--pid-file="_s + dir.filePath(u"foreign.pid"_s)});
        // True means the process was launched, not that it already answers DHCP.
        return foreign_server->waitForStarted();
    }

    // Can be called repeatedly: the pointer is null once the server is gone, and the result of the
    // flush is ignored.
    void reset_device() {
        if (foreign_server) {
            foreign_server->kill();
            foreign_server->waitForFinished();
            foreign_server.reset();
        }
        ip(device_ns, {u"-4"_s, u"addr"_s, u"flush"_s, u"dev"_s, device_if});
    }

    // What the kernel holds on the lab end.
    QString host_addresses() {
        QProcess process;
        process.start(
            u"ip"_s, {u"-n"_s, host_ns, u"-4"_s, u"-o"_s, u"addr"_s, u"show"_s, u"dev"_s, host_if});
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

private Q_SLOTS:
    void initTestCase() {
#ifndef Q_OS_LINUX
        QSKIP("network namespaces exist only on Linux");
#else
        // A skip here, in initTestCase, skips all the tests of the class.
        if (geteuid() != 0) {
            QSKIP("needs root: network namespaces, raw frames and a DHCP server");
        }
        if (dnsmasq_path().isEmpty()) {
            QSKIP("not installed: dnsmasq");
        }
        // The process id keeps parallel runs apart. Linux allows 15 characters in an interface
        // name; four letters and a seven-digit id make 11.
        const QString suffix = QString::number(QCoreApplication::applicationPid());
        host_ns = u"kvguard-h-"_s + suffix;
        device_ns = u"kvguard-d-"_s + suffix;
        host_if = u"kvgh"_s + suffix;
        device_if = u"kvgd"_s + suffix;
        if (run(u"ip"_s, {u"netns"_s, u"add"_s, host_ns}) != 0) {
            // An empty host_ns tells cleanupTestCase that there is nothing to remove. Later
            // failures leave it set, so a half-built setup is still taken down.
            host_ns.clear();
            QSKIP("network namespaces unavailable");
        }
        QVERIFY(run(u"ip"_s, {u"netns"_s, u"add"_s, device_ns}) == 0);
        // The peer is created directly in the device namespace, so neither end ever appears in the
        // machine's own network.
        QVERIFY(ip(host_ns, {u"link"_s, u"add"_s, host_if, u"type"_s, u"veth"_s, u"peer"_s,
                             u"name"_s, device_if, u"netns"_s, device_ns}));
        QVERIFY(ip(device_ns, {u"link"_s, u"set"_s, device_if, u"address"_s, DEVICE_MAC}));
        for (const QString& ns : {host_ns, device_ns}) {
            QVERIFY(ip(ns, {u"link"_s, u"set"_s, u"lo"_s, u"up"_s}));
        }
        // A veth end has carrier only when both ends are up.
        QVERIFY(ip(host_ns, {u"link"_s, u"set"_s, host_if, u"up"_s}));
        QVERIFY(ip(device_ns, {u"link"_s, u"set"_s, device_if, u"up"_s}));
#endif
    }

    void cleanup() {
        reset_device();
    }

    void cleanupTestCase() {
        if (host_ns.isEmpty()) {
            return;
        }
        reset_device();
        // A process left inside would keep the namespace alive after its name is deleted, so the
        // processes are ended first.
        for (const QString& ns : {host_ns, device_ns}) {
            QProcess pids;
            pids.start(u"ip"_s, {u"netns"_s, u"pids"_s, ns});
            pids.waitForFinished();
            for (const QByteArray& pid : pids.readAllStandardOutput().split('\n')) {
                // The output ends in a newline, so the split yields an empty last item, which
                // would convert to pid 0.
                if (!pid.trimmed().isEmpty()) {
                    end_process(pid.trimmed().toLongLong());
                }
            }
            run(u"ip"_s, {u"netns"_s, u"del"_s, ns});
        }
    }

    // The port itself: an ARP probe from a port without any IPv4 address is answered, and a
    // read with nothing arriving still ends at its deadline.
    void the_port_probes_and_keeps_its_deadline() {
        QVERIFY(ip(device_ns,
                   {u"-4"_s, u"addr"_s, u"add"_s, u"192.168.1.108/24"_s, u"dev"_s, device_if}));
        NamespaceEntered inside(host_ns);
        QVERIFY(inside.ok());
        const std::unique_ptr<PacketPort> port = make_packet_port(false);
        QCOMPARE(port->unavailable_reason(), QString());
        const std::atomic_bool stop = false;
        IsolationCheckRequest check;
        check.adapter.alias = host_if;
        // The probe's own MAC ends in 01 and the device's in 77, so the address found below can
        // only be the device's.
        check.adapter.mac = {0x02, 0x4b, 0x56, 0x00, 0x00, 0x01};
        check.own.mac = check.adapter.mac;
        check.dhcp = false;
        check.host = parse_ipv4(u"192.168.1.108"_s);
        const GuardFindings found = run_isolation_check(*port, check, stop);
        QVERIFY(found.host_user);
        QCOMPARE(mac_text(*found.host_user), DEVICE_MAC_DASHED);

        // Nothing in this test sends to UDP port 9, so the read has to end by its 300 ms deadline.
        // The bounds allow 10 ms of timer rounding below it and one second of delay above.
        const std::unique_ptr<PacketChannel> quiet = port->open(check.adapter, u"udp port 9"_s);
        QElapsedTimer timer;
        timer.start();
        int frames = 0;
        quiet->receive(QDeadlineTimer(300), [&frames](QByteArrayView) { return ++frames > 0; });
        QCOMPARE(frames, 0);
        QVERIFY2(timer.elapsed() >= 290 && timer.elapsed() < 1300,
                 qPrintable(QString::number(timer.elapsed())));
    }

    // A foreign server that pings first (about 3 s) is heard; the start asks, default No.
    void a_foreign_server_is_asked_about_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }

    void a_foreign_server_is_asked_about() {
        QFETCH(bool, answer);
        QVERIFY(start_foreign_server());
        const QString before = host_addresses();
        NamespaceEntered inside(host_ns);
        QVERIFY(inside.ok());
        RealLab real(GuardTiming{});
        QVERIFY(real.select(host_if));
        // Scripted before the start, which asks exactly one question. The same value is then the
        // expected outcome: No gives false and a stopped lab, Yes gives true and a running one.
        real.test_env.prompts->answers = {answer};
        QCOMPARE(real.start(), std::optional(answer));
        const QStringList questions = real.test_env.prompts->texts(u"question"_s);
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions.first().contains(u"Másik DHCP szerver válaszol a lab porton: "
                                            u"192.168.77.1 (MAC: "_s +
                                            DEVICE_MAC_DASHED),
                 qPrintable(questions.first()));
        QCOMPARE(real.lab->state().status.lab_running, answer);
        if (!answer) {
            // Declining must leave the interface exactly as it was before the start.
            QCOMPARE(host_addresses(), before);
            return;
        }
        QVERIFY(host_addresses().contains(u"10.66.66.1/24"_s));
        QVERIFY2(std::any_of(real.log.begin(), real.log.end(),
                             [](const QString& line) {
                                 return line.startsWith(
                                     u"Figyelmeztetés elfogadva (Lab indítása): Másik DHCP"_s);
                             }),
                 qPrintable(real.log.join(u'\n')));
    }

    // No server: a verdict taken at the adapter's choice serves the start, which does not wait;
    // without one the start waits no longer than the window and a second.
    void the_start_waits_only_without_a_verdict() {
        NamespaceEntered inside(host_ns);
        QVERIFY(inside.ok());
        RealLab real(GuardTiming{});
        QVERIFY(real.select(host_if));
        // Waits for the check begun by the selection to finish, so the start below finds a verdict
        // ready. Its 3000 ms limit lies well under the 4400 ms minimum expected further down
        // without one.
        QTRY_VERIFY_WITH_TIMEOUT(!real.lab->guard().checking(), 10000);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(real.start(), std::optional(true));
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(real.test_env.prompts->texts(u"question"_s).isEmpty());
        QCOMPARE(outcome_of([&real](ActionDone done) { return real.lab->stop_lab(done); }),
                 std::optional(true));

        // Another host address has no verdict yet.
        LabFormValues form = real.lab->settings().form;
        form.host_ip = u"10.66.66.2"_s;
        real.lab->set_form(form);
        timer.restart();
        QCOMPARE(real.start(), std::optional(true));
        const qint64 waited = timer.elapsed();
        QVERIFY2(waited >= 4400 && waited < 4500 + 1000, qPrintable(QString::number(waited)));
    }

    void a_device_on_the_host_address_is_refused() {
        QVERIFY(
            ip(device_ns, {u"-4"_s, u"addr"_s, u"add"_s, u"10.66.66.1/24"_s, u"dev"_s, device_if}));
        const QString before = host_addresses();
        NamespaceEntered inside(host_ns);
        QVERIFY(inside.ok());
        RealLab real(GuardTiming{});
        QVERIFY(real.select(host_if));
        // Unlike a foreign server, an address conflict offers no choice: the start fails with a
        // single warning and no answer is scripted.
        QCOMPARE(real.start(), std::optional(false));
        const QStringList warnings = real.test_env.prompts->texts(u"warning"_s);
        // Checked before first(), which must not be called on an empty list.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(u"A Host IP-t (10.66.66.1) már használja egy eszköz a "
                                           u"lab porton (MAC: "_s +
                                           DEVICE_MAC_DASHED + u")."_s),
                 qPrintable(warnings.first()));
        QCOMPARE(host_addresses(), before);
    }

    void a_second_server_during_the_lab_is_warned_about() {
        NamespaceEntered inside(host_ns);
        QVERIFY(inside.ok());
        GuardTiming timing;
        timing.serving_interval_ms = 5000;
        RealLab real(timing);
        QVERIFY(real.select(host_if));
        QCOMPARE(real.start(), std::optional(true));
        QVERIFY(real.lab->guard().serving());
        // Started only once the lab is serving, since the check at the start would otherwise find
        // this server and ask about it.
        QVERIFY(start_foreign_server());
        const QString warning = u"Figyelem: egy második DHCP szerver is válaszol a lab "
                                u"hálózaton: 192.168.77.1 (MAC: "_s +
                                DEVICE_MAC_DASHED;
        // At an interval of 5000 ms, the 20 s limit leaves room for about four rounds. The macro
        // keeps the event loop running while it waits.
        QTRY_VERIFY_WITH_TIMEOUT(real.lab->runtime_panel_text().contains(warning), 20000);
        // The panel shows the warning, but the log must hold it only once.
        QCOMPARE(real.log.filter(warning).size(), 1);
    }
};

// The guiless main creates a QCoreApplication, so the tests have an event loop but need no
// display.
QTEST_GUILESS_MAIN(TestLinuxPortGuardE2e)
#include "test_linux_port_guard_e2e.moc"
