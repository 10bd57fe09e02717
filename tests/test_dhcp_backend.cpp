#include "base/error.h"
#include "fakes/full_disk.h"
#include "fakes/test_environment.h"
#include "fakes/test_programs.h"
#include "services/dhcp_backend.h"
#include "services/ini_file.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#endif

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::fake_server_path;
using korvane::testing::read_bytes;
using korvane::testing::write_bytes;

Q_DECLARE_METATYPE(korvane::DhcpConfig)

namespace {

DhcpConfig lab_config() {
    DhcpConfig config;
    config.bind_ip = u"10.66.66.1"_s;
    config.subnet_mask = u"255.255.255.0"_s;
    config.pool_start = u"10.66.66.100"_s;
    config.pool_end = u"10.66.66.150"_s;
    return config;
}

const QString GENERAL = u"[General]\nSUBNETMASK=255.255.255.0\nLEASETIME=86400\n"_s;

QString settings(const QString& pool) {
    return u"\n[Settings]\nAssociateBindsToPools=1\nAddStandardEntries=0\nSingleInstanceApp=1\n"
           u"ShowBalloonMessages=0\nIPBIND_1=10.66.66.1\nIPPOOL_1="_s +
           pool + u'\n';
}

// "mac ip hostname lease_end" per row, for readable failures.
QStringList describe(const QList<LeaseRow>& rows) {
    QStringList lines;
    for (const LeaseRow& row : rows) {
        lines.append(QStringList{row.mac, row.ip, row.hostname, row.lease_end}.join(u' '));
    }
    return lines;
}

QStringList start_lines(const QString& path) {
    return QString::fromUtf8(read_bytes(path))
        .replace(u"\r\n"_s, u"\n"_s)
        .split(u'\n', Qt::SkipEmptyParts);
}

// A read that meets the server halfway through a write counts as no leases, as a refresh does.
QStringList leases_or_none(const OpenDhcpBackend& backend) {
    try {
        return describe(backend.read_leases().rows);
    } catch (const Error&) {
        return {};
    }
}

// A zombie counts as ended: nobody may reap an orphan in a container.
bool process_runs(qint64 pid) {
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                 static_cast<DWORD>(pid));
    if (!process) {
        return false;
    }
    const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return runs;
#else
    const QByteArray stat = read_bytes(u"/proc/%1/stat"_s.arg(pid));
    const qsizetype name_end = stat.lastIndexOf(") ");
    return name_end >= 0 && stat.mid(name_end + 2, 1) != "Z";
#endif
}

void end_process(qint64 pid) {
#ifdef Q_OS_WIN
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid))) {
        TerminateProcess(process, 1);
        CloseHandle(process);
    }
#else
    ::kill(static_cast<pid_t>(pid), SIGKILL);
#endif
}

} // namespace

class TestDhcpBackend : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString starts_path;

    QString runtime_dir() const { return dir.filePath(u"app/state/runtime"_s); }

