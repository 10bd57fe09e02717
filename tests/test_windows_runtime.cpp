// The Windows-only runtime pieces: console quoting for cmd.exe, hidden runs, OEM decoding,
// system-folder programs and stopping children. Under Wine these run against the real Win32 API;
// the pure string tests run everywhere.
#include "base/error.h"
#include "fakes/test_programs.h"
#include "services/child_process.h"
#include "services/console_command.h"
#include "services/launcher.h"
#include "services/platform.h"
#include "services/process_runner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::helper_program;
using korvane::testing::runner_child_path;

namespace {

const QString CHILD = QStringLiteral("korvane_test_child");

#define REQUIRE_WINDOWS(reason)                                                                    \
    do {                                                                                           \
        if (!Platform::build_is_windows()) {                                                       \
            QSKIP(reason);                                                                         \
        }                                                                                          \
    } while (false)

QStringList output_lines(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    text.remove(QLatin1Char('\r'));
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    return text.split(QLatin1Char('\n'));
}

#ifdef Q_OS_WIN
// The arguments that reach a program started through cmd.exe with the console quoting.
QStringList arguments_through_cmd(const QString& child, const QStringList& args) {
    QProcess process;
    process.setProgram(Platform().system_program(QStringLiteral("cmd.exe")));
    process.setNativeArguments(
        cmd_arguments(QStringList{child, QStringLiteral("echo-args")} + args, ConsoleEnd::Close));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVANE_PROBE"), QStringLiteral("expanded"));
    process.setProcessEnvironment(environment);
    process.start();
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return {QStringLiteral("<cmd failed: %1>")
                    .arg(QString::fromUtf8(process.readAllStandardError()))};
    }
    return output_lines(process.readAllStandardOutput());
}
#endif

} // namespace

class TestWindowsRuntime : public QObject {
    Q_OBJECT

