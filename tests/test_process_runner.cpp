#include "base/error.h"
#include "fakes/fake_runner.h"
#include "fakes/test_environment.h"
#include "fakes/test_programs.h"
#include "services/process_runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#endif

using namespace korvane;
using korvane::testing::end_process;
using korvane::testing::FakeRunner;
using korvane::testing::PidFileGatedRunner;
using korvane::testing::process_is_running;
using korvane::testing::read_bytes;
using korvane::testing::runner_child_path;

namespace {

QStringList helper_run(const QStringList& steps) {
    return QStringList{runner_child_path()} + steps;
}

std::shared_ptr<Platform> platform(bool windows) {
    auto result = std::make_shared<Platform>();
    result->windows = windows;
    result->system_dir = QStringLiteral("C:\\Windows\\System32");
    return result;
}

} // namespace

class TestProcessRunner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void psq_doubles_every_single_quote_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("Ethernet 2") << QStringLiteral("Ethernet 2");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("apostrophe") << QStringLiteral("Pi's port") << QStringLiteral("Pi''s port");
        QTest::newRow("only quotes") << QStringLiteral("''") << QStringLiteral("''''");
        QTest::newRow("left single")
            << QStringLiteral("a\u2018b") << QStringLiteral("a\u2018\u2018b");
        QTest::newRow("right single")
            << QStringLiteral("a\u2019b") << QStringLiteral("a\u2019\u2019b");
        QTest::newRow("low-9") << QStringLiteral("a\u201Ab") << QStringLiteral("a\u201A\u201Ab");
        QTest::newRow("high-reversed-9")
            << QStringLiteral("a\u201Bb") << QStringLiteral("a\u201B\u201Bb");
        QTest::newRow("mixed") << QStringLiteral("'\u2019x'")
                               << QStringLiteral("''\u2019\u2019x''");
        QTest::newRow("others untouched")
            << QStringLiteral("\"$x`; \u201C\u201D Vezeték nélküli hálózati kapcsolat")
            << QStringLiteral("\"$x`; \u201C\u201D Vezeték nélküli hálózati kapcsolat");
    }

    void psq_doubles_every_single_quote() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(psq(text), expected);
    }

    void run_subprocess_returns_code_and_trimmed_output_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("exit_code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("word in blanks")
            << QStringList{QStringLiteral("out"), QStringLiteral("  szo \\t\\n")} << 0
            << QStringLiteral("szo") << QString();
        QTest::newRow("crlf lines")
            << QStringList{QStringLiteral("out"),
                           QStringLiteral("\\r\\nelso\\r\\nmasodik\\r\\n\\r\\n")}
            << 0 << QStringLiteral("elso\nmasodik") << QString();
        QTest::newRow("lone cr") << QStringList{QStringLiteral("out"), QStringLiteral("a\\rb")} << 0
                                 << QStringLiteral("a\nb") << QString();
        QTest::newRow("stderr and exit code")
            << QStringList{QStringLiteral("out"),  QStringLiteral("ok\\n"),
                           QStringLiteral("err"),  QStringLiteral("  Access denied.\\r\\n"),
                           QStringLiteral("exit"), QStringLiteral("5")}
            << 5 << QStringLiteral("ok") << QStringLiteral("Access denied.");
        QTest::newRow("silent failure") << QStringList{QStringLiteral("exit"), QStringLiteral("1")}
                                        << 1 << QString() << QString();
    }

    void run_subprocess_returns_code_and_trimmed_output() {
        QFETCH(QStringList, steps);
        QFETCH(int, exit_code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        ProcessRunner runner(platform(false));
        const RunResult result = runner.run_subprocess(helper_run(steps));
        QCOMPARE(result.exit_code, exit_code);
        QCOMPARE(result.out, out);
        QCOMPARE(result.err, err);
    }

    void utf8_output_keeps_hungarian_text() {
        QCOMPARE(decode_process_output(QByteArray("  Vezeték nélküli hálózati kapcsolat\r\n"),
                                       OutputDecoding::Utf8),
                 QStringLiteral("Vezeték nélküli hálózati kapcsolat"));
    }

    void run_subprocess_in_a_given_folder() {
        QTemporaryDir dir;
        ProcessRunner runner(platform(false));
        const RunResult result = runner.run_subprocess(
            helper_run({QStringLiteral("pidfile"), QStringLiteral("here.pid")}), 30, dir.path());
        QCOMPARE(result.exit_code, 0);
        QVERIFY(!read_bytes(dir.filePath(QStringLiteral("here.pid"))).isEmpty());
    }

    void time_out_kills_the_child_and_throws() {
        QTemporaryDir dir;
        const QString pid_file = dir.filePath(QStringLiteral("child.pid"));
        PidFileGatedRunner runner(platform(false), pid_file);
        const QStringList args = helper_run({QStringLiteral("pidfile"), pid_file,
                                             QStringLiteral("sleep"), QStringLiteral("60000")});
        QElapsedTimer elapsed;
        elapsed.start();
        QString message;
        try {
            runner.run_subprocess(args, 1);
            QFAIL("a run past its time-out must throw");
        } catch (const RunTimedOut& error) {
            message = error.message();
        }
        QVERIFY2(elapsed.elapsed() < 15000, "the runner did not return soon after the time-out");
        QCOMPARE(message, QStringLiteral("Időtúllépés (1 mp): ") +
                              QFileInfo(runner_child_path()).fileName());
        const qint64 pid = read_bytes(pid_file).toLongLong();
        QVERIFY(pid > 0);
        QVERIFY2(!process_is_running(pid), "the child outlived its time-out");
    }

    void a_time_out_ends_the_process_tree_when_asked_data() {
        QTest::addColumn<bool>("end_tree");
        QTest::newRow("process tree") << true;
        QTest::newRow("child only (default)") << false;
    }

    void a_time_out_ends_the_process_tree_when_asked() {
        QFETCH(bool, end_tree);
        QTemporaryDir dir;
        const QString child_pid_file = dir.filePath(QStringLiteral("child.pid"));
        const QString grandchild_pid_file = dir.filePath(QStringLiteral("grandchild.pid"));
        PidFileGatedRunner runner(platform(false), child_pid_file);
        RunRequest request(
            helper_run({QStringLiteral("spawn"), grandchild_pid_file, QStringLiteral("pidfile"),
                        child_pid_file, QStringLiteral("sleep"), QStringLiteral("60000")}),
            1);
        request.end_process_tree = end_tree;
        QVERIFY_THROWS_EXCEPTION(RunTimedOut, runner.run(request));
        const qint64 child = read_bytes(child_pid_file).toLongLong();
        const qint64 grandchild = read_bytes(grandchild_pid_file).toLongLong();
        QVERIFY(child > 0 && grandchild > 0);
        QVERIFY(!process_is_running(child));
        // Without the option only the child is ended, as every other run wants.
        const bool ended =
            QTest::qWaitFor([&] { return !process_is_running(grandchild); }, end_tree ? 5000 : 0);
        if (!ended) {
            end_process(grandchild);
        }
        QCOMPARE(ended, end_tree);
    }

    void a_child_reading_its_input_ends_at_once() {
        ProcessRunner runner(platform(false));
        QElapsedTimer elapsed;
        elapsed.start();
        const RunResult result =
            runner.run_subprocess(helper_run({QStringLiteral("stdin"), QStringLiteral("-")}), 20);
        QCOMPARE(result.out, QStringLiteral("stdin:0"));
        QVERIFY2(elapsed.elapsed() < 15000, "the child waited for input");
    }

    void timeout_error_text_names_program_and_first_statement_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("timeout_s");
        QTest::addColumn<QString>("text");
        const QString powershell =
            QStringLiteral("C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
        const auto script_run = [&](const QString& script) {
            return QStringList{powershell,
                               QStringLiteral("-NoProfile"),
                               QStringLiteral("-NonInteractive"),
                               QStringLiteral("-ExecutionPolicy"),
                               QStringLiteral("Bypass"),
                               QStringLiteral("-Command"),
                               POWERSHELL_PREAMBLE + script};
        };
        QTest::newRow("powershell, first statement")
            << script_run(QStringLiteral("Set-NetIPInterface -InterfaceAlias 'LAN' -Dhcp Disabled"
                                         "\nRemove-NetIPAddress -InterfaceAlias 'LAN'"))
            << 60
            << QStringLiteral("Időtúllépés (60 mp): powershell.exe (Set-NetIPInterface "
                              "-InterfaceAlias 'LAN' -Dhcp Disabled)");
        QTest::newRow("the statement after the adapter lookup")
            << script_run(QStringLiteral(
                   "$adapter = Get-NetAdapter | Where-Object { $_.Name -eq 'LAN' } | "
                   "Select-Object -First 1\nif (-not $adapter) { exit 1 }\n"
                   "New-NetIPAddress -InterfaceIndex $adapter.ifIndex -IPAddress '10.66.66.1'"))
            << 60
            << QStringLiteral("Időtúllépés (60 mp): powershell.exe (New-NetIPAddress "
                              "-InterfaceIndex $adapter.ifIndex -IPAddress '10.66.66.1')");
        QTest::newRow("only the lookup")
            << script_run(QStringLiteral("$adapter = Get-NetAdapter | Select-Object -First 1"))
            << 60
            << QStringLiteral("Időtúllépés (60 mp): powershell.exe ($adapter = Get-NetAdapter | "
                              "Select-Object -First 1)");
        QTest::newRow("blank lines and indentation before it")
            << script_run(QStringLiteral("\n   \n  Get-NetAdapter | ConvertTo-Json  \n")) << 15
            << QStringLiteral("Időtúllépés (15 mp): powershell.exe (Get-NetAdapter | "
                              "ConvertTo-Json)");
        const QString long_statement =
            QStringLiteral("$ips = Get-NetIPAddress -InterfaceAlias 'Vezeték nélküli hálózati "
                           "kapcsolat' -AddressFamily IPv4 -ErrorAction SilentlyContinue");
        QTest::newRow("long statement cut at 80 characters")
            << script_run(long_statement + QStringLiteral("\n$ips | ConvertTo-Json")) << 60
            << QStringLiteral("Időtúllépés (60 mp): powershell.exe (%1 …)")
                   .arg(long_statement.left(80).trimmed());
        QTest::newRow("exactly 80 characters stay whole")
            << script_run(QString(80, QLatin1Char('x'))) << 60
            << QStringLiteral("Időtúllépés (60 mp): powershell.exe (%1)")
                   .arg(QString(80, QLatin1Char('x')));
        QTest::newRow("console program: file name only")
            << QStringList{QStringLiteral("C:\\Windows\\System32\\ARP.EXE"), QStringLiteral("-a")}
            << 30 << QStringLiteral("Időtúllépés (30 mp): ARP.EXE");
        QTest::newRow("unix path") << QStringList{QStringLiteral("/usr/bin/openssl"),
                                                  QStringLiteral("req"), QStringLiteral("-new")}
                                   << 45 << QStringLiteral("Időtúllépés (45 mp): openssl");
        QTest::newRow("bare name") << QStringList{QStringLiteral("tasklist")} << 30
                                   << QStringLiteral("Időtúllépés (30 mp): tasklist");
    }

    void timeout_error_text_names_program_and_first_statement() {
        QFETCH(QStringList, args);
        QFETCH(int, timeout_s);
        QFETCH(QString, text);
        QCOMPARE(timeout_error_text(RunRequest{args, timeout_s, {}, OutputDecoding::Utf8}), text);
    }

    void program_that_cannot_start_throws_the_system_text() {
        const QString missing =
            QCoreApplication::applicationDirPath() + QStringLiteral("/no-such-program");
        ProcessRunner runner(platform(false));
#ifdef Q_OS_WIN
        const QString system_text = qt_error_string(ERROR_FILE_NOT_FOUND);
#else
        const QString system_text = qt_error_string(ENOENT);
#endif
        QString message;
        try {
            runner.run_subprocess({missing});
            QFAIL("starting a missing program must throw");
        } catch (const RunNotStarted& error) {
            message = error.message();
        }
        QVERIFY2(message.contains(missing), qPrintable(message));
        QVERIFY2(message.contains(system_text), qPrintable(message));
    }

    void powershell_off_windows_runs_nothing() {
        FakeRunner runner(platform(false));
        const RunResult result = runner.run_powershell(QStringLiteral("Get-NetAdapter"));
        QCOMPARE(result.exit_code, 1);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err, QStringLiteral("PowerShell csak Windows alatt elérhető"));
        QVERIFY(runner.requests.empty());
    }

    void powershell_on_windows_runs_the_script_as_one_argument() {
        FakeRunner runner(platform(true));
        const QString script = QStringLiteral("Get-NetAdapter -Name 'A''B'\n| ConvertTo-Json");
        runner.run_powershell(script);
        runner.run_powershell(script, 5);
        QCOMPARE(runner.requests.size(), size_t(2));
        const RunRequest& request = runner.requests.front();
        const QStringList expected{
            QStringLiteral("C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"),
            QStringLiteral("-NoProfile"),
            QStringLiteral("-NonInteractive"),
            QStringLiteral("-ExecutionPolicy"),
            QStringLiteral("Bypass"),
            QStringLiteral("-Command"),
            QStringLiteral("[Console]::OutputEncoding = [System.Text.Encoding]::UTF8\n") + script};
        QCOMPARE(request.args, expected);
        QCOMPARE(request.timeout_s, 60);
        QVERIFY(request.decoding == OutputDecoding::Utf8);
        QCOMPARE(runner.requests.back().timeout_s, 5);
    }

    void run_subprocess_waits_thirty_seconds_unless_told() {
        FakeRunner runner(platform(true));
        runner.run_subprocess({QStringLiteral("arp"), QStringLiteral("-a")});
        QCOMPARE(runner.requests.at(0).timeout_s, 30);
        QVERIFY(runner.requests.at(0).cwd.isEmpty());
        QVERIFY_THROWS_EXCEPTION(RunNotStarted, runner.run_subprocess({}));
    }
};

QTEST_GUILESS_MAIN(TestProcessRunner)
#include "test_process_runner.moc"
