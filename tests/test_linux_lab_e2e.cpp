// The Linux lab for real: two network namespaces joined by a veth pair, the program's adapter
// control and dnsmasq backend in the host namespace (tests/helpers/linux_lab_host, and the lab
// and devices controllers themselves in this process), a real DHCP client (udhcpc) in the
// device namespace. Only addresses inside the namespaces are used. Needs
// root and network namespaces; skipped with the reason otherwise.
#include "base/json.h"
#include "devices/devices_controller.h"
#include "fakes/lab_action_outcome.h"
#include "fakes/network_namespace.h"
#include "fakes/test_environment.h"
#include "fakes/test_programs.h"
#include "kit/app_context.h"
#include "lab/lab_controller.h"
#include "model/lab_state_view.h"
#include "services/dnsmasq_backend.h"
#include "workflows/lab_start_sequence.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace korvane;
using korvane::testing::outcome_of;
using namespace Qt::StringLiterals;

namespace {

constexpr int COMMAND_TIMEOUT_MS = 20000;
// Has to exceed the client's own patience: udhcpc is told to try 8 times, 1 second apart, so about
// 8 seconds pass before it gives up by itself.
constexpr int LEASE_WAIT_MS = 10000;

// The first byte 02 marks a locally administered unicast address, so it cannot collide with one
// assigned by a hardware maker.
const QString CLIENT_MAC = u"02:4b:56:00:00:42"_s;
// The same address in the form the lease and neighbour rows use; comparing those rows with
// CLIENT_MAC would fail.
const QString CLIENT_MAC_DASHED = u"02-4B-56-00-00-42"_s;
// Lies outside the pool of .100 to .150, so a client that gets it can only have it from the
// reservation.
const QString RESERVED_IP = u"10.66.66.42"_s;

struct Command {
    // Stays -1 when the program did not start, ran out of time or crashed, so a comparison with 0
    // covers these cases too.
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
};

// Blocks until the program ends or COMMAND_TIMEOUT_MS has passed. On a failed start or a timeout
// err holds Qt's error text instead of the program's own output, and out stays empty.
Command run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    Command command;
    if (!process.waitForStarted() || !process.waitForFinished(COMMAND_TIMEOUT_MS)) {
        process.kill();
        // Waits for the killed process so that the QProcess is not destroyed while its child still
        // runs.
        process.waitForFinished();
        command.err = process.errorString().toUtf8();
        return command;
    }
    // The exit code means something only after a normal exit; a crash is reported as -1.
    command.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    command.out = process.readAllStandardOutput();
    command.err = process.readAllStandardError();
    return command;
}

#ifdef Q_OS_LINUX
// Gives the first program that is not found, or an empty string when all are there. The sbin
// folders are searched separately because they are often not in PATH.
QString missing_program() {
    for (const QString& name : {u"ip"_s, u"udhcpc"_s, u"ping"_s}) {
        if (QStandardPaths::findExecutable(name).isEmpty() &&
            QStandardPaths::findExecutable(name, {u"/usr/sbin"_s, u"/sbin"_s}).isEmpty()) {
            return name;
        }
    }
    return QStandardPaths::findExecutable(u"dnsmasq"_s, {u"/usr/sbin"_s, u"/usr/bin"_s}).isEmpty()
               ? u"dnsmasq"_s
               : QString();
}
#endif