    std::shared_ptr<const Platform> platform = std::make_shared<Platform>();
    QTemporaryDir scratch;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(scratch.isValid());
        QVERIFY2(QFileInfo::exists(helper_program(CHILD)), qPrintable(helper_program(CHILD)));
    }

    // --- Quoting for the console (pure strings, every platform) ---

    void quote_console_argument_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain address stays bare") << u"10.66.66.20"_s << u"10.66.66.20"_s;
        QTest::newRow("switch stays bare") << u"-sn"_s << u"-sn"_s;
        QTest::newRow("backslashes alone stay bare")
            << u"\\\\srv\\share\\"_s << u"\\\\srv\\share\\"_s;
        QTest::newRow("empty") << QString() << u"^\"^\""_s;
        QTest::newRow("blanks") << u"a b  c"_s << u"^\"a b  c^\""_s;
        QTest::newRow("command separator") << u"x & calc"_s << u"^\"x ^& calc^\""_s;
        QTest::newRow("caret") << u"a^b"_s << u"^\"a^^b^\""_s;
        QTest::newRow("pipe, redirection, parentheses") << u"(a)|<b>"_s << u"^\"^(a^)^|^<b^>^\""_s;
        QTest::newRow("comma semicolon equals") << u"a,b;c=d"_s << u"^\"a,b;c=d^\""_s;
        QTest::newRow("bang") << u"hello!"_s << u"^\"hello^!^\""_s;
        QTest::newRow("variable") << u"%PATH%"_s << u"^%^\"PATH^\"^%"_s;
        QTest::newRow("percent signs") << u"100% %%"_s << u"^\"100^\"^%^\" ^\"^%^%"_s;
        QTest::newRow("embedded quotes") << u"say \"hi\""_s << u"^\"say \\^\"hi\\^\"^\""_s;
        QTest::newRow("only a quote") << u"\""_s << u"^\"\\^\"^\""_s;
        QTest::newRow("backslash before a quote") << u"a\\\"b"_s << u"^\"a\\\\\\^\"b^\""_s;
        QTest::newRow("trailing backslash") << u"C:\\Lab Tools\\"_s << u"^\"C:\\Lab Tools\\\\^\""_s;
        QTest::newRow("inner backslashes stay single") << u"C:\\a b\\c"_s << u"^\"C:\\a b\\c^\""_s;
        QTest::newRow("hungarian letters") << u"Kábel kihúzva"_s << u"^\"Kábel kihúzva^\""_s;
    }

    void quote_console_argument() {
        QFETCH(QString, argument);
        QFETCH(QString, quoted);
        QCOMPARE(korvane::quote_console_argument(argument), quoted);
    }

    void cmd_arguments_wraps_the_command_data() {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("line");
        QTest::newRow("continuous ping")
            << QStringList{u"ping"_s, u"10.66.66.20"_s, u"-t"_s}
            << static_cast<int>(ConsoleEnd::KeepOpen) << u"/k \"\"ping\" 10.66.66.20 -t\""_s;
        QTest::newRow("program path with blanks and parentheses")
            << QStringList{u"C:\\Program Files (x86)\\Nmap\\nmap.exe"_s, u"-sn"_s,
                           u"10.66.66.0/24"_s}
            << static_cast<int>(ConsoleEnd::KeepOpen)
            << u"/k \"\"C:\\Program Files (x86)\\Nmap\\nmap.exe\" -sn 10.66.66.0/24\""_s;
        QTest::newRow("closing console, hostile target")
            << QStringList{u"ping"_s, u"1.2.3.4 & calc"_s} << static_cast<int>(ConsoleEnd::Close)
            << u"/c \"\"ping\" ^\"1.2.3.4 ^& calc^\"\""_s;
    }

    void cmd_arguments_wraps_the_command() {
        QFETCH(QStringList, command);
        QFETCH(int, end);
        QFETCH(QString, line);
        QCOMPARE(cmd_arguments(command, static_cast<ConsoleEnd>(end)), line);
    }

    void cmd_arguments_refuses_line_breaks_and_nul_data() {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("line feed in an argument") << QStringList{u"ping"_s, u"10.66.66.20\ncalc"_s};
        QTest::newRow("carriage return in an argument")
            << QStringList{u"ping"_s, u"10.66.66.20\rcalc"_s};
        QTest::newRow("NUL in an argument")
            << QStringList{u"ping"_s, u"10.66.66.20"_s + QChar(0) + u"x"_s};
        QTest::newRow("line feed in the program") << QStringList{u"C:\\a\nb.exe"_s};
    }

    void cmd_arguments_refuses_line_breaks_and_nul() {
        QFETCH(QStringList, command);
        QVERIFY_THROWS_EXCEPTION(Error, cmd_arguments(command));
    }

    // --- cmd.exe parses the quoted line back (real cmd.exe) ---

    void cmd_round_trip_data() {
        QTest::addColumn<QString>("argument");
        QTest::newRow("blanks") << u"a b  c"_s;
        QTest::newRow("leading and trailing blanks") << u"  padded  "_s;
        QTest::newRow("quotes") << u"say \"hi\" now"_s;
        QTest::newRow("only quotes") << u"\"\""_s;
        QTest::newRow("command separator") << u"x & echo injected"_s;
        QTest::newRow("double ampersand bare") << u"x&&echo injected"_s;
        QTest::newRow("caret") << u"a^b^^c^"_s;
        QTest::newRow("pipe and redirection") << u"a|b <c >d"_s;
        QTest::newRow("parentheses") << u"(x) )"_s;
        QTest::newRow("defined variable") << u"%KORVANE_PROBE%"_s;
        QTest::newRow("variable inside text") << u"v=%KORVANE_PROBE% ok"_s;
        QTest::newRow("percent signs") << u"100% %% %"_s;
        QTest::newRow("bang") << u"!KORVANE_PROBE! hi!"_s;
        QTest::newRow("trailing backslash") << u"C:\\Lab Tools\\"_s;
        QTest::newRow("backslashes before a quote") << u"a\\\\\"b\\"_s;
        QTest::newRow("quote inside quotes with metacharacters") << u"\"&\"^%\"|\""_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("comma semicolon equals") << u"a,b;c=d"_s;
        QTest::newRow("hungarian letters") << u"árvíztűrő tükörfúrógép ŐŰ"_s;
    }

    void cmd_round_trip() {
        REQUIRE_WINDOWS("needs cmd.exe");
#ifdef Q_OS_WIN
        QFETCH(QString, argument);
        const QStringList sent{u"first"_s, argument, u"last"_s};
        QCOMPARE(arguments_through_cmd(helper_program(CHILD), sent), sent);
#endif
    }

    void cmd_round_trip_with_a_program_path_with_blanks() {
        REQUIRE_WINDOWS("needs cmd.exe");
#ifdef Q_OS_WIN
        const QString folder = scratch.filePath(u"Lab Tools (x86) & more"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString copy = QDir(folder).filePath(QFileInfo(helper_program(CHILD)).fileName());
        QVERIFY(QFile::copy(helper_program(CHILD), copy));
        const QStringList sent{u"10.66.66.20"_s, u"-p"_s, u"1-1000"_s};
        QCOMPARE(arguments_through_cmd(QDir::toNativeSeparators(copy), sent), sent);
#endif
    }

    // The production launcher with a ready console line: only that line reaches cmd.exe.
    void launcher_passes_the_native_console_line() {
        REQUIRE_WINDOWS("needs cmd.exe");
        const QString out_file = scratch.filePath(u"launched.txt"_s);
        const QStringList sent{u"a & b"_s, u"%KORVANE_PROBE%"_s, u"\"q\""_s};
        LaunchRequest request;
        request.program = platform->system_program(u"cmd.exe"_s);
        request.args = QStringList{u"/c"_s, helper_program(CHILD)} + sent;
        request.native_arguments =
            cmd_arguments(QStringList{helper_program(CHILD), u"echo-args-to"_s, out_file} + sent,
                          ConsoleEnd::Close);
        request.console = ConsoleMode::Hidden;
        ProcessLauncher().start_detached(request);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(out_file).size() > 0, 30000);
        QFile file(out_file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(output_lines(file.readAll()), sent);
    }

    // --- Hidden runs through the production runner (output and exit codes: test_process_runner)
    // ---

    void hidden_run_asks_for_a_hidden_window() {
        REQUIRE_WINDOWS("start-up information is a Win32 structure");
        ProcessRunner runner(platform);
        const RunResult result = runner.run_subprocess({helper_program(CHILD), u"startup-info"_s});
        QCOMPARE(result.exit_code, 0);
        // SW_HIDE; Wine gives no console window either way, so CREATE_NO_WINDOW shows only here.
        QCOMPARE(result.out, u"show=0"_s);
    }

    // --- OEM decoding ---

    void console_output_is_decoded_from_the_oem_code_page() {
        REQUIRE_WINDOWS("OEM code pages exist only on Windows");
#ifdef Q_OS_WIN
        struct Sample {
            unsigned int code_page;
            const char* hex;
            QString text;
        };
        const Sample samples[] = {
            {437, "4d61a4616e61208520ab206f6b", u"Mañana à ½ ok"_s},
            {852, "45746865726e6574206b617063736f6c61743a204ba062656c206b6968a37a7661",
             u"Ethernet kapcsolat: Kábel kihúzva"_s},
        };
        const unsigned int oem = GetOEMCP();
        for (const Sample& sample : samples) {
            if (sample.code_page != oem) {
                continue;
            }
            ProcessRunner runner(platform);
            const RunResult result = runner.run_subprocess(
                {helper_program(CHILD), u"bytes"_s, QString::fromLatin1(sample.hex)});
            QCOMPARE(result.out, sample.text);
            return;
        }
        QSKIP(qPrintable(QStringLiteral("no sample for OEM code page %1").arg(oem)));
#endif
    }

    void decode_code_page_data() {
        QTest::addColumn<unsigned int>("code_page");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("852 hungarian lower case")
            << 852u << QByteArray::fromHex("a07276a17a74fb728b2074816b947266a372a2678270")
            << u"árvíztűrő tükörfúrógép"_s;
        QTest::newRow("852 hungarian upper case")
            << 852u << QByteArray::fromHex("b55256d65a54eb528a20549a4b995246e952e0479050")
            << u"ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"_s;
        QTest::newRow("437 is not 852") << 437u << QByteArray::fromHex("fb8b") << u"√ï"_s;
        QTest::newRow("437 western")
            << 437u << QByteArray::fromHex("4d61a4616e61208520ab") << u"Mañana à ½"_s;
        QTest::newRow("empty") << 852u << QByteArray() << QString();
        QTest::newRow("unknown code page keeps ASCII")
            << 12345u << QByteArray("ipconfig") << u"ipconfig"_s;
    }

    void decode_code_page() {
        REQUIRE_WINDOWS("code page conversion is MultiByteToWideChar");
#ifdef Q_OS_WIN
        QFETCH(unsigned int, code_page);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(korvane::decode_code_page(bytes, code_page), text);
#endif
    }

    // tshark's device list is UTF-8 whatever the console's code page; only bytes that are no
    // valid UTF-8 fall back to the console's code page (437 under Wine).
    void utf8_output_falls_back_to_the_code_page_only_when_invalid_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("chinese adapter name")
            << QByteArray("1. \\Device\\NPF_{EEEE} (\xe4\xbb\xa5\xe5\xa4\xaa\xe7\xbd\x91 2)")
            << u"1. \\Device\\NPF_{EEEE} (以太网 2)"_s;
        QTest::newRow("hungarian adapter name")
            << QByteArray("Vezet\xc3\xa9k n\xc3\xa9lk\xc3\xbcli") << u"Vezeték nélküli"_s;
        QTest::newRow("not UTF-8: the console's code page")
            << QByteArray("Ma\xa4\x61na") << u"Mañana"_s;
    }

    void utf8_output_falls_back_to_the_code_page_only_when_invalid() {
        REQUIRE_WINDOWS("the console code page exists only on Windows");
#ifdef Q_OS_WIN
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        if (GetOEMCP() != 437 &&
            QTest::currentDataTag() == QByteArray("not UTF-8: the console's code page")) {
            QSKIP("the sample is in code page 437");
        }
        QCOMPARE(decode_process_output(bytes, OutputDecoding::Utf8OrConsole), text);
#endif
    }

    // --- System programs ---

    void system_program_names_data() {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("path");
        QTest::newRow("windows") << true << u"D:\\Win\\System32\\arp.exe"_s;
        QTest::newRow("elsewhere") << false << u"arp.exe"_s;
    }

    void system_program_names() {
        QFETCH(bool, windows);
        QFETCH(QString, path);
        Platform seam;
        seam.windows = windows;
        seam.system_dir = u"D:\\Win\\System32"_s;
        QCOMPARE(seam.system_program(u"arp.exe"_s), path);
    }

    void system_program_is_in_the_system_folder() {
        REQUIRE_WINDOWS("needs the Windows system folder");
        const QString cmd = Platform().system_program(u"cmd.exe"_s);
        QVERIFY2(QFileInfo::exists(cmd), qPrintable(cmd));
        QCOMPARE(QFileInfo(cmd).absolutePath().toLower(),
                 QDir::fromNativeSeparators(Platform::default_system_dir()).toLower());
        QVERIFY2(cmd.toLower().endsWith(u"\\system32\\cmd.exe"_s), qPrintable(cmd));
    }

    void runner_ignores_a_same_named_program_in_the_current_folder() {
        REQUIRE_WINDOWS("needs the Windows program search order");
        const QString planted = scratch.filePath(u"hostname.exe"_s);
        QVERIFY(QFile::copy(helper_program(CHILD), planted));
        ProcessRunner runner(platform);
        // The planted copy is a working impostor when named by its own path.
        QCOMPARE(runner.run_subprocess({planted}).out, CHILD);

        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(scratch.path()));
        const RunResult result =
            runner.run_subprocess({platform->system_program(u"hostname.exe"_s)});
        QDir::setCurrent(previous);
        QCOMPARE(result.exit_code, 0);
        QVERIFY(!result.out.isEmpty());
        QVERIFY2(result.out != CHILD, qPrintable(result.out));
    }

    // --- Stopping a child ---

    void stop_child_process_ends_the_child_at_once() {
        QProcess child;
        child.start(runner_child_path(), {u"sleep"_s, u"60000"_s});
        QVERIFY(child.waitForStarted(30000));
        QElapsedTimer timer;
        timer.start();
        stop_child_process(child, 20000);
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(child.state(), QProcess::NotRunning);
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }
};

QTEST_GUILESS_MAIN(TestWindowsRuntime)
#include "test_windows_runtime.moc"
