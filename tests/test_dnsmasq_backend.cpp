// The dnsmasq DHCP backend: its configuration byte for byte, the lease file, and the start rules
// that do not need a network (the real serving is in test_linux_lab_e2e).
#include "base/error.h"
#include "fakes/test_environment.h"
#include "services/dnsmasq_backend.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::read_bytes;

// Lets a DhcpConfig be a column of a test table. The macro has to stand outside every namespace,
// hence the full name.
Q_DECLARE_METATYPE(korvane::DhcpConfig)

namespace {

// Router, DNS and reservations keep their defaults, so this configuration alone gives HEAD
// followed by NO_OPTIONS. Tests change single fields of the returned copy.
DhcpConfig lab_config() {
    DhcpConfig config;
    config.interface_name = u"enp3s0"_s;
    config.bind_ip = u"10.66.66.1"_s;
    config.subnet_mask = u"255.255.255.0"_s;
    config.pool_start = u"10.66.66.100"_s;
    config.pool_end = u"10.66.66.150"_s;
    config.lease_time_seconds = 3600;
    return config;
}

// Used only to build argument texts; no test creates or reads these paths.
const DnsmasqFiles FILES{u"/opt/korvane/app/state/runtime/dnsmasq.leases"_s,
                         u"/opt/korvane/app/state/runtime/dnsmasq.pid"_s};

// Must match lab_config() value for value: adapter, pool, mask and the lease time of 3600 seconds.
// port=0 switches off dnsmasq's DNS service, so only DHCP remains.
const QString HEAD = u"port=0\nbind-interfaces\ninterface=enp3s0\nexcept-interface=lo\n"
                     u"dhcp-range=10.66.66.100,10.66.66.150,255.255.255.0,3600\n"_s;
// An option without a value tells dnsmasq not to send it. Without these lines it would offer its
// own address as router and DNS server.
const QString NO_OPTIONS = u"dhcp-option=option:router\ndhcp-option=option:dns-server\n"_s;

// Turns a thrown Error into its message, so a test can compare the exact text. If nothing is
// thrown, the marker text comes back and the comparison fails readably. Exceptions of other types
// pass through.
QString error_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.message();
    }
    return u"<no error>"_s;
}

QStringList describe(const QList<LeaseRow>& rows) {
    QStringList lines;
    for (const LeaseRow& row : rows) {
        // An empty field keeps its place, so a lease without a hostname shows two spaces in a row.
        lines << QStringList{row.mac, row.ip, row.hostname, row.lease_end}.join(u' ');
    }
    return lines;
}

} // namespace

// Most tests work on text or a temporary folder. The two that need the real dnsmasq skip when it
// is not installed, so a pass without it says nothing about how dnsmasq reads the output.
class TestDnsmasqBackend : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void configuration_is_byte_exact_data() {
        QTest::addColumn<DhcpConfig>("config");
        QTest::addColumn<bool>("keep_user");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no options") << lab_config() << false << HEAD + NO_OPTIONS;

        DhcpConfig offered = lab_config();
        offered.router = u"10.66.66.1"_s;
        offered.dns = u"1.1.1.1"_s;
        // keep_user adds the last two lines. dnsmasq started by root otherwise changes to a less
        // privileged user.
        QTest::newRow("router and DNS, started by root")
            << offered << true
            << HEAD +
                   u"dhcp-option=option:router,10.66.66.1\n"
                   u"dhcp-option=option:dns-server,1.1.1.1\n"_s +
                   u"user=root\ngroup=root\n"_s;

        // Switched on without an address, or with a text that is none: suppressed all the same.
        DhcpConfig empty = lab_config();
        empty.router = QString();
        // Written out unchecked, the line break would begin a dhcp-range line of its own. The text
        // is not an address, so the option is written without a value.
        empty.dns = u"1.1.1.1\ndhcp-range=0.0.0.0"_s;
        QTest::newRow("offered but empty") << empty << false << HEAD + NO_OPTIONS;

