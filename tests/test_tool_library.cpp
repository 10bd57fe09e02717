/*
 * Checks the functions that turn a tool's catalog entry into the Hungarian texts shown for it:
 * list row, level, description, version field, details and installation steps. It also covers
 * which addresses may be opened and how a tool check is counted and stored. Most cases are
 * table-driven: a slot ending in _data fills rows, and Qt Test runs the slot of the same name once
 * per row. JSON passes through tool_def_from_json into a ToolDef, which then goes to the function
 * under test. Nothing here touches the disk, as paths are plain strings handed in as arguments.
 */
#include "fakes/json_case.h"
#include "model/tool_library.h"

#include <QTest>

using namespace korvane;
using korvane::testing::JsonCase;
using namespace Qt::StringLiterals;

// QTest::addColumn accepts only types known to the meta-type system, so this has to stand at
// global scope and ahead of the first table with an optional column.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Some expected texts below spell this path out instead of using the constant, so changing it
// means changing those literals too.
const QString FOLDER = u"/app/tools/putty"_s;

// A row value must have exactly its column's type. Streaming std::nullopt directly would pass a
// std::nullopt_t where the column holds std::optional<QString>.
std::optional<QString> none() {
    return std::nullopt;
}

} // namespace

// The slots keep no members and build their own input, so the order in which they run does not
// matter. A new table slot must carry the name of its test plus _data, or the test runs without
// rows.
class TestToolLibrary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Values are streamed in the order of the addColumn calls. The name falls back from name to
    // label to id and at last to a fixed word, and the rows walk down that chain.
    void list_rows_data() {
        QTest::addColumn<JsonCase>("def_case");
        QTest::addColumn<std::optional<QString>>("resolved");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("tooltip");

        // Declared as an optional, not a QString, so that its type matches the resolved column.
        const std::optional<QString> exe = u"/app/tools/putty/putty.exe"_s;
        // Both texts lose their outer blanks: " PuTTY " and " Távoli elérés " become a tick, two
        // spaces, the name, four spaces and the category in brackets.
        QTest::newRow("resolved, with category")
            << JsonCase{Json{{"id", "putty"}, {"name", " PuTTY "}, {"category", " Távoli elérés "}}}
            << exe << u"✓  PuTTY    [Távoli elérés]"_s << u"#22c55e"_s
            << u"Állapot: Elérhető\nÚtvonal: /app/tools/putty/putty.exe"_s;
        // A category of blanks counts as none, so the gap and the brackets go too. Without a
        // resolved path the tooltip names the folder where the file is expected.
        QTest::newRow("missing, no category")
            << JsonCase{Json{{"id", "putty"}, {"name", "PuTTY"}, {"category", "  "}}} << none()
            << u"✗  PuTTY"_s << u"#ef4444"_s << u"Állapot: Hiányzik\nVárt hely: "_s + FOLDER;
        QTest::newRow("no name: the label")
            << JsonCase{Json{{"id", "putty"}, {"label", "Label"}}} << none() << u"✗  Label"_s
            << u"#ef4444"_s << u"Állapot: Hiányzik\nVárt hely: "_s + FOLDER;
        QTest::newRow("no name nor label: the id")
            << JsonCase{Json{{"id", " putty "}}} << none() << u"✗  putty"_s << u"#ef4444"_s
            << u"Állapot: Hiányzik\nVárt hely: "_s + FOLDER;
        // FOLDER is passed here as in the other rows, yet the tooltip has no expected place:
        // without an id that line is left out.
        QTest::newRow("no id: one tooltip line")
            << JsonCase{Json{{"category", "X"}}} << none() << u"✗  Eszköz    [X]"_s << u"#ef4444"_s
            << u"Állapot: Hiányzik"_s;
    }
    void list_rows() {
        QFETCH(JsonCase, def_case);
        const ToolDef def = tool_def_from_json(def_case.value);
        QFETCH(std::optional<QString>, resolved);
        QFETCH(QString, text);
        QFETCH(QString, colour);
        QFETCH(QString, tooltip);
        QCOMPARE(tool_list_row_label(def, resolved), text);
        // The inner parentheses are needed because the preprocessor would otherwise split the
        // braced value at its commas into extra macro arguments.
        QCOMPARE(tool_list_row(def, resolved, FOLDER), (ToolListRow{text, colour, tooltip}));
    }

    // The level is trimmed and then compared with case: " recommended " is translated, while
    // "Advanced" is shown as it stands. An absent level counts as recommended, but one that is
    // present and blank gives "egyéb".
    void level_label_data() {
        QTest::addColumn<JsonCase>("def_case");
        QTest::addColumn<QString>("label");
        QTest::newRow("absent") << JsonCase{Json::object()} << u"Ajánlott"_s;
        QTest::newRow("recommended") << JsonCase{Json{{"level", " recommended "}}} << u"Ajánlott"_s;
        QTest::newRow("advanced") << JsonCase{Json{{"level", "advanced"}}} << u"Haladó"_s;
        QTest::newRow("capital A stays") << JsonCase{Json{{"level", "Advanced"}}} << u"Advanced"_s;
        QTest::newRow("empty") << JsonCase{Json{{"level", " "}}} << u"egyéb"_s;
        QTest::newRow("other") << JsonCase{Json{{"level", "kísérleti"}}} << u"kísérleti"_s;
    }
    void level_label() {
        QFETCH(JsonCase, def_case);
        const ToolDef def = tool_def_from_json(def_case.value);
        QFETCH(QString, label);
        QCOMPARE(tool_level_label(def), label);
    }

    // Plain description text comes without a heading, while the other fields get one each. A field
    // given as a list is bulleted under its heading, and a field given as a single string is not.
    void description_data() {
        QTest::addColumn<JsonCase>("def_case");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << JsonCase{Json{{"id", "x"}}} << QString();
        // The empty middle item vanishes instead of leaving a blank line, and " első " is trimmed.
        QTest::newRow("list without heading: one line per item, no bullet")
            << JsonCase{Json{{"description", {" első ", "", "második"}}}} << u"első\nmásodik"_s;
        QTest::newRow("list with heading: bullets")
            << JsonCase{Json{{"purpose", {"SSH", " soros "}}}} << u"Mire jó\n• SSH\n• soros"_s;
        // The output order is fixed by the function, not by the order of the keys: safety_notes is
        // written first here and comes out last. The empty capabilities and the prerequisites list
        // holding one blank leave no heading behind.
        QTest::newRow("headings get an empty line before them, not at the start")
            << JsonCase{Json{{"safety_notes", "Óvatosan"},
                             {"notes", " Jegyzet "},
                             {"purpose", "Cél"},
                             {"typical_use", {"a", "b"}},
                             {"capabilities", ""},
                             {"prerequisites", Json::array({" "})}}}
            << u"Jegyzet\n\nMire jó\nCél\n\nTipikus használat\n• a\n• b\n\nFigyelmeztetés / tipp\n"
               u"Óvatosan"_s;
        QTest::newRow("heading first")
            << JsonCase{Json{{"lab_workflow", "Lépés"}}} << u"Mini lab példa\nLépés"_s;
        // The empty line depends on the text of a line, not on the field it came from: "Mit tud"
        // is an ordinary description item here and still gets one before it.
        QTest::newRow("a description line that reads like a heading")
            << JsonCase{Json{{"description", {"Bevezető", "Mit tud"}}}} << u"Bevezető\n\nMit tud"_s;
        // The number 5 drops the whole description, whereas in the purpose list just the item 1 is
        // dropped and "ok" stays.
        QTest::newRow("wrong types count as missing")
            << JsonCase{Json{{"description", 5}, {"purpose", {1, "ok"}}}} << u"Mire jó\n• ok"_s;
    }
    void description() {
        QFETCH(JsonCase, def_case);
        const ToolDef def = tool_def_from_json(def_case.value);
        QFETCH(QString, text);
        QCOMPARE(tool_desc_text(def), text);
    }

    // An address passes when its scheme is http or https and it names a host. An empty url column
    // stands for a refused address.
    void openable_addresses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        QTest::newRow("https") << u" https://www.putty.org/ "_s << u"https://www.putty.org/"_s;
        // QUrl stores the scheme in lower case, so the result differs from the input even though
        // the address is accepted.
        QTest::newRow("http, capital scheme")
            << u"HTTP://example.org/x"_s << u"http://example.org/x"_s;
        QTest::newRow("file") << u"file:///C:/Windows/System32/cmd.exe"_s << QString();
        QTest::newRow("a program path") << u"C:\\Windows\\System32\\calc.exe"_s << QString();
        QTest::newRow("shell moniker") << u"shell:startup"_s << QString();
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << QString();
        // The scheme alone is not enough: three slashes leave the host empty, and the address is
        // refused.
        QTest::newRow("no host") << u"http:///path"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void openable_addresses() {
        QFETCH(QString, text);
        QFETCH(QString, url);
        const std::optional<QUrl> parsed = openable_catalog_address(text);
        // A missing result is mapped to an empty string so that refused and accepted rows share
        // one comparison.
        QCOMPARE(parsed ? parsed->toString() : QString(), url);
    }

    // The shown text and the opened address are worked out separately and may differ. The shown
    // one falls back when the download page is blank, the opened one also when it cannot be
    // opened.
    void download_address_falls_back_to_home_page_data() {
        QTest::addColumn<JsonCase>("def_case");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("home");
        QTest::newRow("download page")
            << JsonCase{Json{{"download_page", "https://d.example/"},
                             {"homepage", "https://h.example/"}}}
            << u"https://d.example/"_s << u"https://d.example/"_s << u"https://h.example/"_s;
        QTest::newRow("empty download page: home page")
            << JsonCase{Json{{"download_page", " "}, {"homepage", "https://h.example/"}}}
            << u"https://h.example/"_s << u"https://h.example/"_s << u"https://h.example/"_s;
        QTest::newRow("download page not openable: opens the home page")
            << JsonCase{Json{{"download_page", "file:///x.exe"},
                             {"homepage", "https://h.example/"}}}
            << u"file:///x.exe"_s << u"https://h.example/"_s << u"https://h.example/"_s;
        // With no download page the ftp home page is shown, yet neither address can be opened, so
        // both URLs are missing.
        QTest::newRow("nothing openable") << JsonCase{Json{{"homepage", "ftp://h.example/"}}}
                                          << u"ftp://h.example/"_s << QString() << QString();
    }
    void download_address_falls_back_to_home_page() {
        QFETCH(JsonCase, def_case);
        const ToolDef def = tool_def_from_json(def_case.value);
        QFETCH(QString, shown);
        QFETCH(QString, opened);
        QFETCH(QString, home);
        QCOMPARE(tool_download_address(def), shown);
        const std::optional<QUrl> download = tool_download_url(def);
        QCOMPARE(download ? download->toString() : QString(), opened);
        const std::optional<QUrl> homepage = tool_home_url(def);
        QCOMPARE(homepage ? homepage->toString() : QString(), home);
    }

    // The detected version appears as a hint in the placeholder and is dropped once a manual one
    // is given: an empty manual value with 0.81 detected appends " • Auto: 0.81" to the base text.
    void version_field_data() {
        QTest::addColumn<QString>("manual");
        QTest::addColumn<QString>("automatic");
        QTest::addColumn<QString>("placeholder");
        const QString base = u"Tool verzió (kézi, opcionális)"_s;
        QTest::newRow("nothing") << QString() << QString() << base;
        QTest::newRow("auto only") << QString() << u"0.81"_s << base + u" • Auto: 0.81"_s;
        QTest::newRow("manual hides auto") << u"1.0"_s << u"0.81"_s << base;
    }
    void version_field() {
        QFETCH(QString, manual);
        QFETCH(QString, automatic);
        QFETCH(QString, placeholder);
        QCOMPARE(tool_version_field(manual, automatic), (ToolVersionField{manual, placeholder}));
    }

    void details_text() {
        // The blanks in exe_name are deliberate input: the details show the field untrimmed, which
        // gives the two spaces after "EXE:" and one at the line's end. With no download page, the
        // home page fills both address lines.
        const ToolDef def = tool_def_from_json({{"id", "putty"},
                                                {"name", "PuTTY"},
                                                {"exe_name", " putty.exe "},
                                                {"homepage", "https://www.putty.org/"},
                                                {"purpose", {"SSH"}}});
        // The values are, in order, the resolved path, the version, the quick test state, the base
        // folder and the expected EXE. The missing path is printed as "(nincs)" and the empty
        // version as a dash.
        const ToolDetailsInput input{std::nullopt, QString(), u"unknown"_s, FOLDER,
                                     FOLDER + u"/putty.exe"_s};
        QCOMPARE(tool_details_text(def, input),
                 u"Név: PuTTY\nID: putty\nEXE:  putty.exe \nKategória: -\n"
                 u"Hivatalos oldal: https://www.putty.org/\n"
                 u"Letöltési oldal: https://www.putty.org/\nBeállított útvonal: (nincs)\n"
                 u"Verzió: -\nGyors teszt jelölés: unknown\nAlap mappa: /app/tools/putty\n"
                 u"Várt EXE helye: /app/tools/putty/putty.exe\n\n"
                 u"Tipp: alap esetben a program a Korvane/tools/<eszköz> mappában keresi az "
                 u"EXE-t.\n\nLeírás / használat\nMire jó\n• SSH"_s);

        const ToolDetailsInput found{FOLDER + u"/putty.exe"_s, u"0.81"_s, u"ok"_s, FOLDER,
                                     FOLDER + u"/putty.exe"_s};
        const QStringList lines =
            tool_details_text(tool_def_from_json({{"id", "x"}}), found).split(u'\n');
        QCOMPARE(lines.mid(2, 7), (QStringList{u"EXE: -"_s, u"Kategória: -"_s,
                                               u"Hivatalos oldal: -"_s, u"Letöltési oldal: -"_s,
                                               u"Beállított útvonal: /app/tools/putty/putty.exe"_s,
                                               u"Verzió: 0.81"_s, u"Gyors teszt jelölés: ok"_s}));
        // No description: the heading stands last, followed by the empty description.
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{u"Leírás / használat"_s, QString()}));
    }

    // The full entry pins the whole text, while the bare one checks which lines disappear when the
    // catalog gives nothing for them.
    void install_text() {
        const ToolDef full = tool_def_from_json({{"id", "putty"},
                                                 {"name", "PuTTY"},
                                                 {"exe_name", "putty.exe"},
                                                 {"level", "advanced"},
                                                 {"download_page", "https://d.example/"},
                                                 {"package_hint", " 64-bit MSI "},
                                                 {"install_hint", "Telepítő után másold."}});
        QCOMPARE(tool_install_text(full, FOLDER + u"/putty.exe"_s, FOLDER),
                 u"Eszköz: PuTTY\nBesorolás: Haladó\nVárt fájl: putty.exe\n"
                 u"Állapot: Telepítve / elérhető\nTools mappa: /app/tools/putty\n\n"
                 u"Gyors telepítési lépések\n"
                 u"1) Kattints a \"Letöltési oldal\" gombra (hivatalos forrás).\n"
                 u"2) Töltsd le a megfelelő Windows x64 telepítőt / hivatalos csomagot (nem "
                 u"portable módra tervezve).\n"
                 u"3) Másold a fő fájlt ide: /app/tools/putty\n"
                 u"   Elvárt fő fájl név: putty.exe\n"
                 u"4) Nyomj \"Tool ellenőrzés\" gombot (auto-detektálás + státusz frissítés).\n"
                 u"5) Ha kell, add meg kézzel az EXE útvonalat az \"EXE útvonal\" gombbal.\n\n"
                 u"Csomag tipp: 64-bit MSI\nMegjegyzés: Telepítő után másold.\n"
                 u"Letöltési oldal: https://d.example/\n"
                 u"Aktuális útvonal: /app/tools/putty/putty.exe"_s);

        // With just an id and no path, the file name becomes a dash and the hints, the address and
        // the current path are left out, so the text stops after step five.
        const QString bare =
            tool_install_text(tool_def_from_json({{"id", "x"}}), std::nullopt, FOLDER);
        QVERIFY(bare.contains(u"\nVárt fájl: -\nÁllapot: Nincs beállítva / hiányzik\n"_s));
        QVERIFY(!bare.contains(u"Elvárt fő fájl név"_s));
        QVERIFY(bare.endsWith(u"gombbal.\n"_s));
    }

    // A warning is usable in the check (the status summary counts it as missing).
    void tool_check_counts_by_validation() {
        // Each item holds an id, the resolved path, whether that path was auto-detected, and the
        // validation state.
        const std::vector<ToolCheckItem> items{
            {u"ok"_s, u"/t/ok.exe"_s, false, u"ok"_s},
            {u"warn"_s, u"/t/other.exe"_s, true, u"warn"_s},
            {u"nomz"_s, u"/t/text.exe"_s, false, u"invalid"_s},
            {u"missing"_s, std::nullopt, false, QString()},
        };
        const ToolCheckCounts counts = tool_check_counts(items);
        // The counts are usable, auto-detected and missing. "ok" and "warn" make 2, "warn" alone
        // carries the auto flag and makes 1, and "nomz" counts as missing beside "missing"
        // although it has a path, which makes 2.
        QCOMPARE(counts, (ToolCheckCounts{2, 1, 2}));
        QCOMPARE(tool_check_log_line(counts),
                 u"Tool ellenőrzés kész: 2/4 OK, hiányzó: 2, auto: 1"_s);
        QCOMPARE(tool_check_log_line(tool_check_counts({})),
                 u"Tool ellenőrzés kész: 0/0 OK, hiányzó: 0, auto: 0"_s);
    }

    // A check takes time, and the user may choose a path meanwhile. The detected path is stored
    // just when the saved path still equals the one noted by the check, so a newer choice is not
    // overwritten.
    void auto_detected_path_is_stored_only_over_the_path_the_check_saw_data() {
        QTest::addColumn<bool>("auto_detected");
        QTest::addColumn<QString>("saved_before");
        QTest::addColumn<QString>("saved_now");
        QTest::addColumn<bool>("stored");
        QTest::newRow("nothing saved, nothing chosen") << true << QString() << QString() << true;
        // The path no longer leads anywhere, but it is the same before and after the check, so the
        // detected one may replace it.
        QTest::newRow("a stale path, unchanged")
            << true << u"/gone/putty.exe"_s << u"/gone/putty.exe"_s << true;
        QTest::newRow("chosen during the check")
            << true << QString() << u"/Programs/PuTTY-new/putty.exe"_s << false;
        QTest::newRow("changed during the check")
            << true << u"/gone/putty.exe"_s << u"/Programs/PuTTY-new/putty.exe"_s << false;
        QTest::newRow("not auto-detected") << false << QString() << QString() << false;
    }
    void auto_detected_path_is_stored_only_over_the_path_the_check_saw() {
        QFETCH(bool, auto_detected);
        QFETCH(QString, saved_before);
        QFETCH(QString, saved_now);
        QFETCH(bool, stored);
        ToolCheckItem item{u"putty"_s, u"/tools/putty/old/putty.exe"_s, auto_detected, u"ok"_s};
        // saved_before is the path noted by the check, while saved_now is passed in as the value
        // at the moment of storing.
        item.saved_before = saved_before;
        QCOMPARE(stores_auto_detected(item, saved_now), stored);
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file
// has to be included after the class because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TestToolLibrary)
#include "test_tool_library.moc"