// The host-side helper, started inside the host namespace, talked to one JSON line at a time.
class LabHost {
public:
    // "ip netns exec" replaces itself with the command it is given, so the process id held here is
    // the helper's own and kill() hits the helper, not a wrapper around it.
    explicit LabHost(const QString& netns) {
        process.start(u"ip"_s,
                      {u"netns"_s, u"exec"_s, netns, testing::helper_program(u"linux_lab_host"_s)});
    }
    ~LabHost() {
        // End of input is the helper's chance to finish by itself; it is killed only if it is
        // still running 10 seconds later.
        process.closeWriteChannel();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished();
        }
    }

    // Blocks until the start is decided. Call it before pid(), which is 0 as long as no process
    // runs.
    bool started() { return process.waitForStarted(); }
    qint64 pid() const { return process.processId(); }
    void kill() {
        process.kill();
        process.waitForFinished();
    }

    // The answer, or {"error": …} when the helper says so or does not answer.
    Json ask(const Json& request) {
        // dump() without an indent writes no line breaks, so the newline added here is the one
        // that ends the request.
        process.write(QByteArray::fromStdString(request.dump()) + '\n');
        QElapsedTimer waited;
        waited.start();
        // One wakeup may bring only part of a line, hence the loop in slices of 100 ms. It ends on
        // a whole line, after COMMAND_TIMEOUT_MS, or when the helper is no longer running.
        while (!process.canReadLine() && waited.elapsed() < COMMAND_TIMEOUT_MS &&
               process.state() == QProcess::Running) {
            process.waitForReadyRead(100);
        }
        // Asked again after the loop, since a helper that has already exited may still have left a
        // complete answer in the buffer.
        if (!process.canReadLine()) {
            return {{"error", "no answer: " + process.readAllStandardError().toStdString()}};
        }
        return Json::parse(process.readLine().toStdString());
    }

private:
    QProcess process;
};

// Declares answer in the caller's scope, so each name can be used once per test. QVERIFY2 returns
// from the enclosing function on an error, so the macro fits only functions returning void, and as
// two statements it must not be the body of an if without braces.
#define ASK_OK(host, request, answer)                                                              \
    const Json answer = (host).ask(request);                                                       \
    QVERIFY2(!answer.contains("error"), answer.dump().c_str())

} // namespace

// The tests share the two namespaces and the veth pair that initTestCase builds, and Qt Test runs
// them in the order they are declared. What one leaves on host_if is what the next one starts
// from.
class TestLinuxLabE2e : public QObject {
    Q_OBJECT

    QString host_ns;
    QString device_ns;
    QString host_if;
    QString device_if;
    QTemporaryDir dir;
    std::vector<qint64> started_pids; // every server and helper a test started

    // "ip -n" works inside the named namespace without starting a shell or helper there, and also
    // while this process has itself entered a namespace.
    Command ip_in(const QString& netns, const QStringList& args) {
        return run(u"ip"_s, QStringList{u"-n"_s, netns} + args);
    }

    // Logs what ip said on failure, because the QVERIFY around the call would otherwise report
    // nothing but a false value.
    bool ip_ok(const QString& netns, const QStringList& args) {
        const Command command = ip_in(netns, args);
        if (command.exit_code != 0) {
            qWarning("ip %s: %s", qPrintable(args.join(u' ')), command.err.constData());
        }
        return command.exit_code == 0;
    }

    // The interface's addresses and routes as the kernel has them.
    QByteArray host_interface_snapshot() {
        const Command addresses =
            ip_in(host_ns, {u"-j"_s, u"-4"_s, u"addr"_s, u"show"_s, u"dev"_s, host_if});
        const Command routes =
            ip_in(host_ns, {u"-j"_s, u"-4"_s, u"route"_s, u"show"_s, u"dev"_s, host_if});
        // Keeps the addresses and routes and leaves out the other link fields, such as flags and
        // state, which may change for reasons unrelated to the restore.
        Json snapshot = Json::object();
        // Parsing with exceptions turned off gives a discarded value for unreadable output; it is
        // no array, so the addresses become an empty list.
        const Json links = Json::parse(addresses.out.toStdString(), nullptr, false);
        snapshot["addr_info"] = links.is_array() && !links.empty()
                                    ? links[0].value("addr_info", Json::array())
                                    : Json::array();
        snapshot["routes"] = Json::parse(routes.out.toStdString(), nullptr, false);
        return QByteArray::fromStdString(snapshot.dump());
    }

