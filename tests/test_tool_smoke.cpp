/*
 * Checks the smoke test of external tools from its pure helpers up to real child processes, then
 * the batch, row choice and stored result built on top. Data-driven tests come in pairs: the
 * `_data` slot fills a table and the slot of the same name fetches one row per run. The process
 * tests copy a helper program into a temporary tool folder, let the tool manager resolve it, and
 * hand a real runner to `run_tool_smoke_test`. The expected texts are the Hungarian ones the user
 * sees, so a change of wording breaks these tests too.
 */
#include "fakes/test_environment.h"
#include "fakes/test_programs.h"
#include "model/tool_meta.h"
#include "services/tool_smoke_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::end_process;
using korvane::testing::helper_program;
using korvane::testing::PidFileGatedRunner;
using korvane::testing::process_is_running;
using korvane::testing::read_bytes;
using korvane::testing::TestEnvironment;

// `QTest::addColumn` and `QFETCH` carry values in a QVariant, which needs both types declared as
// metatypes. The macro specializes a Qt template, so it has to stand outside the namespaces.
Q_DECLARE_METATYPE(korvane::RunOutcome)
Q_DECLARE_METATYPE(korvane::SmokeResult)

namespace {

// Finished says that the process ran to its end, whatever its exit code; the third field, the
// runner's own error text, stays empty.
RunOutcome finished(int code, const QString& out, const QString& err = {}) {
    return {RunStatus::Finished, {code, out, err}, QString()};
}

// A tool manager over a temporary root whose tool folders hold copies of the smoke_tool helper.
struct ToolsFixture {
    // `te` must stay above `tools`: members are built in declaration order, and the initializer of
    // `tools` already reads the root, the paths and the seams of `te`.
    TestEnvironment te;
    ToolManager tools{te.root.path(), JsonStore(te.paths->tool_paths_path),
                      ToolManagerSeams{te.platform, te.runner, te.launcher, te.desktop}};

    ToolsFixture() {
        tools.set_catalog(tool_defs_from_json(
            Json::array({{{"id", "nmap"}}, {{"id", "putty"}}, {{"id", "vlc"}}})));
    }
    // A helper as the only program of the tool folder, under a name that picks its behaviour.
    QString install(const QString& tool_id, const QString& behaviour,
                    const QString& helper = u"smoke_tool"_s) {
        // The path follows the manager's own folder for the tool, so the manager can find the copy
        // without a saved path.
        const QString target = tools.default_tool_dir(tool_id) + u"/"_s + behaviour + u".exe"_s;
        // QFile::copy does not overwrite, so installing the same behaviour twice for one tool in a
        // fixture ends the test program here.
        if (!QFile::copy(helper_program(helper), target)) {
            qFatal("cannot copy the %s helper", qPrintable(helper));
        }
        // Callers build the expected command text from this path, so it has to match the path the
        // manager resolves.
        return target;
    }
};

} // namespace