private Q_SLOTS:
    void init() {
        QVERIFY(dir.isValid());
        starts_path = dir.filePath(u"starts.txt"_s);
        QFile::remove(starts_path);
        qputenv("KORVANE_FAKE_DHCP_STARTS", starts_path.toUtf8());
    }

    void cleanup() {
        qunsetenv("KORVANE_FAKE_DHCP_MODE");
        qunsetenv("KORVANE_FAKE_DHCP_STARTS");
    }

    void ini_text_is_byte_exact_data() {
        QTest::addColumn<DhcpConfig>("config");
        QTest::addColumn<QString>("expected");

        DhcpConfig config = lab_config();
        QTest::newRow("short pool, options switched off")
            << config << GENERAL + settings(u"10.66.66.100-150"_s);

        config.router = u"10.66.66.254"_s;
        config.dns = u"10.66.66.253"_s;
        config.lease_time_seconds = 3600;
        config.pool_end = u"10.66.67.20"_s;
        QTest::newRow("long pool, router and DNS")
            << config
            << u"[General]\nSUBNETMASK=255.255.255.0\nLEASETIME=3600\nROUTER_1=10.66.66.254\n"
               u"DNS_1=10.66.66.253\n"_s +
                   settings(u"10.66.66.100-10.66.67.20"_s);

        config = lab_config();
        config.router = QString();
        config.dns = QString();
        config.pool_start = u"lab"_s;
        QTest::newRow("options on without addresses, pool not dotted")
            << config << GENERAL + settings(u"lab-10.66.66.150"_s);

        config = lab_config();
        config.reservations = {
            {u"pi"_s, u"AA-BB-CC-DD-EE-01"_s, u"10.66.66.10"_s},
            {u"  "_s, u" aa:bb:cc:dd:ee:02 "_s, u" 10.66.66.11 "_s},
            {u"five pairs"_s, u"AA-BB-CC-DD-EE"_s, u"10.66.66.12"_s},
            {QString(), u"AA-BB-CC-DD-EE-04"_s, u"10.66.66.300"_s},
            {QString(), u"AA-BB-CC-DD-EE-05"_s, QString()},
            {QString(), QString(), u"10.66.66.15"_s},
            {QString(), u"aa-bb-cc-dd-ee-08"_s, u"10.66.66.18"_s},
        };
        QTest::newRow("reservations")
            << config
            << GENERAL + settings(u"10.66.66.100-150"_s) +
                   u"\n[AA-BB-CC-DD-EE-01]\nIPADDR=10.66.66.10\nStaticLease=1\nHOSTNAME=pi\n"
                   u"\n[AA-BB-CC-DD-EE-02]\nIPADDR=10.66.66.11\nStaticLease=1\n"
                   u"\n[AA-BB-CC-DD-EE-08]\nIPADDR=10.66.66.18\nStaticLease=1\n"_s;

        config.reservations = {
            {u"cam\r\n[Settings]\nIPBIND_1=0.0.0.0;#\u2028x"_s, u"AA-BB-CC-DD-EE-01"_s,
             u"10.66.66.10"_s},
            {u"[=;#]\t"_s, u"AA-BB-CC-DD-EE-02"_s, u"10.66.66.11"_s},
        };
        QTest::newRow("host names cannot add lines or sections")
            << config
            << GENERAL + settings(u"10.66.66.100-150"_s) +
                   u"\n[AA-BB-CC-DD-EE-01]\nIPADDR=10.66.66.10\nStaticLease=1\n"
                   u"HOSTNAME=camSettingsIPBIND_10.0.0.0x\n"
                   u"\n[AA-BB-CC-DD-EE-02]\nIPADDR=10.66.66.11\nStaticLease=1\n"_s;

        config.reservations = {
            {u"first"_s, u"aa:bb:cc:dd:ee:01"_s, u"10.66.66.10"_s},
            {u"second"_s, u"AA-BB-CC-DD-EE-01"_s, u"10.66.66.20"_s},
        };
        QTest::newRow("one section per MAC, the first reservation wins")
            << config
            << GENERAL + settings(u"10.66.66.100-150"_s) +
                   u"\n[AA-BB-CC-DD-EE-01]\nIPADDR=10.66.66.10\nStaticLease=1\nHOSTNAME=first\n"_s;
    }

    void ini_text_is_byte_exact() {
        QFETCH(DhcpConfig, config);
        QFETCH(QString, expected);
        QCOMPARE(dhcp_ini_text(config, u"\n"), expected);
        QCOMPARE(dhcp_ini_text(config, u"\r\n"), QString(expected).replace(u"\n"_s, u"\r\n"_s));
    }

    void start_writes_the_file_in_text_mode() {
        OpenDhcpBackend backend(fake_server_path(), runtime_dir());
        QVERIFY(QFileInfo(runtime_dir()).isDir());
        QCOMPARE(backend.ini_path(), runtime_dir() + u"/dhcpsrv.ini"_s);
        backend.start(lab_config());
        QCOMPARE(read_bytes(backend.ini_path()),
                 dhcp_ini_text(lab_config(), native_line_break()).toUtf8());
    }

    void read_leases_filters_names_and_sorts_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("expected");
        const QByteArray head =
            "[General]\nSUBNETMASK=255.255.255.0\n\n[Settings]\nIPBIND_1=1.2.3.4\n";
        QTest::newRow("reservation without lease skipped, with LeaseEnd reported")
            << head + "\n[AA-BB-CC-DD-EE-01]\nIPADDR=10.66.66.10\nStaticLease=1\nHOSTNAME=pi\n"
                      "\n[AA-BB-CC-DD-EE-02]\nIPADDR=10.66.66.11\nStaticLease=1\nHOSTNAME=cam\n"
                      "LeaseEnd=1717000000\n"
            << QStringList{u"AA-BB-CC-DD-EE-02 10.66.66.11 cam 1717000000"_s};
        QTest::newRow("static flag forms")
            << head + "[AA-BB-CC-DD-EE-01]\nIPADDR=10.66.66.1\nStaticLease= TRUE \n"
                      "[AA-BB-CC-DD-EE-02]\nIPADDR=10.66.66.2\nStaticLease=Yes\n"
                      "[AA-BB-CC-DD-EE-03]\nIPADDR=10.66.66.3\nStaticLease=0\n"
                      "[AA-BB-CC-DD-EE-04]\nIPADDR=10.66.66.4\n"
            << QStringList{u"AA-BB-CC-DD-EE-03 10.66.66.3  "_s,
                           u"AA-BB-CC-DD-EE-04 10.66.66.4  "_s};
        QTest::newRow("server sections: lower case, no blank line, CR LF")
            << QByteArray(head + "[aa-bb-cc-dd-ee-0f]\nIPADDR=10.66.66.101\n"
                                 "AutoConfig=05/29/2024 10:00:00\nLeaseEnd=0\nHostname=esp32\n")
                   .replace("\n", "\r\n")
            << QStringList{u"AA-BB-CC-DD-EE-0F 10.66.66.101 esp32 0"_s};
        QTest::newRow("sections that are not leases")
            << head + "[AA-BB-CC-DD-EE]\nIPADDR=10.66.66.1\nLeaseEnd=1\n"
                      "[AA:BB:CC:DD:EE:01]\nIPADDR=10.66.66.2\nLeaseEnd=1\n"
                      "[AA-BB-CC-DD-EE-02 ]\nIPADDR=10.66.66.3\nLeaseEnd=1\n"
                      "[AA-BB-CC-DD-EE-03]\nIPADDR=  \nLeaseEnd=1\n"
                      "[AA-BB-CC-DD-EE-04]\nLeaseEnd=1\n"
            << QStringList{};
        QTest::newRow("Hostname before HOSTNAME")
            << head + "[AA-BB-CC-DD-EE-01]\nIPADDR=10.66.66.1\nHOSTNAME=old\nHostname=new\n"
                      "[AA-BB-CC-DD-EE-02]\nIPADDR=10.66.66.2\nHOSTNAME=only\n"
                      "[AA-BB-CC-DD-EE-03]\nIPADDR=10.66.66.3\nHostname=\nHOSTNAME=ignored\n"
                      "[AA-BB-CC-DD-EE-04]\nIPADDR=10.66.66.4\nhostname=other case\n"
            << QStringList{
                   u"AA-BB-CC-DD-EE-01 10.66.66.1 new "_s, u"AA-BB-CC-DD-EE-02 10.66.66.2 only "_s,
                   u"AA-BB-CC-DD-EE-03 10.66.66.3  "_s, u"AA-BB-CC-DD-EE-04 10.66.66.4  "_s};
        QTest::newRow("text order of ip, equal ones in file order")
            << head + "[AA-BB-CC-DD-EE-01]\nIPADDR=10.66.66.11\nLeaseEnd=1\n"
                      "[AA-BB-CC-DD-EE-02]\nIPADDR=10.66.66.100\nLeaseEnd=2\n"
                      "[AA-BB-CC-DD-EE-03]\nIPADDR=10.66.66.2\nLeaseEnd=3\n"
                      "[AA-BB-CC-DD-EE-04]\nIPADDR=10.66.66.100\nLeaseEnd=4\n"
            << QStringList{
                   u"AA-BB-CC-DD-EE-02 10.66.66.100  2"_s, u"AA-BB-CC-DD-EE-04 10.66.66.100  4"_s,
                   u"AA-BB-CC-DD-EE-01 10.66.66.11  1"_s, u"AA-BB-CC-DD-EE-03 10.66.66.2  3"_s};
    }

    void read_leases_filters_names_and_sorts() {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, expected);
        const OpenDhcpBackend backend(fake_server_path(), runtime_dir());
        write_bytes(backend.ini_path(), ini);
        const LeaseReading reading = backend.read_leases();
        QCOMPARE(describe(reading.rows), expected);
        QVERIFY(reading.faults.isEmpty());
    }

    void read_leases_without_a_file_is_empty() {
        const OpenDhcpBackend backend(fake_server_path(), runtime_dir());
        QFile::remove(backend.ini_path());
        QVERIFY(backend.read_leases().rows.isEmpty());
    }

    // The lease view is read-only: one broken client section costs that client only.
    void read_leases_keeps_the_readable_sections_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("faults");
        const QByteArray good = "[AA-BB-CC-DD-EE-02]\nIPADDR=10.66.66.102\nLeaseEnd=2\n";
        QTest::newRow("repeated key in one lease")
            << "[AA-BB-CC-DD-EE-01]\nIPADDR=10.66.66.101\nIPADDR=10.66.66.109\n" + good
            << QStringList{u"AA-BB-CC-DD-EE-02 10.66.66.102  2"_s}
            << QStringList{u"INI hiba a(z) 3. sorban (ismétlődő kulcs): IPADDR=10.66.66.109"_s};
        QTest::newRow("stray line in the settings")
            << "[General]\nhalf a line\n" + good
            << QStringList{u"AA-BB-CC-DD-EE-02 10.66.66.102  2"_s}
            << QStringList{u"INI hiba a(z) 2. sorban (értelmezhetetlen sor): half a line"_s};
        QTest::newRow("repeated client section keeps the first")
            << good + "[AA-BB-CC-DD-EE-02]\nIPADDR=10.66.66.103\nLeaseEnd=3\n"
            << QStringList{u"AA-BB-CC-DD-EE-02 10.66.66.102  2"_s}
            << QStringList{u"INI hiba a(z) 4. sorban (ismétlődő szakasz): [AA-BB-CC-DD-EE-02]"_s};
        QTest::newRow("client sections indented as in the server's documentation")
            << QByteArray("[Settings]\nIPBIND_1=10.66.66.1\n"
                          "  [AA-BB-CC-DD-EE-01]\n  IPADDR=10.66.66.101\n  LeaseEnd=1\n"
                          "  [AA-BB-CC-DD-EE-02]\n  IPADDR=10.66.66.102\n  LeaseEnd=2\n")
            << QStringList{u"AA-BB-CC-DD-EE-01 10.66.66.101  1"_s,
                           u"AA-BB-CC-DD-EE-02 10.66.66.102  2"_s}
            << QStringList{};
    }

    void read_leases_keeps_the_readable_sections() {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, faults);
        const OpenDhcpBackend backend(fake_server_path(), runtime_dir());
        write_bytes(backend.ini_path(), ini);
        const LeaseReading reading = backend.read_leases();
        QCOMPARE(describe(reading.rows), expected);
        QStringList found;
        for (const IniFault& fault : reading.faults) {
            found << fault.message();
            QCOMPARE(backend.fault_text(fault), backend.ini_path() + u": "_s + fault.message());
        }
        QCOMPARE(found, faults);
    }

    // Refreshed every 3 s, a lasting fault is logged once; it counts again only after it left.
    void a_lasting_fault_is_reported_once() {
        const QString broken = u"[AA-BB-CC-DD-EE-01]\nIPADDR=1\nIPADDR=2\n"_s;
        const QString lease = u"[AA-BB-CC-DD-EE-09]\nIPADDR=10.66.66.109\nLeaseEnd=9\n"_s;
        LeaseFaultMemory memory;
        QCOMPARE(memory.unreported(leases_from_ini_text(broken).faults).size(), 1);
        QCOMPARE(memory.unreported(leases_from_ini_text(broken).faults).size(), 0);
        // The server wrote another client above it: same fault on another line.
        QCOMPARE(memory.unreported(leases_from_ini_text(QString(lease + broken)).faults).size(), 0);
        QCOMPARE(memory.unreported(leases_from_ini_text(lease).faults).size(), 0);
        const QList<IniFault> again = memory.unreported(leases_from_ini_text(broken).faults);
        QCOMPARE(again.size(), 1);
        QCOMPARE(again.first().section, u"AA-BB-CC-DD-EE-01"_s);
    }

    void missing_executable_raises_before_writing() {
        const QString exe = dir.filePath(u"nothing/dhcpsrv.exe"_s);
        OpenDhcpBackend backend(exe, runtime_dir());
        QFile::remove(backend.ini_path());
        try {
            backend.start(lab_config());
            QFAIL("no error raised");
        } catch (const Error& error) {
            QCOMPARE(error.message(), u"Hiányzó dhcpsrv.exe: "_s + exe);
        }
        QVERIFY(!QFile::exists(backend.ini_path()));
        QVERIFY(!backend.is_running());
    }

    void full_disk_raises_keeps_the_file_and_starts_nothing() {
        testing::FullDisk disk;
        if (!disk.ready()) {
            QSKIP(qPrintable(disk.skip_reason()));
        }
        OpenDhcpBackend backend(fake_server_path(), disk.path(u"runtime"_s));
        write_bytes(backend.ini_path(), "[General]\nSUBNETMASK=255.0.0.0\n");
        disk.fill();
        QVERIFY_THROWS_EXCEPTION(Error, backend.start(lab_config()));
        QCOMPARE(read_bytes(backend.ini_path()), QByteArray("[General]\nSUBNETMASK=255.0.0.0\n"));
        QVERIFY(!backend.is_running());
        QVERIFY(!QFile::exists(starts_path));
    }

    void unstartable_executable_raises_and_keeps_the_file() {
        const QString exe = dir.filePath(u"dhcpsrv.exe"_s);
        write_bytes(exe, "not a program");
        OpenDhcpBackend backend(exe, runtime_dir());
        QVERIFY_THROWS_EXCEPTION(Error, backend.start(lab_config()));
        QVERIFY(!backend.is_running());
        QVERIFY(backend.process() == nullptr);
        QCOMPARE(backend.pid(), std::nullopt);
        QCOMPARE(read_bytes(backend.ini_path()),
                 dhcp_ini_text(lab_config(), native_line_break()).toUtf8());
    }

    void server_lease_appears_in_read_leases() {
        OpenDhcpBackend backend(fake_server_path(), runtime_dir());
        backend.start(lab_config());
        QVERIFY(backend.is_running());
        QTRY_COMPARE(leases_or_none(backend).size(), 1);
        const LeaseRow lease = backend.read_leases().rows.first();
        QCOMPARE(describe({lease}).first().section(u' ', 0, 2),
                 u"02-4B-56-00-00-01 10.66.66.100 fake-client"_s);
        QVERIFY(lease.lease_end.toLongLong() > 0);
        // Started once, in the executable's own folder.
        QCOMPARE(start_lines(starts_path).size(), 1);
        QCOMPARE(start_lines(starts_path).first().section(u'\t', 1),
                 QFileInfo(fake_server_path()).absolutePath());
        QCOMPARE(backend.pid(), std::optional<qint64>(backend.process()->processId()));
        QVERIFY(*backend.pid() > 0);
        backend.stop();
        QVERIFY(!backend.is_running());
        QVERIFY(backend.process() == nullptr);
        QCOMPARE(backend.pid(), std::nullopt);
    }

    void start_while_running_rewrites_the_file_and_keeps_one_server() {
        OpenDhcpBackend backend(fake_server_path(), runtime_dir());
        backend.start(lab_config());
        const qint64 pid = backend.process()->processId();
        DhcpConfig changed = lab_config();
        changed.lease_time_seconds = 600;
        backend.start(changed);
        QVERIFY(backend.is_running());
        QCOMPARE(backend.process()->processId(), pid);
        QVERIFY(QString::fromUtf8(read_bytes(backend.ini_path()))
                    .startsWith(dhcp_ini_text(changed, native_line_break())));
        // By the time the lease is recorded a second server would have logged its start.
        QTRY_COMPARE(leases_or_none(backend).size(), 1);
        QCOMPARE(start_lines(starts_path).size(), 1);
    }

    void stop_after_the_server_ended_only_forgets_it() {
        qputenv("KORVANE_FAKE_DHCP_MODE", "exit-after-lease");
        OpenDhcpBackend backend(fake_server_path(), runtime_dir());
        backend.start(lab_config());
        QTRY_VERIFY(!backend.is_running());
        QVERIFY(backend.process() != nullptr);
        QCOMPARE(backend.process()->exitCode(), 0);
        // An ended server has no process id, though its handle is still held.
        QCOMPARE(backend.pid(), std::nullopt);
        backend.stop();
        QVERIFY(backend.process() == nullptr);
        QCOMPARE(leases_or_none(backend).size(), 1);
        // A stopped backend starts a fresh server.
        backend.start(lab_config());
        QVERIFY(backend.process() != nullptr);
        QTRY_COMPARE(start_lines(starts_path).size(), 2);
    }

    void server_ignoring_termination_is_killed() {
        qputenv("KORVANE_FAKE_DHCP_MODE", "ignore-term");
        OpenDhcpBackend backend(fake_server_path(), runtime_dir());
        backend.start(lab_config());
        // The start line is written once the server has set up its signal handling.
        QTRY_COMPARE(start_lines(starts_path).size(), 1);
        QElapsedTimer elapsed;
        elapsed.start();
        backend.stop();
        QVERIFY(!backend.is_running());
        QVERIFY(backend.process() == nullptr);
#ifdef Q_OS_WIN
        // Terminating is TerminateProcess there: nothing to ignore, the server ends at once.
        QVERIFY2(elapsed.elapsed() < 2000, qPrintable(QString::number(elapsed.elapsed())));
#else
        QVERIFY2(elapsed.elapsed() >= 3900 && elapsed.elapsed() < 8000,
                 qPrintable(QString::number(elapsed.elapsed())));
#endif
    }

    void server_ends_with_the_program_that_started_it() {
        QProcess driver;
        driver.start(testing::helper_program(u"dhcp_backend_driver"_s),
                     {fake_server_path(), runtime_dir()});
        QVERIFY2(driver.waitForStarted(), qPrintable(driver.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(driver.canReadLine() || driver.state() == QProcess::NotRunning,
                                 20000);
        const qint64 server = driver.readLine().trimmed().toLongLong();
        QVERIFY2(server > 0, driver.readAllStandardError().constData());
        QVERIFY(process_runs(server));

        driver.kill(); // SIGKILL, or TerminateProcess on Windows: nothing of the driver runs
        QVERIFY(driver.waitForFinished());
        const auto end_survivor = qScopeGuard([server] {
            if (process_runs(server)) {
                end_process(server);
            }
        });
        QTRY_VERIFY2_WITH_TIMEOUT(!process_runs(server),
                                  "the DHCP server outlived the program that started it", 2000);
    }

    void destroying_the_backend_stops_its_server() {
        QTest::failOnWarning(QRegularExpression(u"QProcess: Destroyed while process"_s));
        auto backend = std::make_unique<OpenDhcpBackend>(fake_server_path(), runtime_dir());
        backend->start(lab_config());
        QVERIFY(backend->is_running());
        backend.reset();
    }
};

QTEST_GUILESS_MAIN(TestDhcpBackend)
#include "test_dhcp_backend.moc"