    // One run of the DHCP client in the device namespace; the address it was given, with the
    // router and DNS options it got, as "ip=… router=… dns=…".
    QString request_lease() {
        const QString log = dir.filePath(u"udhcpc.log"_s);
        // The script appends to the log and the first "bound" line is the one read, so a log left
        // from an earlier request would return the old address.
        QFile::remove(log);
        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The variable passes through ip and udhcpc down to the script, which has no other way to
        // learn where to write.
        environment.insert(u"KORVANE_UDHCPC_LOG"_s, log);
        client.setProcessEnvironment(environment);
        // The client stays in the foreground (-f), quits once it has a lease (-q) and gives up
        // with an error if it gets none (-n), so waiting for the process is waiting for the
        // result. The host name sent with -x comes back in the lease row.
        client.start(u"ip"_s,
                     {u"netns"_s, u"exec"_s, device_ns, u"udhcpc"_s, u"-i"_s, device_if, u"-f"_s,
                      u"-q"_s, u"-n"_s, u"-t"_s, u"8"_s, u"-T"_s, u"1"_s, u"-A"_s, u"1"_s, u"-s"_s,
                      dir.filePath(u"udhcpc.script"_s), u"-x"_s, u"hostname:kvclient"_s});
        if (!client.waitForStarted()) {
            return {};
        }
        if (!client.waitForFinished(LEASE_WAIT_MS)) {
            client.kill();
            client.waitForFinished();
            return {};
        }
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("bound ")) {
                return QString::fromUtf8(line.mid(6));
            }
        }
        // Every failure ends in an empty string, which the callers notice because none of their
        // prefix checks match it.
        return {};
    }

    // The pool holds 51 addresses, .100 to .150. No router or DNS server is named, and the first
    // test expects both to be empty at the client.
    Json lab_config(const Json& reservations) const {
        return {{"interface_name", ss(host_if)},  {"bind_ip", "10.66.66.1"},
                {"subnet_mask", "255.255.255.0"}, {"pool_start", "10.66.66.100"},
                {"pool_end", "10.66.66.150"},     {"lease_time_seconds", 3600},
                {"reservations", reservations}};
    }

    Json dhcp_start_request(const Json& reservations) const {
        return {{"op", "dhcp_start"},
                {"runtime", ss(dir.filePath(u"runtime"_s))},
                {"config", lab_config(reservations)}};
    }