class TestToolSmoke : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void default_args_data() {
        QTest::addColumn<QString>("tool_id");
        QTest::addColumn<QStringList>("args");
        // Blanks and capitals show that the id is trimmed and compared without regard to case.
        QTest::newRow("putty") << u" PuTTY "_s << QStringList{u"-V"_s};
        QTest::newRow("winscp") << u"winscp"_s << QStringList{u"/?"_s};
        QTest::newRow("wireshark") << u"wireshark"_s << QStringList{u"-v"_s};
        QTest::newRow("tshark") << u"tshark"_s << QStringList{u"-v"_s};
        QTest::newRow("ffmpeg") << u"ffmpeg"_s << QStringList{u"-version"_s};
        QTest::newRow("nmap") << u"nmap"_s << QStringList{u"--version"_s};
        QTest::newRow("curl") << u"curl"_s << QStringList{u"--version"_s};
        // An id with no arguments of its own falls back to --version.
        QTest::newRow("any other") << u"mqttx"_s << QStringList{u"--version"_s};
    }
    void default_args() {
        QFETCH(QString, tool_id);
        QFETCH(QStringList, args);
        QCOMPARE(tool_default_smoke_args(tool_id), args);
    }

    void command_text() {
        // Quotes go around the part that holds a space; the plain argument next to it stays bare.
        QCOMPARE(smoke_command_text({u"C:/Program Files/Nmap/nmap.exe"_s, u"--version"_s}),
                 u"\"C:/Program Files/Nmap/nmap.exe\" --version"_s);
        QCOMPARE(smoke_command_text({u"/t/putty.exe"_s, u"-V"_s}), u"/t/putty.exe -V"_s);
    }

    void snippet_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("snippet");
        // 260 characters is the longest output that is shown whole. The ellipsis comes on top of
        // it, so a cut snippet is 261 characters long.
        const QString exactly = QString(260, u'a');
        QTest::newRow("260 kept") << exactly << exactly;
        QTest::newRow("261 cut") << exactly + u"b"_s << exactly + u"…"_s;
        // Characters, not UTF-16 halves: 259 letters and an emoji are 260 characters.
        const QString emoji = QString(259, u'a') + u"😀"_s;
        // 259 letters and a surrogate pair are 261 UTF-16 units but 260 characters, so nothing is
        // cut. A limit counted with QString::size() would fail here.
        QTest::newRow("emoji at the end, 260") << emoji << emoji;
        // The emoji is character 261 and goes as a whole; half a surrogate pair must not be left
        // before the ellipsis.
        QTest::newRow("emoji after 260") << exactly + u"😀"_s << exactly + u"…"_s;
        QTest::newRow("emoji as the 260th, cut after it") << emoji + u"c"_s << emoji + u"…"_s;
    }
    void snippet() {
        QFETCH(QString, output);
        QFETCH(QString, snippet);
        QCOMPARE(smoke_output_snippet(output), snippet);
    }

    void outcome_data() {
        QTest::addColumn<RunOutcome>("outcome");
        QTest::addColumn<SmokeResult>("result");
        // Has to equal the command that `outcome()` passes in, because the result repeats it
        // unchanged.
        const QString cmd = u"/t/tool.exe --version"_s;
        QTest::newRow("exit 0, silent")
            << finished(0, QString()) << SmokeResult{true, cmd, 0, QString()};
        // Many tools print their usage and exit with 1 when they don't know the option. Output
        // proves that the program started, so it outweighs the exit code.
        QTest::newRow("usage text with exit 1 passes")
            << finished(1, QString(), u"usage: tool"_s)
            << SmokeResult{true, cmd, 1, u"usage: tool"_s};
        QTest::newRow("silent exit 1 fails")
            << finished(1, QString()) << SmokeResult{false, cmd, 1, QString()};
        // Standard output comes first, then standard error after a line feed.
        QTest::newRow("output and error joined")
            << finished(2, u"v1.0"_s, u"warn"_s) << SmokeResult{true, cmd, 2, u"v1.0\nwarn"_s};
        // Joining an empty output with "e" gives a line feed and "e"; without the trim the snippet
        // would start with an empty line.
        QTest::newRow("only standard error, leading line feed trimmed")
            << finished(0, QString(), u"e"_s) << SmokeResult{true, cmd, 0, u"e"_s};
        // What the tool printed before the time-out ("x") is dropped for the explanation, and the
        // 5.0 in it is the time-out passed by `outcome()`.
        QTest::newRow("time-out")
            << RunOutcome{RunStatus::TimedOut, {TIMED_OUT_EXIT_CODE, QString(), u"x"_s}, u"x"_s}
            << SmokeResult{false, cmd, -2,
                           u"Időtúllépés (5.0s) – valószínűleg UI-s tool vagy várakozik."_s};
        // The snippet takes the runner's error text, which names the path and the cause, not the
        // shorter text in the standard error field.
        QTest::newRow("not started")
            << RunOutcome{RunStatus::NotStarted,
                          {NOT_STARTED_EXIT_CODE, QString(), u"Nem indítható"_s},
                          u"Nem indítható: /t/tool.exe (denied)"_s}
            << SmokeResult{false, cmd, -3, u"Hiba: Nem indítható: /t/tool.exe (denied)"_s};
    }
    void outcome() {
        QFETCH(RunOutcome, outcome);
        QFETCH(SmokeResult, result);
        QCOMPARE(smoke_result_of(u"/t/tool.exe --version"_s, outcome, 5.0), result);
    }

    void request_rounds_the_time_out_up() {
        const RunRequest request = smoke_test_request(u"/t/vlc.exe"_s, u"vlc"_s, 2.5);
        QCOMPARE(request.args, (QStringList{u"/t/vlc.exe"_s, u"--version"_s}));
        // The request holds whole seconds. Rounding up gives 2.5 s its full time and turns 0.2 s
        // into 1, where rounding down would give 0.
        QCOMPARE(request.timeout_s, 3);
        QVERIFY(request.end_process_tree);
        QCOMPARE(smoke_test_request(u"/t/vlc.exe"_s, u"vlc"_s, 0.2).timeout_s, 1);
        // The message keeps the time-out as it was asked for, not the rounded 3.
        QCOMPARE(smoke_timed_out(QString(), 2.5).snippet,
                 u"Időtúllépés (2.5s) – valószínűleg UI-s tool vagy várakozik."_s);
    }

    // Real child processes: the helper copied into the tool folders, run by the production runner.
    void real_programs() {
        ToolsFixture f;
        // Stands in for the fixture's `te.runner`, so the copied helper really runs.
        ProcessRunner runner(f.te.platform);
        const QString usage = f.install(u"putty"_s, u"usage_exit1"_s);
        const SmokeResult printed = run_tool_smoke_test(f.tools, runner, u"putty"_s);
        QCOMPARE(printed, (SmokeResult{true, smoke_command_text({usage, u"-V"_s}), 1,
                                       u"usage: smoke_tool [options]"_s}));

        const QString silent = f.install(u"nmap"_s, u"silent_exit1"_s);
        QCOMPARE(run_tool_smoke_test(f.tools, runner, u"nmap"_s),
                 (SmokeResult{false, smoke_command_text({silent, u"--version"_s}), 1, QString()}));

        // Nothing was installed for vlc, so no path resolves: the command stays empty and the code
        // is -1.
        QCOMPARE(run_tool_smoke_test(f.tools, runner, u"vlc"_s),
                 (SmokeResult{false, QString(), -1, u"Nincs beállított útvonal."_s}));
    }

    void real_program_that_keeps_running() {
        ToolsFixture f;
        ProcessRunner runner(f.te.platform);
        const QString hang = f.install(u"vlc"_s, u"hang"_s);
        QElapsedTimer clock;
        clock.start();
        const SmokeResult result = run_tool_smoke_test(f.tools, runner, u"vlc"_s, 1.0);
        QCOMPARE(result, (SmokeResult{false, smoke_command_text({hang, u"--version"_s}), -2,
                                      u"Időtúllépés (1.0s) – valószínűleg UI-s tool vagy "
                                      u"várakozik."_s}));
        // Shows that the result did not come before the time-out. The 100 ms of slack allow for
        // coarse timers, and no upper limit is set, so a slow machine cannot fail the test.
        QVERIFY(clock.elapsed() >= 900);
    }

    // A tool that starts a program of its own the moment it runs: the time-out ends both, so no
    // program is left running hidden, however early the tool started it.
    void a_time_out_ends_what_the_tool_started_at_once() {
        ToolsFixture f;
        const QString tool = f.install(u"vlc"_s, u"launcher"_s, u"spawning_tool"_s);
        const QString pid_file = QFileInfo(tool).dir().filePath(u"pids"_s);
        // The time-out starts once both run, however slowly the machine starts programs.
        PidFileGatedRunner runner(f.te.platform, pid_file);
        QCOMPARE(run_tool_smoke_test(f.tools, runner, u"vlc"_s, 1.0).return_code,
                 SMOKE_TIMED_OUT_CODE);
        // The file holds two process ids parted by a space, first the tool's, then that of the
        // program it started. Text that is no number converts to 0, which the check below rejects.
        const QList<QByteArray> pids = read_bytes(pid_file).split(' ');
        QCOMPARE(pids.size(), 2);
        const qint64 launcher = pids[0].toLongLong();
        const qint64 started = pids[1].toLongLong();
        QVERIFY(launcher > 0 && started > 0);
        // The tool itself must be gone as soon as the smoke test returns; the program it started
        // gets up to five seconds to disappear.
        QVERIFY(!process_is_running(launcher));
        const bool ended = QTest::qWaitFor([&] { return !process_is_running(started); }, 5000);
        // Clean up before the check: a failing QVERIFY2 returns from the test at once and would
        // leave the program running.
        if (!ended) {
            end_process(started);
        }
        QVERIFY2(ended, "the program the tool started outlived the smoke test's time-out");
    }

    void network_servers() {
        QVERIFY(tool_starts_network_service(u"opendhcpserver"_s));
        QVERIFY(tool_starts_network_service(u" Tftpd64 "_s));
        // The whole id has to match; the beginning of a known one, such as tftpd for tftpd64, is
        // not enough.
        QVERIFY(!tool_starts_network_service(u"tftpd"_s));
        QVERIFY(!tool_starts_network_service(u"putty"_s));
        const QString question = smoke_network_service_question(u"tftpd64"_s, u"Tftpd64"_s);
        QVERIFY(question.startsWith(u"Tftpd64 [tftpd64] "_s));
        QVERIFY(question.contains(u"DHCP/TFTP"_s));
        QVERIFY(question.endsWith(u"\n\nBiztos lefuttatod rajta az auto tesztet?"_s));
    }

    void launch_question_names_the_server() {
        // The id is trimmed before it goes between the brackets.
        QCOMPARE(launch_network_service_question(u" opendhcpserver "_s, u"Open DHCP Server"_s),
                 u"Open DHCP Server [opendhcpserver] indításkor DHCP/TFTP szolgáltatást indíthat "
                 u"minden hálózati csatolón – a helyi hálózaton is, ahol zavarhatja a többi "
                 u"eszközt.\n\nBiztos elindítod?"_s);
    }

    void batch_skips_network_servers() {
        // With `true` the batch passes over network servers. Of the four ids, putty passes,
        // opendhcpserver is skipped, nmap fails, and the run is cancelled before tftpd64.
        SmokeBatch batch(SMOKE_TITLE_FILTERED,
                         {u"putty"_s, u"opendhcpserver"_s, u"nmap"_s, u"tftpd64"_s}, true);
        QCOMPARE(batch.progress_label(0), u"1/4 – putty teszt…"_s);
        QVERIFY(!batch.skips(0));
        QCOMPARE(batch.record(0, {true, u"p -V"_s, 1, u"usage"_s}),
                 u"Auto teszt OK: putty  (rc=1)"_s);
        QVERIFY(batch.skips(1));
        QCOMPARE(batch.skip(1),
                 u"Auto teszt kihagyva: opendhcpserver (hálózati szolgáltatást indítana)"_s);
        QCOMPARE(batch.record(2, {false, u"n"_s, -2, u"Időtúllépés"_s}),
                 u"Auto teszt FAIL: nmap  (rc=-2)  -> Időtúllépés"_s);
        // Three positions were dealt with before the cancel, and the skipped one counts among
        // them.
        QCOMPARE(batch.cancel(3), u"Auto teszt megszakítva: 3/4 lefutott"_s);
        // The counts add up to 3, not 4: tftpd64 was neither recorded nor skipped.
        QCOMPARE(batch.summary(),
                 u"Auto teszt (szűrt lista) kész.\n\nOK: 1\nHibás: 1\nKihagyva: 1"_s);
    }

    void confirmed_single_test_runs_a_network_server() {
        // With `false` the same kind of tool is not skipped, and the summary has no line for
        // skipped tools.
        SmokeBatch batch(SMOKE_TITLE_SELECTED, {u"tftpd64"_s}, false);
        QVERIFY(!batch.skips(0));
        // A tool without a resolved path counts as failed.
        batch.record(0, smoke_not_resolved());
        QCOMPARE(batch.summary(), u"Auto teszt (kijelölt) kész.\n\nOK: 0\nHibás: 1"_s);
    }

    void selected_target() {
        // Row 1 has no id and row 5 lies past the end; both give the same message, while having no
        // row at all gives another. `std::get` throws if the other alternative came back, which
        // fails the test.
        const QStringList ids{u"putty"_s, QString()};
        QCOMPARE(std::get<Information>(smoke_selected_target(std::nullopt, ids)).text,
                 u"Nincs kijelölt sor a Tool státusz mátrixban."_s);
        QCOMPARE(std::get<Information>(smoke_selected_target(1, ids)).text,
                 u"Nem sikerült azonosítani a kijelölt tool-t."_s);
        QCOMPARE(std::get<Information>(smoke_selected_target(5, ids)).text,
                 u"Nem sikerült azonosítani a kijelölt tool-t."_s);
        QCOMPARE(std::get<QString>(smoke_selected_target(0, ids)), u"putty"_s);
    }

    void filtered_targets() {
        // Empty and blank ids are dropped first; the message appears when none is left. The
        // remaining ids keep their order.
        QCOMPARE(std::get<Information>(smoke_filtered_targets({QString(), u" "_s})).text,
                 u"Nincs tesztelhető elem a szűrt listában."_s);
        QCOMPARE(std::get<QStringList>(smoke_filtered_targets({u"a"_s, QString(), u"b"_s})),
                 (QStringList{u"a"_s, u"b"_s}));
        // The question starts above 40 tools: 40 run without it, 41 ask.
        QVERIFY(!smoke_filtered_needs_confirmation(40));
        QVERIFY(smoke_filtered_needs_confirmation(41));
        QCOMPARE(smoke_filtered_question(41),
                 u"41 elem van a szűrt listában. Biztos lefuttatod az auto tesztet mindegyiken?"
                 u"\n\nTipp: szűrj szint/kategória alapján, vagy teszteld csak a kijelöltet."_s);
    }

    void result_is_recorded_in_the_meta() {
        Json meta = Json{{"putty", {{"manual_version", "0.81"}}}};
        QVERIFY(record_smoke_result(meta, u"putty"_s, {false, QString(), -1, u"Nincs"_s},
                                    u"2025-03-01 14:05:09"_s));
        // Comparing the dumped text also pins the key order: the existing manual_version survives
        // in front, and the new keys follow in the order they were set.
        QCOMPARE(qs(meta.dump()),
                 uR"({"putty":{"manual_version":"0.81","smoke_cmd":"","smoke_rc":-1,)"
                 uR"("smoke_out":"Nincs","smoke_at":"2025-03-01 14:05:09","test_state":"fail",)"
                 uR"("test_state_at":"2025-03-01 14:05:09"}})"_s);
        // The meta had no nmap entry, so recording creates one. The blank id below is refused and
        // adds nothing, which leaves two entries.
        QVERIFY(record_smoke_result(meta, u"nmap"_s, {true, u"n"_s, 0, QString()}, u"t"_s));
        QCOMPARE(tool_test_state(meta, u"nmap"_s), u"ok"_s);
        QVERIFY(!record_smoke_result(meta, u" "_s, {true, u"n"_s, 0, QString()}, u"t"_s));
        QCOMPARE(meta.size(), size_t(2));
    }
};

// Runs on QCoreApplication, so the tests need no display. The .moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestToolSmoke)
#include "test_tool_smoke.moc"
