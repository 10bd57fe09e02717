/*
 * Exercises the code that turns tool checks into a status matrix: wording and colouring a state,
 * building rows, filtering them, summing them up and exporting them as JSON. Small helpers build
 * the check results and rows directly, so a given state needs no real tool on disk. The sample
 * rows and the pack document belong together: pack entries name row ids, and the filter and combo
 * tests expect results worked out from both. In the data-driven pairs the _data slot fills a table
 * and QTest runs its partner once per row. Changing a sample row therefore shifts expected ids,
 * categories and counts further down.
 */
#include "model/tool_matrix.h"

#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;

namespace {

const QString FOLDER = u"/app/tools/putty"_s;

ToolValidation validation(const QString& state, const QString& resolved = {},
                          const QString& configured = {}, const QString& message = {}) {
    ToolValidation result;
    // A warning still counts as usable, so ok is true for "ok" and "warn" and false for words such
    // as "missing" or "invalid".
    result.ok = state == u"ok"_s || state == u"warn"_s;
    result.state = state;
    result.resolved = resolved;
    result.configured = configured;
    result.message = message;
    return result;
}

// Takes state and level as displayed texts ("OK", "Haladó"), not as the internal words that
// validation() uses. The exe name is derived from the id, which gives the search test "winscp.exe"
// to match; message, version, source and path are left unset.
ToolStatusRow row(const QString& id, const QString& category, const QString& level,
                  const QString& state, const QString& desc = {}) {
    ToolStatusRow r;
    r.id = id;
    r.name = id.toUpper();
    r.category = category;
    r.level = level;
    r.exe = id + u".exe"_s;
    r.state = state;
    r.desc = desc;
    return r;
}

// Six tools over three categories; "Alap" holds three of them.
std::vector<ToolStatusRow> sample_rows() {
    // Only putty and mqttx have the state "OK", so the summary of these rows is 6 total, 2
    // available, 4 missing and 2/6 = 33%. Warning and faulty rows count as missing there. The
    // order matters too, because filtered results are expected in this same order.
    return {
        row(u"putty"_s, u"Távoli elérés"_s, u"Ajánlott"_s, u"OK"_s),
        row(u"winscp"_s, u"Fájlátvitel"_s, u"Ajánlott"_s, u"Figyelmeztetés"_s),
        row(u"nmap"_s, u"Felderítés"_s, u"Ajánlott"_s, u"Hiányzik"_s, u"Portszkenner"_s),
        row(u"vncviewer"_s, u"Távoli elérés"_s, u"Haladó"_s, u"Hibás"_s),
        row(u"mqttx"_s, u"-"_s, u"Haladó"_s, u"OK"_s, u"MQTT kliens brókerekhez"_s),
        row(u"tshark"_s, u"Felderítés"_s, u"egyéb"_s, u"Hiányzik"_s),
    };
}

// In "Alap", " nmap " matches its row once trimmed, while the blank, the number and the unknown id
// match no row. The pack therefore selects just putty and nmap, and the bad entries must not make
// the filter fail.
const Json PACKS{{"version", "4.3.5"},
                 {"packs",
                  {{{"name", "Alap"}, {"tools", {"putty", " nmap ", "", 5, "ismeretlen"}}},
                   {{"name", "IoT"}, {"tools", {"mqttx"}}}}}};

// Keeps the order of the rows, so comparing the result checks sorting as well as membership.
QStringList ids_of(const ToolMatrixView& view) {
    QStringList ids;
    for (const ToolStatusRow& r : view.rows) {
        ids << r.id;
    }
    return ids;
}

} // namespace