        DhcpConfig reserved = lab_config();
        // The B8-27-EB-12-34-56 entry comes twice with different separators; the first, .11, wins
        // and .99 is dropped. The entry with five pairs is no MAC and is left out. A name that
        // reads as a lease time, such as "3600", is dropped, but its reservation stays.
        reserved.reservations = {
            {u"Kamera 1 (udvar)"_s, u"dc:a6:32:01:02:03"_s, u"10.66.66.20"_s},
            {QString(), u"B8-27-EB-12-34-56"_s, u"10.66.66.11"_s},
            {u"second"_s, u"b8:27:eb:12:34:56"_s, u"10.66.66.99"_s},
            {u"five pairs"_s, u"02-4B-56-00-00"_s, u"10.66.66.30"_s},
            {u"3600"_s, u"02-4B-56-00-00-42"_s, u"10.66.66.31"_s},
            // dnsmasq would read each of these as a lease time, "10s" as ten seconds.
            {u"10s"_s, u"02-4B-56-00-00-44"_s, u"10.66.66.33"_s},
            {u"45M"_s, u"02-4B-56-00-00-45"_s, u"10.66.66.34"_s},
            {u"a,b\nport=53"_s, u"02-4B-56-00-00-43"_s, u"10.66.66.32"_s},
        };
        // Lines come out by address, not in the order given: .11 before .20, and .32 before .33
        // although it was entered last. In names, a run of other characters becomes one hyphen and
        // none is left at the end, so "Kamera 1 (udvar)" turns into "Kamera-1-udvar".
        QTest::newRow("reservations")
            << reserved << false
            << HEAD + NO_OPTIONS +
                   u"dhcp-host=B8:27:EB:12:34:56,10.66.66.11\n"
                   u"dhcp-host=DC:A6:32:01:02:03,10.66.66.20,Kamera-1-udvar\n"
                   u"dhcp-host=02:4B:56:00:00:42,10.66.66.31\n"
                   u"dhcp-host=02:4B:56:00:00:43,10.66.66.32,a-b-port-53\n"
                   u"dhcp-host=02:4B:56:00:00:44,10.66.66.33\n"
                   u"dhcp-host=02:4B:56:00:00:45,10.66.66.34\n"_s;
    }

    void configuration_is_byte_exact() {
        QFETCH(DhcpConfig, config);
        QFETCH(bool, keep_user);
        QFETCH(QString, expected);
        // The whole text is compared, so the order of the lines and the final line break count
        // too.
        QCOMPARE(dnsmasq_conf_text(config, keep_user), expected);
    }

    // The files are arguments, taken as they are: a program folder named with " #" or quotes
    // keeps its lease and pid files where they belong.
    void the_files_are_arguments_of_their_own() {
        const DnsmasqFiles files{u"/opt/kor #vane \"lab\"/dnsmasq.leases"_s,
                                 u"/opt/kor #vane \"lab\"/dnsmasq.pid"_s};
        // Each path follows its "=" without quotes or escapes, because every list item reaches the
        // program as one argument.
        QCOMPARE(dnsmasq_arguments(u"/opt/kor #vane \"lab\"/dnsmasq.conf"_s, files),
                 (QStringList{u"--keep-in-foreground"_s,
                              u"--conf-file=/opt/kor #vane \"lab\"/dnsmasq.conf"_s,
                              u"--dhcp-leasefile=/opt/kor #vane \"lab\"/dnsmasq.leases"_s,
                              u"--pid-file=/opt/kor #vane \"lab\"/dnsmasq.pid"_s}));
        // A path with a line break is refused, and the message repeats it unchanged.
        QCOMPARE(error_of([] { dnsmasq_arguments(u"/tmp/x\nconf-file=/etc/evil"_s, FILES); }),
                 u"Érvénytelen fájl útvonal a dnsmasq számára: /tmp/x\nconf-file=/etc/evil"_s);
        // The configuration path is valid here, so the empty path named in the message is one of
        // the other two files.
        QCOMPARE(error_of([] {
                     dnsmasq_arguments(u"/tmp/dnsmasq.conf"_s, {QString(), {}});
                 }),
                 u"Érvénytelen fájl útvonal a dnsmasq számára: "_s);
    }

    void values_that_would_change_the_configuration_are_refused_data() {
        QTest::addColumn<QString>("interface_name");
        QTest::addColumn<QString>("pool_start");
        QTest::addColumn<QString>("error");
        QTest::newRow("two interfaces") << "eth0,eth1"
                                        << "10.66.66.100"
                                        << "Érvénytelen adapter név a dnsmasq számára: eth0,eth1";
        // dnsmasq reads a trailing * as a pattern, which would match more than the one lab
        // adapter.
        QTest::newRow("wildcard") << "eth*"
                                  << "10.66.66.100"
                                  << "Érvénytelen adapter név a dnsmasq számára: eth*";
        QTest::newRow("none") << ""
                              << "10.66.66.100"
                              << "Érvénytelen adapter név a dnsmasq számára: ";
        // 16 characters, one more than Linux allows in an interface name.
        QTest::newRow("too long") << "enp3s0-lab-port1"
                                  << "10.66.66.100"
                                  << "Érvénytelen adapter név a dnsmasq számára: enp3s0-lab-port1";
        // The comma would add a field to the dhcp-range line, so the pool start has to be an
        // address and nothing else.
        QTest::newRow("pool") << "enp3s0"
                              << "10.66.66.100,proxy"
                              << "Érvénytelen DHCP beállítás: 10.66.66.100,proxy";
    }

    void values_that_would_change_the_configuration_are_refused() {
        QFETCH(QString, interface_name);
        QFETCH(QString, pool_start);
        QFETCH(QString, error);
        DhcpConfig config = lab_config();
        config.interface_name = interface_name;
        config.pool_start = pool_start;
        QCOMPARE(error_of([&] { dnsmasq_conf_text(config, false); }), error);
    }

    // dnsmasq's own reading of what we write, where it is installed.
    void dnsmasq_accepts_the_configuration() {
        const std::optional<QString> dnsmasq = find_dnsmasq_executable();
        if (!dnsmasq) {
            QSKIP("dnsmasq is not installed");
        }
        QTemporaryDir dir;
        DhcpConfig config = lab_config();
        config.router = u"10.66.66.1"_s;
        config.reservations = {{u"Kamera 1"_s, u"dc:a6:32:01:02:03"_s, u"10.66.66.20"_s}};
        const QString conf = dir.filePath(u"dnsmasq.conf"_s);
        // keep_user is on, so dnsmasq also checks the user and group lines.
        testing::write_bytes(conf, dnsmasq_conf_text(config, true).toUtf8());
        QProcess check;
        // With --test dnsmasq only checks the syntax and exits. The real arguments follow, so
        // their spelling is checked as well.
        check.start(*dnsmasq, QStringList{u"--test"_s} +
                                  dnsmasq_arguments(conf, {dir.filePath(u"dnsmasq.leases"_s),
                                                           dir.filePath(u"dnsmasq.pid"_s)}));
        // False also when the program could not be started, so the exit code below is read only
        // after a real run.
        QVERIFY(check.waitForFinished(10000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardError().constData());
    }

    void leases_are_read_from_dnsmasqs_file() {
        // In text order .11 and .130 come before .50. The last row has no hostname and an expiry
        // of 0, which dnsmasq writes for a lease that does not run out.
        const QList<LeaseRow> rows = parse_dnsmasq_leases(
            QString::fromUtf8(read_bytes(QStringLiteral(KORVANE_FIXTURES_DIR "/dnsmasq.leases"))));
        // Sorted by the address text; IPv6 leases, the duid line, a hardware type other than
        // Ethernet and broken lines drop out.
        QCOMPARE(describe(rows), (QStringList{
                                     u"DC-A6-32-01-02-03 10.66.66.11 raspberrypi 1797823100"_s,
                                     u"02-4B-56-00-00-42 10.66.66.130 kvclient 1797822996"_s,
                                     u"B8-27-EB-12-34-56 10.66.66.50  0"_s,
                                 }));
        // Its expiry is Unix seconds, which the tables show as a date.
        QVERIFY(std::all_of(rows.cbegin(), rows.cend(),
                            [](const LeaseRow& row) { return row.lease_end_is_unix_time; }));
    }

    void the_lease_file_is_found_in_the_runtime_folder() {
        QTemporaryDir dir;
        // The constructor creates the folder, which the next line checks; the three paths below
        // are fixed names inside it.
        const DnsmasqBackend backend(u"/usr/sbin/dnsmasq"_s, dir.filePath(u"runtime"_s));
        QVERIFY(QFileInfo(dir.filePath(u"runtime"_s)).isDir());
        QCOMPARE(backend.config_path(), dir.filePath(u"runtime/dnsmasq.conf"_s));
        QCOMPARE(backend.lease_path(), dir.filePath(u"runtime/dnsmasq.leases"_s));
        QCOMPARE(backend.pid_path(), dir.filePath(u"runtime/dnsmasq.pid"_s));
        // A lease file that does not exist yet reads as no leases, not as an error.
        QVERIFY(backend.read_leases().rows.isEmpty());
        // The fields are expiry, MAC, address, hostname and client id, where * means that there is
        // none. The MAC comes back in upper case with hyphens.
        testing::write_bytes(backend.lease_path(),
                             "1797822996 02:4b:56:00:00:42 10.66.66.130 kvclient *\n");
        QCOMPARE(describe(backend.read_leases().rows),
                 QStringList{u"02-4B-56-00-00-42 10.66.66.130 kvclient 1797822996"_s});
    }

    void a_missing_executable_writes_nothing() {
        QTemporaryDir dir;
        // The runtime folder exists, so the missing program is the only reason for the start to
        // fail.
        DnsmasqBackend backend(dir.filePath(u"nincs/dnsmasq"_s), dir.path());
        QCOMPARE(error_of([&] { backend.start(lab_config()); }),
                 u"Hiányzó dnsmasq: "_s + dir.filePath(u"nincs/dnsmasq"_s));
        // The program is looked for before the configuration is written, so a failed start leaves
        // no file behind.
        QVERIFY(!QFileInfo::exists(backend.config_path()));
        QVERIFY(!backend.is_running());
    }

    // A server that ends while it comes up is a failed start with dnsmasq's own reason, not a
    // running lab.
    void a_server_that_does_not_come_up_is_an_error() {
        const std::optional<QString> dnsmasq = find_dnsmasq_executable();
        if (!dnsmasq) {
            QSKIP("dnsmasq is not installed");
        }
        QTemporaryDir dir;
        DnsmasqBackend backend(*dnsmasq, dir.path());
        DhcpConfig config = lab_config();
        // Short and plain enough to pass the adapter name check, but no such adapter is expected
        // to exist, so it is dnsmasq itself that gives up.
        config.interface_name = u"kvnincs0"_s;
        const QString error = error_of([&] { backend.start(config); });
        QVERIFY2(error.startsWith(u"A dnsmasq leállt indítás közben (kilépési kód: "_s),
                 qPrintable(error));
        QVERIFY2(error.contains(u"dnsmasq"_s), qPrintable(error));
        QVERIFY(!backend.is_running());
        // The failed start also lets go of its process object, so nothing is left that could be
        // taken for a running server.
        QVERIFY(backend.process() == nullptr);
    }

    // A program that runs but never serves (no pid file by the deadline) is a failed start
    // too, and is ended: never logged as a started server.
    void a_server_that_never_serves_is_an_error() {
#ifdef Q_OS_WIN
        QSKIP("the stand-in is a shell script");
#else
        QTemporaryDir dir;
        const QString stand_in = dir.filePath(u"dnsmasq"_s);
        // exec replaces the shell with sleep, so ending the process ends sleep too and leaves no
        // child behind. 60 seconds is well past the 5 the start waits for a pid file.
        testing::write_bytes(stand_in, "#!/bin/sh\nexec sleep 60\n");
        // A file just written is not executable, and the shell must also be able to read the
        // script.
        QVERIFY(QFile::setPermissions(stand_in, QFile::ReadOwner | QFile::ExeOwner));
        DnsmasqBackend backend(stand_in, dir.filePath(u"runtime"_s));
        const QString error = error_of([&] { backend.start(lab_config()); });
        QVERIFY2(error.startsWith(u"A dnsmasq 5 mp alatt sem kezdett kiszolgálni: "_s),
                 qPrintable(error));
        // The program would still be sleeping by itself, so this shows that the failed start ended
        // it.
        QVERIFY(!backend.is_running());
#endif
    }
};

// The backend tests need no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestDnsmasqBackend)
#include "test_dnsmasq_backend.moc"