private Q_SLOTS:
    void initTestCase() {
#ifndef Q_OS_LINUX
        QSKIP("network namespaces exist only on Linux");
#else
        // The effective user counts, as that is what the kernel checks when namespaces and
        // addresses are changed.
        if (geteuid() != 0) {
            QSKIP("needs root: network namespaces, addresses and a DHCP server");
        }
        if (const QString missing = missing_program(); !missing.isEmpty()) {
            QSKIP(qPrintable(u"not installed: "_s + missing));
        }
        // The process id keeps parallel runs apart. The prefixes are short because Linux allows an
        // interface name 15 characters: "kvh" with a 7-digit id takes 10.
        const QString suffix = QString::number(QCoreApplication::applicationPid());
        host_ns = u"kvlab-h-"_s + suffix;
        device_ns = u"kvlab-d-"_s + suffix;
        host_if = u"kvh"_s + suffix;
        device_if = u"kvd"_s + suffix;
        // Serves as the probe: root inside a container may still be refused here, which skips the
        // tests. Once this has worked, a failing step is a real failure.
        const Command added = run(u"ip"_s, {u"netns"_s, u"add"_s, host_ns});
        if (added.exit_code != 0) {
            QSKIP(qPrintable(u"network namespaces unavailable: "_s + QString::fromUtf8(added.err)));
        }
        QVERIFY(run(u"ip"_s, {u"netns"_s, u"add"_s, device_ns}).exit_code == 0);
        // Creates both ends at once with the peer already in the device namespace, so neither end
        // appears in the machine's own network.
        QVERIFY(ip_ok(host_ns, {u"link"_s, u"add"_s, host_if, u"type"_s, u"veth"_s, u"peer"_s,
                                u"name"_s, device_if, u"netns"_s, device_ns}));
        // Set before the client first runs, so that the server sees this address in the first
        // request and the reservation can match it.
        QVERIFY(ip_ok(device_ns, {u"link"_s, u"set"_s, device_if, u"address"_s, CLIENT_MAC}));
        for (const QString& ns : {host_ns, device_ns}) {
            QVERIFY(ip_ok(ns, {u"link"_s, u"set"_s, u"lo"_s, u"up"_s}));
        }
        // A veth end has a carrier only when its peer is up as well, so both have to be switched
        // on before any DHCP traffic can pass.
        QVERIFY(ip_ok(host_ns, {u"link"_s, u"set"_s, host_if, u"up"_s}));
        QVERIFY(ip_ok(device_ns, {u"link"_s, u"set"_s, device_if, u"up"_s}));

        // The client puts the address it was given on its interface, so that it answers pings.
        const QString script = dir.filePath(u"udhcpc.script"_s);
        testing::write_bytes(
            script, "#!/bin/sh\n"
                    "echo \"$1 ip=$ip router=$router dns=$dns\" >> \"$KORVANE_UDHCPC_LOG\"\n"
                    "case \"$1\" in bound|renew)\n"
                    "  ip -4 addr flush dev \"$interface\"\n"
                    "  ip -4 addr add \"$ip/$mask\" dev \"$interface\" ;;\n"
                    "esac\n");
        // udhcpc runs the script as a program, so it needs the execute permission.
        QVERIFY(
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
#endif
    }

    void cleanupTestCase() {
        // The names are assigned only after the checks in initTestCase, so an empty one means it
        // skipped before creating anything.
        if (host_ns.isEmpty()) {
            return;
        }
        for (const QString& ns : {host_ns, device_ns}) {
            // Whatever still runs inside a namespace would keep it alive.
            const Command pids = run(u"ip"_s, {u"netns"_s, u"pids"_s, ns});
            for (const QByteArray& pid : pids.out.split('\n')) {
                if (!pid.trimmed().isEmpty()) {
                    testing::end_process(pid.trimmed().toLongLong());
                }
            }
            run(u"ip"_s, {u"netns"_s, u"del"_s, ns});
        }
        const QByteArray namespaces = run(u"ip"_s, {u"netns"_s, u"list"_s}).out;
        QVERIFY2(!namespaces.contains(host_ns.toUtf8()) && !namespaces.contains(device_ns.toUtf8()),
                 namespaces.constData());
        // Covers the servers and helpers that the tests recorded, whether they ended in their test
        // or in the loop above.
        for (const qint64 pid : started_pids) {
            QVERIFY2(!testing::process_is_running(pid), qPrintable(QString::number(pid)));
        }
    }

    void lab_serves_leases_and_the_interface_comes_back() {
        // The interface as a user had it: two addresses, a default route with a metric, a route
        // through the gateway and one on the link.
        QVERIFY(ip_ok(host_ns, {u"-4"_s, u"addr"_s, u"add"_s, u"10.123.0.2/24"_s, u"broadcast"_s,
                                u"+"_s, u"dev"_s, host_if}));
        // Added without a broadcast address, unlike the first one, so the restore has to bring
        // back both forms.
        QVERIFY(
            ip_ok(host_ns, {u"-4"_s, u"addr"_s, u"add"_s, u"10.123.0.9/24"_s, u"dev"_s, host_if}));
        // Works only after the addresses are set: the kernel refuses a next hop that no connected
        // network reaches.
        QVERIFY(ip_ok(host_ns, {u"-4"_s, u"route"_s, u"add"_s, u"default"_s, u"via"_s,
                                u"10.123.0.1"_s, u"metric"_s, u"50"_s}));
        QVERIFY(ip_ok(host_ns, {u"-4"_s, u"route"_s, u"add"_s, u"10.124.0.0/16"_s, u"via"_s,
                                u"10.123.0.1"_s, u"proto"_s, u"static"_s}));
        QVERIFY(
            ip_ok(host_ns, {u"-4"_s, u"route"_s, u"add"_s, u"10.125.0.0/16"_s, u"dev"_s, host_if}));
        // Taken once the user's setup is complete; the end of the test compares it as text with a
        // second snapshot.
        const QByteArray before = host_interface_snapshot();

        LabHost host(host_ns);
        QVERIFY(host.started());
        started_pids.push_back(host.pid());
        ASK_OK(host, Json({{"op", "admin"}}), admin);
        QCOMPARE(admin.value("is_admin", false), true);

        // The backup, then the lab address.
        ASK_OK(host, Json({{"op", "state"}, {"alias", ss(host_if)}}), read);
        // A copy of its own, sent back unchanged at the end, so the restore depends on nothing but
        // what the state request returned.
        const Json backup = read["state"];
        QCOMPARE(backup.value("platform", ""), std::string("Linux"));
        QCOMPARE(backup.value("gateway", ""), std::string("10.123.0.1"));
        QCOMPARE(backup["ips"].size(), size_t(2));
        ASK_OK(
            host,
            Json({{"op", "static"}, {"alias", ss(host_if)}, {"ip", "10.66.66.1"}, {"prefix", 24}}),
            set);
        const Json lab_routes =
            Json::parse(ip_in(host_ns, {u"-j"_s, u"-4"_s, u"route"_s, u"show"_s, u"dev"_s, host_if})
                            .out.toStdString());
        QCOMPARE(lab_routes.size(), size_t(1)); // no gateway, nothing but the lab network
        ASK_OK(host, Json({{"op", "state"}, {"alias", ss(host_if)}}), lab);
        QCOMPARE(lab["state"]["ips"].dump(),
                 std::string(R"([{"IPAddress":"10.66.66.1","PrefixLength":24,)"
                             R"("Broadcast":"10.66.66.255"}])"));
        QCOMPARE(lab["state"].value("dhcp", ""), std::string("Disabled"));

        // A pool address within 10 s, without router or DNS since the form offers none.
        ASK_OK(host, dhcp_start_request(Json::array()), started);
        QCOMPARE(started.value("name", ""), std::string("dnsmasq"));
        // Kept to prove after the second start that this very process has gone.
        const qint64 first_server = started.value("pid", qint64(0));
        started_pids.push_back(first_server);
        QVERIFY(testing::process_is_running(first_server));
        const QString given = request_lease();
        // Every pool address from .100 to .150 begins with this prefix; the exact range is checked
        // below. The ending shows that the router and DNS fields are empty.
        QVERIFY2(given.startsWith(u"ip=10.66.66.1"_s) && given.endsWith(u" router= dns="_s),
                 qPrintable(given));
        const QString client_ip = given.section(u' ', 0, 0).mid(3);
        const int last_part = client_ip.section(u'.', 3, 3).toInt();
        QVERIFY2(last_part >= 100 && last_part <= 150, qPrintable(client_ip));

        ASK_OK(host, Json({{"op", "leases"}}), leases);
        QCOMPARE(leases["leases"].size(), size_t(1));
        QCOMPARE(leases["leases"][0].value("mac", ""), ss(CLIENT_MAC_DASHED));
        QCOMPARE(leases["leases"][0].value("ip", ""), ss(client_ip));
        QCOMPARE(leases["leases"][0].value("hostname", ""), std::string("kvclient"));

        // The next lab start with a reservation: the same MAC gets its fixed address.
        ASK_OK(host,
               dhcp_start_request(Json::array(
                   {{{"mac", ss(CLIENT_MAC)}, {"ip", ss(RESERVED_IP)}, {"hostname", "kvclient"}}})),
               restarted);
        started_pids.push_back(restarted.value("pid", qint64(0)));
        QVERIFY(!testing::process_is_running(first_server)); // never two servers
        const QString reserved = request_lease();
        // The space after the address makes the match exact, so a longer number beginning with the
        // same digits does not pass.
        QVERIFY2(reserved.startsWith(u"ip="_s + RESERVED_IP + u' '), qPrintable(reserved));

        // Discovery finds the client in the neighbour table after a ping.
        ASK_OK(host, Json({{"op", "ping"}, {"ip", ss(RESERVED_IP)}}), ping);
        // Exit code 0 means that a reply came, which relies on the script having put the leased
        // address on the client's interface.
        QCOMPARE(ping.value("exit_code", -1), 0);
        ASK_OK(host, Json({{"op", "neigh"}, {"alias", ss(host_if)}, {"network", "10.66.66.0/24"}}),
               neigh);
        // The address the client had before its reservation may still be listed beside it.
        const Json client_row{{"ip", ss(RESERVED_IP)}, {"mac", ss(CLIENT_MAC_DASHED)}};
        const Json& rows = neigh["rows"];
        QVERIFY2(std::find(rows.begin(), rows.end(), client_row) != rows.end(),
                 rows.dump().c_str());

        // Stop: the server goes, the interface is exactly as it was.
        ASK_OK(host, Json({{"op", "dhcp_stop"}}), stopped);
        // The last recorded id is the restarted server's, since nothing was added to the list
        // after it.
        QVERIFY(!testing::process_is_running(started_pids.back()));
        ASK_OK(host, Json({{"op", "restore"}, {"state", backup}}), restored);
        QCOMPARE(host_interface_snapshot(), before);
    }

    // What "Lab indítása" does on Linux: the lab controller in the host namespace, on the real
    // iproute2 and dnsmasq, with the devices controller reading the leases and the neighbours.
    void the_lab_controller_runs_a_lab_in_the_namespace() {
#ifdef Q_OS_LINUX
        // Reads through "ip -n" by name, so it gives the same view here, outside the namespace, as
        // at the end, when the process is inside it.
        const QByteArray before = host_interface_snapshot();
        // Declared before the environment and the controllers, so it is destroyed after them and
        // whatever they clean up still happens inside the namespace.
        testing::NamespaceEntered inside(host_ns);
        QVERIFY(inside.ok());
        testing::TestEnvironment test_env(false);
        Environment env = test_env.env();
        // Replaces the platform and the runner of the test environment with real ones; the runner
        // takes the platform, so the platform has to be set first.
        env.platform = std::make_shared<Platform>();
        env.runner = std::make_shared<ProcessRunner>(env.platform);
        env.adapters.reset(); // the platform's own: iproute2 and this process's rights
        // Prepared answers for the controllers' questions, as nobody is there to click. The test
        // reads the prompts again later to make sure that no warning was shown.
        test_env.prompts->answers = {true, true, true, true};
        QStringList log;
        AppContext context(env, [&log](const QString& line) { log << line; });
        context.documents.dhcp_reservations = Json::array(
            {{ {"mac", ss(CLIENT_MAC_DASHED)},
               {"ip", ss(RESERVED_IP)},
               { "hostname",
                 "kvclient" } }});
        LabController lab(context);
        const LabFormValues form = lab.settings().form;
        DevicesController devices(context, lab);

        // An empty optional differs from optional(true) just as a false one does, so the
        // comparison accepts nothing but a reported success.
        QCOMPARE(outcome_of([&lab](ActionDone done) { return lab.refresh_adapters(done); }),
                 std::optional(true));
        QCOMPARE(lab.state().status.admin, AdminState::Yes);
        QCOMPARE(
            outcome_of([this, &lab](ActionDone done) { return lab.select_adapter(host_if, done); }),
            std::optional(true));
        QCOMPARE(outcome_of([&lab](ActionDone done) { return lab.start_lab(done); }),
                 std::optional(true));
        // A start can report success and still have warned the user, so the prompts are checked
        // apart from the outcome.
        QVERIFY2(test_env.prompts->texts(u"warning"_s).isEmpty() &&
                     test_env.prompts->texts(u"critical"_s).isEmpty(),
                 qPrintable(test_env.prompts->texts().join(u'\n')));
        QCOMPARE(lab.state().status.dhcp, DhcpRunState::Running);
        // The result can be dereferenced because initTestCase skips the tests when dnsmasq is not
        // found.
        QVERIFY(log.contains(u"dnsmasq elindítva: "_s + *find_dnsmasq_executable()));
        const qint64 server = lab.running_dhcp()->process()->processId();
        started_pids.push_back(server);
        const Json lab_addresses =
            Json::parse(ip_in(host_ns, {u"-j"_s, u"-4"_s, u"addr"_s, u"show"_s, u"dev"_s, host_if})
                            .out.toStdString());
        // Exactly one address: whatever the interface carried before has to be gone while the lab
        // runs.
        QCOMPARE(lab_addresses[0]["addr_info"].size(), size_t(1));
        QCOMPARE(lab_addresses[0]["addr_info"][0].value("local", ""), std::string("10.66.66.1"));
        QVERIFY(runtime_panel_text(lab.runtime_panel_input(form))
                    .contains(u"• dnsmasq: "_s + *find_dnsmasq_executable()));

        // The reservation handed over at the start gives the client its fixed address.
        const QString given = request_lease();
        QVERIFY2(given.startsWith(u"ip="_s + RESERVED_IP + u' '), qPrintable(given));
        devices.refresh_leases();
        // Polls while events are processed, so the rows may also arrive after refresh_leases has
        // returned.
        QTRY_COMPARE(devices.lease_rows().size(), 1);
        QCOMPARE(devices.lease_rows().front().mac, CLIENT_MAC_DASHED);
        QCOMPARE(devices.lease_rows().front().ip, RESERVED_IP);

        devices.refresh_discovery_arp(true);
        // Discovery gets 30 seconds rather than the macro's usual 5. The rows are read only once
        // the controller is idle again.
        QTRY_VERIFY_WITH_TIMEOUT(!devices.busy(), 30000);
        const auto found =
            std::find_if(devices.discovery_rows().cbegin(), devices.discovery_rows().cend(),
                         [](const DiscoveryRow& row) { return row.ip == RESERVED_IP; });
        QVERIFY2(found != devices.discovery_rows().cend(), qPrintable(log.join(u'\n')));
        QCOMPARE(found->mac, CLIENT_MAC_DASHED);

        // A preset wizard while this lab runs: the lab starts again on the new network, and its
        // server serves the new pool (not the old one beside a moved adapter).
        lab.apply_preset(u"ESP32 (Serial/Net)"_s);
        // The earlier actions hand on their own return value; this lambda returns true itself and
        // leaves the verdict to the callback.
        QCOMPARE(outcome_of([&context, &lab](ActionDone done) {
                     apply_host_ip_then_start_lab(context, lab, std::move(done));
                     return true;
                 }),
                 std::optional(true));
        QVERIFY(log.contains(u"Lab újraindítva az új beállításokkal: "_s + host_if +
                             u" (10.77.77.1/24)"_s));
        QCOMPARE(lab.state().status.dhcp, DhcpRunState::Running);
        const qint64 new_server = lab.running_dhcp()->process()->processId();
        started_pids.push_back(new_server);
        // Without this check the old server could go on offering the first pool beside the new
        // one.
        QVERIFY(!testing::process_is_running(server));
        const QString renewed = request_lease();
        QVERIFY2(renewed.startsWith(u"ip=10.77.77."_s), qPrintable(renewed));
        const int host_part = renewed.section(u' ', 0, 0).section(u'.', 3).toInt();
        QVERIFY2(host_part >= 100 && host_part <= 150, qPrintable(renewed));

        QCOMPARE(outcome_of([&lab](ActionDone done) { return lab.stop_lab(done); }),
                 std::optional(true));
        QVERIFY(!testing::process_is_running(new_server));
        QVERIFY(!testing::process_is_running(server));
        QVERIFY(!QFileInfo::exists(test_env.paths->lab_marker_path));
        // The snapshot is older than both lab networks, so a match means that stopping went back
        // to the original state and not to the first lab's 10.66.66.1.
        QCOMPARE(host_interface_snapshot(), before);
#else
        QSKIP("network namespaces exist only on Linux");
#endif
    }

    // Leaves host_if on the lab address, because the helper that could restore it is killed;
    // cleanupTestCase removes the interface together with its namespace.
    void killing_the_program_ends_its_dhcp_server() {
        LabHost host(host_ns);
        QVERIFY(host.started());
        started_pids.push_back(host.pid());
        ASK_OK(
            host,
            Json({{"op", "static"}, {"alias", ss(host_if)}, {"ip", "10.66.66.1"}, {"prefix", 24}}),
            set);
        ASK_OK(host, dhcp_start_request(Json::array()), started);
        const qint64 server = started.value("pid", qint64(0));
        started_pids.push_back(server);
        QVERIFY(testing::process_is_running(server));

        host.kill(); // SIGKILL: the program runs no code of its own any more
        // A failing check returns from the test at once, so the guard is what ends a surviving
        // server; when the server is already gone it does nothing.
        const auto end_survivor = qScopeGuard([server] {
            if (testing::process_is_running(server)) {
                testing::end_process(server);
            }
        });
        // The server's end follows the helper's death with some delay, so it is polled for up to 2
        // seconds instead of being checked once.
        QTRY_VERIFY2_WITH_TIMEOUT(!testing::process_is_running(server),
                                  "dnsmasq outlived the program that started it", 2000);
    }
};

QTEST_GUILESS_MAIN(TestLinuxLabE2e)
#include "test_linux_lab_e2e.moc"
