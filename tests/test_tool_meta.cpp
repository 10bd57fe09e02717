/*
 * Checks what is remembered about a tool between runs: its manual and automatic version, its test
 * result and its progress through the install wizard. These live in JSON documents keyed by tool
 * id, which the setters change in memory and a store writes out separately. A version display
 * prefers stored data, asks the file through a fake PowerShell runner otherwise, and hands a newly
 * found version back for the caller to store. Counting the runner's scripts shows when the file
 * was really queried. Times are passed in as text, so expected records can be compared exactly.
 */
#include "fakes/json_case.h"
#include "fakes/test_environment.h"
#include "model/tool_meta.h"
#include "model/tool_wizard.h"
#include "services/tool_documents.h"
#include "services/tool_status.h"

#include <QTest>

using namespace korvane;
using korvane::testing::JsonCase;
using namespace Qt::StringLiterals;
using korvane::testing::read_bytes;
using korvane::testing::TestEnvironment;
using korvane::testing::write_bytes;

namespace {

const QString NOW = u"2025-03-01 14:05:09"_s;
// The explicit length keeps the final zero byte; without it the array would end at that byte and
// hold three bytes instead of four.
const QByteArray MZ_BYTES("MZ\x90\x00", 4);

// A Windows tool manager whose PowerShell answers the file version query with `file_version`.
struct VersionFixture {
    // Must stay the first member: tools and exe are initialised from it, and members are
    // initialised in declaration order.
    TestEnvironment te{true};
    ToolManager tools{te.root.path(), JsonStore(te.paths->tool_paths_path),
                      ToolManagerSeams{te.platform, te.runner, te.launcher, te.desktop}};
    ToolStatusCache cache;
    QString file_version;
    QString exe = te.path(u"tools/putty/putty.exe"_s);

    VersionFixture() {
        tools.set_catalog(
            tool_defs_from_json(Json::array({{{"id", "putty"}, {"exe_name", "putty.exe"}}})));
        write_bytes(exe, MZ_BYTES);
        // The handler captures this and reads file_version when called, so a test can set the
        // version after construction. For the same reason the fixture must not be copied or moved
        // while the handler is in use.
        te.runner->handler = [this](const RunRequest&) {
            return RunResult{0, file_version, QString()};
        };
    }
    // Number of PowerShell scripts run so far; a display answered from stored data leaves it
    // unchanged.
    qsizetype runs() const { return te.runner->powershell_scripts().size(); }
};

} // namespace