class TestToolMatrix : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void state_texts_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        QTest::newRow("ok") << u"ok"_s << u"OK"_s << u"#22c55e"_s;
        QTest::newRow("warn") << u"warn"_s << u"Figyelmeztetés"_s << u"#f59e0b"_s;
        QTest::newRow("missing") << u"missing"_s << u"Hiányzik"_s << u"#f59e0b"_s;
        QTest::newRow("invalid") << u"invalid"_s << u"Hibás"_s << u"#ef4444"_s;
        // An unrecognised state word falls back to the same text and colour as "invalid".
        QTest::newRow("anything else") << u"?"_s << u"Hibás"_s << u"#ef4444"_s;
    }
    void state_texts() {
        QFETCH(QString, state);
        QFETCH(QString, text);
        QFETCH(QString, colour);
        QCOMPARE(tool_status_state_text(state), text);
        // The colour is looked up by the displayed text, not by the state word, so rewording a
        // state in one function has to be matched in the other.
        QCOMPARE(tool_status_colour(text), colour);
    }

    void path_source_data() {
        QTest::addColumn<QString>("resolved");
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("source");
        // A configured path alone gives no source: without a resolved file the answer is the dash.
        QTest::newRow("nothing") << QString() << u"/x/putty.exe"_s << u"—"_s;
        QTest::newRow("saved file")
            << u"/x/putty.exe"_s << u"/x/putty.exe"_s << u"Mentett útvonal"_s;
        // Both rules fit this path, and the saved path wins over the tool folder.
        QTest::newRow("saved file inside the tool folder")
            << FOLDER + u"/putty.exe"_s << FOLDER + u"/putty.exe"_s << u"Mentett útvonal"_s;
        QTest::newRow("saved folder: not exactly the file")
            << u"/x/putty.exe"_s << u"/x"_s << u"Auto / rendszer"_s;
        QTest::newRow("tool folder") << FOLDER + u"/putty.exe"_s << QString() << u"tools mappa"_s;
        // "/app/tools/putty2" begins with the text of FOLDER, so a bare prefix comparison would
        // wrongly match; the match has to end at a folder boundary.
        QTest::newRow("a sibling folder is not the tool folder")
            << u"/app/tools/putty2/putty.exe"_s << QString() << u"Auto / rendszer"_s;
    }
    void path_source() {
        QFETCH(QString, resolved);
        QFETCH(QString, configured);
        QFETCH(QString, source);
        QCOMPARE(tool_path_source(resolved, configured, FOLDER), source);
    }

    // Follows one tool from its JSON definition through the row to the exported JSON and the path
    // cell. The padded id, exe name and message come out trimmed, the absent category becomes "-",
    // and "advanced" becomes "Haladó".
    void status_row_and_its_json() {
        const ToolDef def = tool_def_from_json({{"id", " putty "},
                                                {"name", "PuTTY"},
                                                {"exe_name", " putty.exe "},
                                                {"level", "advanced"},
                                                {"description", "SSH kliens"}});
        const ToolStatusRow r = tool_status_row(
            def, validation(u"warn"_s, FOLDER + u"/other.exe"_s, {}, u" Fájl név eltér "_s),
            u"ok"_s, u"0.81"_s, FOLDER);
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // braced value into several macro arguments at its commas.
        QCOMPARE(r, (ToolStatusRow{u"putty"_s, u"PuTTY"_s, u"-"_s, u"Haladó"_s, u"putty.exe"_s,
                                   u"Figyelmeztetés"_s, u"Fájl név eltér"_s, u"ok"_s, u"0.81"_s,
                                   u"tools mappa"_s, FOLDER + u"/other.exe"_s, u"SSH kliens"_s}));
        // Compares the whole dump, so the key names and their order are part of what is checked.
        QCOMPARE(qs(tool_status_row_to_json(r).dump()),
                 uR"({"id":"putty","name":"PuTTY","category":"-","level":"Haladó",)"
                 uR"("exe":"putty.exe","state":"Figyelmeztetés","validation_msg":"Fájl név eltér",)"
                 uR"("test_state":"ok","version":"0.81","source":"tools mappa",)"
                 uR"("path":"/app/tools/putty/other.exe","desc":"SSH kliens"})"_s);
        QCOMPARE(tool_path_cell_text(r), FOLDER + u"/other.exe"_s);
        // With the path cleared, the cell shows the expected exe name instead of staying blank.
        ToolStatusRow missing = r;
        missing.path.clear();
        QCOMPARE(tool_path_cell_text(missing), u"(várt: putty.exe)"_s);
    }

    // "Minden" is the choice that leaves a filter off. The last column is the category the view
    // ends up with, which can differ from the requested one.
    void filters_data() {
        QTest::addColumn<QString>("pack");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("category_shown");
        const QStringList all{u"putty"_s,     u"winscp"_s, u"nmap"_s,
                              u"vncviewer"_s, u"mqttx"_s,  u"tshark"_s};
        QTest::newRow("nothing") << u"Minden"_s << u"Minden"_s << u"Minden"_s << QString() << all
                                 << u"Minden"_s;
        QTest::newRow("level") << u"Minden"_s << u"Haladó"_s << u"Minden"_s << QString()
                               << QStringList{u"vncviewer"_s, u"mqttx"_s} << u"Minden"_s;
        QTest::newRow("category") << u"Minden"_s << u"Minden"_s << u"Távoli elérés"_s << QString()
                                  << QStringList{u"putty"_s, u"vncviewer"_s} << u"Távoli elérés"_s;
        // "-" is an ordinary category value here, not another way of switching the filter off.
        QTest::newRow("the dash category") << u"Minden"_s << u"Minden"_s << u"-"_s << QString()
                                           << QStringList{u"mqttx"_s} << u"-"_s;
        // The search text is trimmed and matched without regard to case, accented letters
        // included: "BRÓKER" finds "brókerekhez" inside the description of mqttx.
        QTest::newRow("search by a description word, any case")
            << u"Minden"_s << u"Minden"_s << u"Minden"_s << u"  BRÓKER "_s
            << QStringList{u"mqttx"_s} << u"Minden"_s;
        QTest::newRow("search by exe")
            << u"Minden"_s << u"Minden"_s << u"Minden"_s << u"winscp.exe"_s
            << QStringList{u"winscp"_s} << u"Minden"_s;
        QTest::newRow("pack: ids trimmed, in catalog order")
            << u" Alap "_s << u"Minden"_s << u"Minden"_s << QString()
            << QStringList{u"putty"_s, u"nmap"_s} << u"Minden"_s;
        QTest::newRow("a pack name without a pack filters nothing")
            << u"Régi pack"_s << u"Minden"_s << u"Minden"_s << QString() << all << u"Minden"_s;
        // IoT holds only mqttx, whose category is "-", so "Felderítés" is not on offer. Keeping it
        // would leave an empty table; the fallback shows mqttx instead.
        QTest::newRow("a category the pack lacks falls back to Minden")
            << u"IoT"_s << u"Minden"_s << u"Felderítés"_s << QString() << QStringList{u"mqttx"_s}
            << u"Minden"_s;
        // Filters combine with "and": Alap leaves putty and nmap, the level keeps both, the
        // category leaves nmap, and "portszk" matches its description.
        QTest::newRow("all filters") << u"Alap"_s << u"Ajánlott"_s << u"Felderítés"_s
                                     << u"portszk"_s << QStringList{u"nmap"_s} << u"Felderítés"_s;
    }
    void filters() {
        QFETCH(QString, pack);
        QFETCH(QString, level);
        QFETCH(QString, category);
        QFETCH(QString, search);
        QFETCH(QStringList, ids);
        QFETCH(QString, category_shown);
        const ToolMatrixView view =
            tool_matrix_view(sample_rows(), PACKS, {pack, level, category, search});
        // The row list and the list of visible ids are separate members of the view and must agree
        // in content and order.
        QCOMPARE(ids_of(view), ids);
        QCOMPARE(view.visible_ids, ids);
        QCOMPARE(view.category, category_shown);
        // The summary ignores every filter.
        QCOMPARE(view.summary, (ToolMatrixSummary{6, 2, 4, 33}));
    }

    // The category list follows the chosen pack but not the chosen category, otherwise picking one
    // would remove the others from the combo.
    void category_combo_refill() {
        const ToolMatrixView all = tool_matrix_view(
            sample_rows(), PACKS, {u"Minden"_s, u"Minden"_s, u"Fájlátvitel"_s, {}});
        // "Minden" stays first and the rest are in code point order: "Felderítés" precedes
        // "Fájlátvitel" because "e" sorts before "á", unlike in a Hungarian dictionary.
        QCOMPARE(all.category_items, (QStringList{u"Minden"_s, u"-"_s, u"Felderítés"_s,
                                                  u"Fájlátvitel"_s, u"Távoli elérés"_s}));
        QCOMPARE(all.category, u"Fájlátvitel"_s);
        // winscp is the only "Fájlátvitel" row and is not in Alap, so that category disappears and
        // the selection returns to "Minden".
        const ToolMatrixView pack =
            tool_matrix_view(sample_rows(), PACKS, {u"Alap"_s, u"Minden"_s, u"Fájlátvitel"_s, {}});
        QCOMPARE(pack.category_items,
                 (QStringList{u"Minden"_s, u"Felderítés"_s, u"Távoli elérés"_s}));
        QCOMPARE(pack.category, u"Minden"_s);
        QCOMPARE(category_combo_selection({u"Minden"_s}, QString()), u"Minden"_s);
    }

    // Halves round to the even neighbour, so 12.5 gives 12 but 37.5 gives 38. Adding 0.5 and
    // truncating would give 13 for the first. A total of zero must yield 0 rather than a division
    // by zero.
    void readiness_data() {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("percent");
        QTest::newRow("no tools") << 0 << 0 << 0;
        QTest::newRow("1/8 = 12.5 → 12") << 1 << 8 << 12;
        QTest::newRow("3/8 = 37.5 → 38") << 3 << 8 << 38;
        QTest::newRow("5/8 = 62.5 → 62") << 5 << 8 << 62;
        QTest::newRow("7/8 = 87.5 → 88") << 7 << 8 << 88;
        QTest::newRow("1/3 → 33") << 1 << 3 << 33;
        QTest::newRow("2/3 → 67") << 2 << 3 << 67;
        QTest::newRow("1/200 = 0.5 → 0") << 1 << 200 << 0;
        QTest::newRow("3/200 = 1.5 → 2") << 3 << 200 << 2;
        QTest::newRow("all") << 16 << 16 << 100;
    }
    void readiness() {
        QFETCH(int, available);
        QFETCH(int, total);
        QFETCH(int, percent);
        QCOMPARE(readiness_percent(available, total), percent);
    }

    void summary_text() {
        QCOMPARE(tool_matrix_summary_text(tool_matrix_summary({})),
                 u"Státusz összesítés: Összes 0db - Elérhető 0db - Hiányzik 0db - Készültség 0%"_s);
        std::vector<ToolStatusRow> rows;
        // One "OK" row and seven warnings give 1/8 = 12.5%, which rounds to the even 12. The
        // warnings appear under "Hiányzik".
        for (int i = 0; i < 8; ++i) {
            rows.push_back(row(QString::number(i), u"-"_s, u"Ajánlott"_s,
                               i == 0 ? u"OK"_s : u"Figyelmeztetés"_s));
        }
        QCOMPARE(
            tool_matrix_summary_text(tool_matrix_summary(rows)),
            u"Státusz összesítés: Összes 8db - Elérhető 1db - Hiányzik 7db - Készültség 12%"_s);
    }

    // The flag is true for the two real outcomes, "ok" and "fail", and false for "unknown".
    void test_marks() {
        QCOMPARE(tool_test_mark(u"ok"_s), (ToolTestMark{u"✓"_s, u"#22c55e"_s, true}));
        QCOMPARE(tool_test_mark(u"fail"_s), (ToolTestMark{u"✗"_s, u"#ef4444"_s, true}));
        QCOMPARE(tool_test_mark(u"unknown"_s), (ToolTestMark{u"—"_s, u"#94a3b8"_s, false}));
    }

    void export_document() {
        const std::vector<ToolStatusRow> rows = sample_rows();
        const Json document =
            tool_status_export(rows, u"Státusz mátrix"_s, u"2025-03-01 14:05:09"_s);
        // Removing the tool list from a copy leaves a short header that can be compared as text;
        // the original is still needed for the list checks below.
        Json head = document;
        head.erase("tools");
        QCOMPARE(qs(head.dump()),
                 uR"({"app":{"name":"Korvane","version":"v4.3.5","active_view":"Státusz mátrix"},)"
                 uR"("generated_at":"2025-03-01 14:05:09","tool_count":6,"available_count":2,)"
                 uR"("missing_count":4})"_s);
        // The tool list has to be the last key, after the header and the counts.
        QCOMPARE(qs(std::prev(document.end()).key()), u"tools"_s);
        QCOMPARE(document["tools"].size(), size_t(6));
        // An exported tool has the same form as a single row's JSON, checked here on mqttx at
        // index 4.
        QVERIFY(document["tools"][4] == tool_status_row_to_json(rows[4]));
        // The space becomes an underscore and the colons become hyphens, since Windows does not
        // allow colons in file names.
        QCOMPARE(tool_status_export_file_name(u"2025-03-01 14:05:09"_s),
                 u"tool_status_2025-03-01_14-05-09.json"_s);
        QCOMPARE(tool_status_saved_message(u"/l/t.json"_s), u"Tool státusz mentve:\n/l/t.json"_s);
        // The message puts the reason on a second line, while the log variant keeps it on one line
        // after a colon.
        QCOMPARE(tool_status_save_error_message(u"Lemez megtelt"_s),
                 u"Tool státusz mentési hiba\nLemez megtelt"_s);
        QCOMPARE(tool_status_save_error_log_line(u"Lemez megtelt"_s),
                 u"Tool státusz mentési hiba: Lemez megtelt"_s);
    }
};

// Runs without a GUI application object, so code tested here must not need widgets. The moc
// include after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestToolMatrix)
#include "test_tool_matrix.moc"