class TestToolMeta : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Damaged metadata must read as "nothing known" instead of throwing: empty versions and the
    // state "unknown".
    void readers_are_tolerant_data() {
        QTest::addColumn<JsonCase>("meta_case");
        QTest::addColumn<QString>("manual");
        QTest::addColumn<QString>("automatic");
        QTest::addColumn<QString>("test_state");
        QTest::newRow("missing") << JsonCase{Json::object()} << QString() << QString()
                                 << u"unknown"_s;
        QTest::newRow("not a map")
            << JsonCase{Json{{"putty", "x"}}} << QString() << QString() << u"unknown"_s;
        QTest::newRow("document not a map")
            << JsonCase{Json(7)} << QString() << QString() << u"unknown"_s;
        QTest::newRow("trimmed, state lower-cased") << JsonCase{Json{{"putty",
                                                                      {{"manual_version", " 1.0 "},
                                                                       {"auto_version", " 0.81 "},
                                                                       {"test_state", " OK "}}}}}
                                                    << u"1.0"_s << u"0.81"_s << u"ok"_s;
        QTest::newRow("empty state") << JsonCase{Json{{"putty", {{"test_state", " "}}}}}
                                     << QString() << QString() << u"unknown"_s;
        // The reader passes an unfamiliar state word through in lower case, whereas
        // set_tool_test_state() would store "unknown" for it. A number in place of a version text
        // reads as empty.
        QTest::newRow("unknown word shown as stored")
            << JsonCase{Json{{"putty", {{"test_state", "Maybe"}, {"manual_version", 3}}}}}
            << QString() << QString() << u"maybe"_s;
    }
    void readers_are_tolerant() {
        QFETCH(JsonCase, meta_case);
        const Json& meta = meta_case.value;
        QFETCH(QString, manual);
        QFETCH(QString, automatic);
        QFETCH(QString, test_state);
        // The copy lets the last check prove that reading adds no record and repairs nothing in
        // the document.
        const Json before = meta;
        QCOMPARE(tool_manual_version(meta, u" putty "_s), manual);
        QCOMPARE(tool_auto_version(meta, u"putty"_s), automatic);
        QCOMPARE(tool_test_state(meta, u"putty"_s), test_state);
        QVERIFY(meta == before);
    }

    // Walks one record through its changes: an automatic version is shown until a manual one is
    // set, and clearing the manual one brings it back. The automatic value has to survive
    // underneath for that to work.
    void manual_version_hides_auto() {
        Json meta = Json::object();
        QVERIFY(store_auto_version(meta, u"putty"_s, u"0.81"_s, NOW));
        QCOMPARE(stored_tool_version(meta, u"putty"_s), u"0.81"_s);
        QVERIFY(set_tool_manual_version(meta, u"putty"_s, u" 1.0 "_s, NOW));
        QCOMPARE(stored_tool_version(meta, u"putty"_s), u"1.0"_s);
        QCOMPARE(json_text(meta["putty"], "manual_version_at"), NOW);
        // Blank text counts as clearing. The manual fields stay in the record as empty strings,
        // time included, rather than being removed.
        QVERIFY(set_tool_manual_version(meta, u"putty"_s, u"  "_s, NOW));
        QCOMPARE(qs(meta["putty"].dump()),
                 uR"({"auto_version":"0.81","auto_version_at":"2025-03-01 14:05:09",)"
                 uR"("manual_version":"","manual_version_at":""})"_s);
        QCOMPARE(stored_tool_version(meta, u"putty"_s), u"0.81"_s);
        // The return value reports whether anything changed: the manual version is already empty
        // here, and an empty id is refused on the next line.
        QVERIFY(!set_tool_manual_version(meta, u"putty"_s, QString(), NOW));
        QVERIFY(!set_tool_manual_version(meta, QString(), u"1"_s, NOW));
        QCOMPARE(manual_version_saved_log_line(u"putty"_s, QString()),
                 u"Tool verzió mentve: putty -> (üres)"_s);
        QCOMPARE(manual_version_saved_log_line(u"putty"_s, u"1.0"_s),
                 u"Tool verzió mentve: putty -> 1.0"_s);
    }

    // Only "ok" and "fail" are stored with a time. Other words become "unknown" with an empty
    // time, since there is no test result to date.
    void test_state_words_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("at");
        QTest::newRow("ok") << u" OK "_s << u"ok"_s << NOW;
        QTest::newRow("fail") << u"fail"_s << u"fail"_s << NOW;
        QTest::newRow("unknown") << u"unknown"_s << u"unknown"_s << QString();
        QTest::newRow("empty") << QString() << u"unknown"_s << QString();
        QTest::newRow("other") << u"maybe"_s << u"unknown"_s << QString();
    }
    void test_state_words() {
        QFETCH(QString, word);
        QFETCH(QString, stored);
        QFETCH(QString, at);
        // The record starts as a plain string, so the setter has to replace it with a map before
        // it can write its fields.
        Json meta = Json{{"putty", "broken record"}};
        QVERIFY(set_tool_test_state(meta, u"putty"_s, word, NOW));
        QCOMPARE(json_text(meta["putty"], "test_state"), stored);
        QCOMPARE(json_text(meta["putty"], "test_state_at"), at);
    }

    void version_display_keeps_real_versions_only() {
        QVERIFY(version_display_keeps(u"1.2.3.4"_s));
        QVERIFY(!version_display_keeps(u"0.0.0.0"_s));
        QVERIFY(!version_display_keeps(QString()));
    }

    // The display itself leaves the metadata alone; it returns what it found, and the caller
    // stores it. A second display with the stored record and the same cache must not start
    // PowerShell again.
    void version_display_reads_the_file_once() {
        VersionFixture f;
        f.file_version = u"0.81.0.0"_s;
        const Json meta = Json::object();
        const ToolVersionDisplay shown =
            tool_version_display(f.tools, f.cache, meta, u"putty"_s, f.exe);
        QCOMPARE(shown.text, u"0.81.0.0"_s);
        QCOMPARE(shown.found, (FoundVersion{u"putty"_s, u"0.81.0.0"_s}));
        QCOMPARE(f.runs(), 1);

        Json stored = meta;
        // Dereferencing found is valid because a failed comparison above would already have left
        // the test.
        QVERIFY(store_found_versions(stored, {*shown.found}, NOW));
        QCOMPARE(json_text(stored["putty"], "auto_version_at"), NOW);
        const ToolVersionDisplay again =
            tool_version_display(f.tools, f.cache, stored, u"putty"_s, f.exe);
        // Nothing is reported as found this time, so the caller has nothing to store again.
        QCOMPARE(again.text, u"0.81.0.0"_s);
        QVERIFY(!again.found);
        QCOMPARE(f.runs(), 1);
    }

    // "0.0.0.0" is shown as no version and never stored by the display ("Auto verzió" may).
    void version_display_never_stores_zero_version() {
        VersionFixture f;
        f.file_version = u"0.0.0.0"_s;
        const ToolVersionDisplay shown =
            tool_version_display(f.tools, f.cache, Json::object(), u"putty"_s, f.exe);
        QCOMPARE(shown.text, QString());
        QVERIFY(!shown.found);
        Json meta = Json::object();
        // store_auto_version() does not filter, so the zero version is held back by the display
        // and not by the setter.
        QVERIFY(store_auto_version(meta, u"putty"_s, u"0.0.0.0"_s, NOW));
        QCOMPARE(tool_auto_version(meta, u"putty"_s), u"0.0.0.0"_s);
    }

    // Covers the cases that must not start PowerShell: no path, a path that is a folder, and a
    // manual version that makes the query unnecessary.
    void version_display_without_a_file() {
        VersionFixture f;
        f.file_version = u"1.0"_s;
        QCOMPARE(
            tool_version_display(f.tools, f.cache, Json::object(), u"putty"_s, std::nullopt).text,
            QString());
        // This is the folder that contains the exe, so the path exists but is not a file.
        QCOMPARE(tool_version_display(f.tools, f.cache, Json::object(), u"putty"_s,
                                      f.te.path(u"tools/putty"_s))
                     .text,
                 QString());
        QCOMPARE(f.runs(), 0);
        // Here the file is present, yet the manual "9" is shown and the run count stays at zero.
        const Json meta{{"putty", {{"manual_version", "9"}}}};
        QCOMPARE(tool_version_display(f.tools, f.cache, meta, u"putty"_s, f.exe).text, u"9"_s);
        QCOMPARE(f.runs(), 0);
    }

    // An unreadable version is asked again at every display.
    void failed_version_query_is_asked_again() {
        VersionFixture f;
        // The return type is spelled out because a lambda that only throws would otherwise be
        // deduced to return void. The exception must not escape the display, which shows an empty
        // text instead.
        f.te.runner->handler = [](const RunRequest&) -> RunResult {
            throw RunTimedOut(u"Időtúllépés"_s);
        };
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(tool_version_display(f.tools, f.cache, Json::object(), u"putty"_s, f.exe).text,
                     QString());
        }
        // Two displays give two runs, so a failure is not kept in the cache; a single run would
        // mean one timeout hides the version from later displays.
        QCOMPARE(f.runs(), 2);
    }

    // The keys are stored in the wizard document, so renaming one would orphan saved progress. The
    // label check at index 2 ties the text to "copied_files".
    void wizard_steps_table() {
        QStringList keys;
        for (const WizardStep& step : wizard_steps()) {
            keys << step.key;
        }
        QCOMPARE(keys, (QStringList{u"opened_download"_s, u"opened_folder"_s, u"copied_files"_s,
                                    u"checked_tool"_s, u"launch_tested"_s}));
        QCOMPARE(wizard_steps()[2].label, u"Fájl(ok) bemásolva / telepítve"_s);
    }

    void wizard_marks_steps() {
        Json state = Json::object();
        // Asking for an unknown tool returns an empty object and must not create a record, which
        // the next check confirms.
        QVERIFY(wizard_state_for(state, u"putty"_s) == Json::object());
        QVERIFY(state.empty());
        QVERIFY(wizard_mark_step(state, u" putty "_s, u"copied_files"_s, NOW));
        // The last argument defaults to done; passing false keeps the step in the record with an
        // empty time. The id is trimmed, so " putty " above and "putty" here share one record.
        QVERIFY(wizard_mark_step(state, u"putty"_s, u"opened_folder"_s, NOW, false));
        QCOMPARE(qs(wizard_state_for(state, u"putty"_s).dump()),
                 uR"({"copied_files":true,"copied_files_at":"2025-03-01 14:05:09",)"
                 uR"("opened_folder":false,"opened_folder_at":""})"_s);
        // Marking a done step again renews its time.
        QVERIFY(wizard_mark_step(state, u"putty"_s, u"copied_files"_s, u"2025-03-02 08:00:00"_s));
        QCOMPARE(json_text(state["putty"], "copied_files_at"), u"2025-03-02 08:00:00"_s);
        // An empty id is refused, and the final size check shows that no record with an empty key
        // slipped in.
        QVERIFY(!wizard_mark_step(state, QString(), u"copied_files"_s, NOW));
        QVERIFY(wizard_state_for(state, QString()) == Json::object());
        QCOMPARE(state.size(), size_t(1));
    }

    // Marking a step changes only the document in memory; save_wizard_state() is what writes it
    // through the store.
    void wizard_state_is_saved() {
        TestEnvironment te;
        const JsonStore store(te.paths->tool_install_wizard_path);
        Json state = Json::object();
        wizard_mark_step(state, u"putty"_s, u"launch_tested"_s, NOW);
        save_wizard_state(store, state);
        // Comparing raw bytes fixes the file layout as well: two-space indentation and no newline
        // at the end.
        QCOMPARE(read_bytes(te.paths->tool_install_wizard_path),
                 QByteArray("{\n  \"putty\": {\n    \"launch_tested\": true,\n"
                            "    \"launch_tested_at\": \"2025-03-01 14:05:09\"\n  }\n}"));
    }
};

QTEST_GUILESS_MAIN(TestToolMeta)
#include "test_tool_meta.moc"
