/*
 * Checks the tool pack logic without any window: reading packs from JSON, seeding the defaults,
 * saving, naming, editing, and the text that tells which tools a pack or a preset still lacks.
 * Tests build a small packs document in memory and pass it to the model functions, while the load
 * and save tests go through a JsonStore on a file of their own TestEnvironment and then read the
 * raw bytes back. The editor tests depend on call order, because ToolPackEditor writes the shown
 * pack back when another one is shown or when the whole is saved.
 */
#include "fakes/json_case.h"
#include "fakes/test_environment.h"
#include "model/missing_tools.h"
#include "model/presets.h"
#include "model/tool_pack_editor.h"
#include "model/tool_packs.h"
#include "services/tool_documents.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace korvane;
using korvane::testing::JsonCase;
using namespace Qt::StringLiterals;
using korvane::testing::read_bytes;
using korvane::testing::TestEnvironment;
using korvane::testing::write_bytes;

namespace {

// Wraps a pack list in a document of an older version. Loading a seeded file or saving must
// replace "4.2.9" with the running "4.3.5", so a version that was not stamped shows up in the
// comparison.
Json packs_data(const Json& packs) {
    return Json{{"version", "4.2.9"}, {"packs", packs}};
}

// Builds one pack entry. The tools argument may be any JSON value, so the same helper also makes
// malformed packs, such as one whose tools are a plain string. A braced list such as {"nmap"}
// arrives here as a JSON array.
Json named(const char* name, const Json& tools = Json::array()) {
    return Json{{"name", name}, {"tools", tools}};
}

// The third entry has no id and must not turn up in the editor's checklist, which leaves three
// rows: putty 0, nmap 1, wireshark 2. Tests tick rows by these numbers, so reordering the catalog
// changes what they tick. The blank category of wireshark must give the same label form as nmap,
// which has none.
const std::vector<ToolDef> CATALOG = tool_defs_from_json(Json::array({
    {{"id", "putty"}, {"name", "PuTTY"}, {"category", "Távoli elérés"}},
    {{"id", "nmap"}, {"name", "Nmap"}},
    {{"name", "Azonosító nélkül"}},
    {{"id", "wireshark"}, {"name", "Wireshark"}, {"category", " "}},
}));

// What each preset adds to the "Alap" pack's tools.
const QList<std::pair<QString, QStringList>> PRESET_NEEDS{
    {u"Egyéni"_s, {u"putty"_s, u"winscp"_s}},
    {u"Headless Linux / NAS (SSH/SFTP)"_s, {u"putty"_s, u"winscp"_s}},
    {u"Raspberry (SSH/SFTP)"_s, {u"putty"_s, u"winscp"_s}},
    {u"Windows mini gép (RDP/SMB)"_s, {}},
    {u"VNC eszköz / Appliance"_s, {u"vncviewer"_s}},
    {u"Router menedzsment (SSH/Web)"_s, {u"putty"_s}},
    {u"Router recovery (DHCP/TFTP)"_s, {u"tftpd64"_s, u"tcpview"_s}},
    {u"PXE / Netboot / TFTP"_s, {u"tftpd64"_s, u"tcpview"_s}},
    {u"ESP32 (Serial/Net)"_s, {u"esptool"_s}},
    {u"Soros + hálózat (kombinált)"_s, {u"putty"_s, u"esptool"_s}},
    {u"IoT / MQTT eszköz"_s, {u"mqttx"_s}},
    {u"IP kamera / ONVIF / RTSP"_s, {u"vlc"_s}},
    {u"Proxmox host (SSH/Web)"_s, {u"putty"_s}},
    {u"OpenVPN kliens teszt"_s, {u"openvpn_gui"_s, u"openvpn_cli"_s}},
    {u"OpenVPN szerver / kulcskezelés"_s, {u"openvpn_cli"_s, u"putty"_s}},
};

// Reads the ticks back as ids in checklist order, not in the order in which the pack stores them.
QStringList checked_ids(const ToolPackEditor& editor) {
    QStringList ids;
    for (size_t row = 0; row < editor.checklist().size(); ++row) {
        if (editor.is_checked(row)) {
            ids << editor.checklist()[row].tool_id;
        }
    }
    return ids;
}

// The missing-tools panel over a catalog where only the ids in `present` resolve.
MissingToolsInput panel_input(const QString& pack, const QString& preset, const Json& data,
                              const QStringList& present) {
    // The values fill MissingToolsInput by position, so their order must match its fields. The
    // first lambda copies the id list, which keeps it valid for as long as the returned input is
    // used.
    return {pack,
            preset,
            data,
            CATALOG,
            [present](const QString& id) -> std::optional<QString> {
                // An empty result is what makes the panel list the tool as missing.
                if (!present.contains(id)) {
                    return std::nullopt;
                }
                return QString(u"/t/"_s + id + u".exe"_s);
            },
            [](const QString& id) -> QString {
                // Gives the folder printed after the arrow for a missing tool, for example
                // /app/tools/putty.
                return u"/app/tools/"_s + id;
            }};
}

} // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows for the slot of the
// same name without that ending. The class has no members, so no test depends on what another one
// left behind.
class TestToolPacks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Of the five entries two survive: " Alap " is trimmed, and "IoT" keeps its name although its
    // tools are not a list, which reads as no tools. The plain string, the blank name and the
    // entry without a name are passed over. Inside "Alap" the blank id and the number 3 are
    // dropped and " putty " is trimmed.
    void readers_skip_unnamed_entries() {
        const Json data = packs_data(
            Json::array({named(" Alap ", {" putty ", "", 3, "nmap"}), "szöveg", named("  "),
                         Json{{"tools", {"x"}}}, named("IoT", "nem lista")}));
        const std::vector<Json> packs = tool_packs(data);
        QCOMPARE(packs.size(), size_t(2));
        QCOMPARE(tool_pack_tool_ids(packs[0]), (QStringList{u"putty"_s, u"nmap"_s}));
        QCOMPARE(tool_pack_tool_ids(packs[1]), QStringList());
        // Lookup trims the wanted name but respects case, so "Alap " finds the pack and "alap"
        // does not.
        QVERIFY(tool_pack_by_name(data, u"Alap "_s));
        QVERIFY(!tool_pack_by_name(data, u"alap"_s));
        QCOMPARE(tool_pack_combo_items(data), (QStringList{u"Minden"_s, u"Alap"_s, u"IoT"_s}));
        QCOMPARE(tool_pack_combo_selection(tool_pack_combo_items(data), u"IoT"_s), u"IoT"_s);
        // A name that is not among the items falls back to "Minden", so the combo box does not end
        // up without a valid choice.
        QCOMPARE(tool_pack_combo_selection(tool_pack_combo_items(data), u"VPN"_s), u"Minden"_s);
        // A root that is not an object reads as an empty list instead of failing.
        QVERIFY(tool_packs(Json("nem map")).empty());
    }

    // Names are matched after trimming but with case. The user's " VPN " therefore counts as the
    // default VPN and keeps its single tool, while "alap" does not count as "Alap", so the default
    // is added beside it. Added packs go after the existing ones.
    void default_packs_are_added_once() {
        Json data = packs_data(Json::array({named(" VPN ", {"openvpn_cli"}), named("alap")}));
        QVERIFY(ensure_default_tool_packs(data));
        QCOMPARE(tool_pack_combo_items(data),
                 (QStringList{u"Minden"_s, u"VPN"_s, u"alap"_s, u"Alap"_s, u"Router recovery"_s,
                              u"IoT"_s}));
        // The lookup result is dereferenced without a check. The comparison above has already
        // shown that both names exist, and a failed QCOMPARE leaves the test function before this
        // point.
        QCOMPARE(tool_pack_tool_ids(*tool_pack_by_name(data, u"Alap"_s)),
                 (QStringList{u"putty"_s, u"winscp"_s, u"wireshark"_s, u"nmap"_s, u"tcpview"_s,
                              u"tftpd64"_s, u"vlc"_s}));
        QCOMPARE(tool_pack_tool_ids(*tool_pack_by_name(data, u"VPN"_s)),
                 QStringList{u"openvpn_cli"_s});
        // The return value tells whether something was added, so a second run on the completed
        // data must report false.
        QVERIFY(!ensure_default_tool_packs(data));
    }

    // Seeding needs a "packs" key that holds an empty array. A missing key, another type or a list
    // with content means the file is left as it is.
    void seeding_rule_data() {
        QTest::addColumn<JsonCase>("file_case");
        QTest::addColumn<bool>("seed");
        QTest::newRow("first start file") << JsonCase{packs_data(Json::array())} << true;
        QTest::newRow("packs of the user")
            << JsonCase{packs_data(Json::array({named("Saját")}))} << false;
        // This list has no readable pack, yet it is not empty. The rule looks at the raw array and
        // not at what tool_packs returns, so such a file is not seeded.
        QTest::newRow("only unnamed entries")
            << JsonCase{packs_data(Json::array({named("")}))} << false;
        QTest::newRow("no packs key") << JsonCase{Json{{"version", "1"}}} << false;
        QTest::newRow("packs not a list") << JsonCase{Json{{"packs", Json::object()}}} << false;
        QTest::newRow("a list document") << JsonCase{Json::array()} << false;
        // A default Json is null, the value that stands here for a document that could not be
        // parsed.
        QTest::newRow("did not parse") << JsonCase{Json()} << false;
    }
    void seeding_rule() {
        QFETCH(JsonCase, file_case);
        const Json& file = file_case.value;
        QFETCH(bool, seed);
        QCOMPARE(tool_packs_need_seeding(file), seed);
    }

    // A file with an empty pack list gets the four default packs, and they are written at once.
    // The returned data and the file must agree, including the version raised from 4.2.9 to 4.3.5.
    void load_seeds_a_fresh_file() {
        TestEnvironment te;
        write_bytes(te.paths->tool_packs_path, R"({"version":"4.2.9","packs":[]})");
        const LoadedToolPacks loaded = load_tool_packs(JsonStore(te.paths->tool_packs_path));
        QVERIFY(loaded.seeded);
        QCOMPARE(loaded.save_error, QString());
        QCOMPARE(tool_packs(loaded.data).size(), size_t(4));
        // Parses the raw bytes instead of loading through a JsonStore, so the comparison is with
        // what really reached the disk.
        const Json written = parse_document(read_bytes(te.paths->tool_packs_path).toStdString());
        QVERIFY(written == loaded.data);
        QCOMPARE(json_text(written, "version"), u"4.3.5"_s);
    }

    // Neither file qualifies for seeding: one is a list at the root, the other already has a pack.
    // The second has no version key either, and loading must not add one to the file.
    void load_leaves_other_files_alone_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("packs");
        QTest::newRow("a list") << QByteArray("[]") << 0;
        QTest::newRow("user packs")
            << QByteArray(R"({"packs":[{"name":"Saját","tools":[]}]})") << 1;
    }
    // The loaded data is an object even when the file holds "[]", so callers can use it as a packs
    // document. That repair stays in memory, since the bytes on disk must be identical afterwards.
    void load_leaves_other_files_alone() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, packs);
        TestEnvironment te;
        write_bytes(te.paths->tool_packs_path, bytes);
        const LoadedToolPacks loaded = load_tool_packs(JsonStore(te.paths->tool_packs_path));
        QVERIFY(!loaded.seeded);
        QCOMPARE(tool_packs(loaded.data).size(), size_t(packs));
        QVERIFY(loaded.data.is_object());
        QCOMPARE(read_bytes(te.paths->tool_packs_path), bytes);
    }

    // A file that does not parse is set aside by the store and nothing is seeded in its place:
    // the user's bytes stay in the set-aside copy.
    void load_of_a_broken_file_seeds_nothing() {
        TestEnvironment te;
        write_bytes(te.paths->tool_packs_path, "{packs");
        const LoadedToolPacks loaded = load_tool_packs(JsonStore(te.paths->tool_packs_path));
        QVERIFY(!loaded.seeded);
        QVERIFY(tool_packs(loaded.data).empty());
        QVERIFY(!QFileInfo::exists(te.paths->tool_packs_path));
        // The set-aside copy lies in the same folder and is named after the original, with a part
        // between "unreadable-" and ".json" that the test does not know in advance. The wildcard
        // covers it, and exactly one match is required.
        const QFileInfo original(te.paths->tool_packs_path);
        const QStringList aside = original.dir().entryList(
            {original.completeBaseName() + u".unreadable-*.json"_s}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(read_bytes(original.dir().filePath(aside.first())), QByteArray("{packs"));
    }

    // Compares whole files byte for byte, which fixes the two-space indent, the key order, the
    // unescaped "á" and the absence of a final line break.
    void save_stamps_the_running_version() {
        TestEnvironment te;
        const JsonStore store(te.paths->tool_packs_path);
        Json data = Json{{"packs", {named("Saját")}}, {"version", "1.0"}};
        save_tool_packs(store, data);
        // The version is replaced where it stands, so it stays behind "packs" as in the input.
        QCOMPARE(read_bytes(store.path()),
                 QByteArray("{\n  \"packs\": [\n    {\n      \"name\": \"Saját\",\n"
                            "      \"tools\": []\n    }\n  ],\n  \"version\": \"4.3.5\"\n}"));
        // A root that is not an object is replaced by a fresh document, in which the version comes
        // first and the pack list is empty.
        Json broken = Json("x");
        save_tool_packs(store, broken);
        QCOMPARE(read_bytes(store.path()),
                 QByteArray("{\n  \"version\": \"4.3.5\",\n  \"packs\": []\n}"));
    }

    // A wanted name is trimmed, a blank one becomes "Új pack", and a name already taken gets the
    // lowest free number from 2 upwards. Taken is judged without regard to case: with "IoT" and
    // "iot (2)" present, "IOT" becomes "IOT (3)" and keeps the wanted spelling. The ignore column
    // is the index of the pack being renamed, or -1 for none.
    void unique_names_data() {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<int>("ignore");
        QTest::addColumn<QString>("name");
        QTest::newRow("free") << QStringList{u"Alap"_s} << u" VPN "_s << -1 << u"VPN"_s;
        QTest::newRow("empty gives Új pack") << QStringList() << u"  "_s << -1 << u"Új pack"_s;
        QTest::newRow("second Új pack")
            << QStringList{u"Új pack"_s} << QString() << -1 << u"Új pack (2)"_s;
        QTest::newRow("alap while Alap exists")
            << QStringList{u"Alap"_s} << u"alap"_s << -1 << u"alap (2)"_s;
        QTest::newRow("next free number, any case")
            << QStringList{u"IoT"_s, u"iot (2)"_s} << u"IOT"_s << -1 << u"IOT (3)"_s;
        // Index 1 is the pack's own entry. Without leaving it out, saving an unchanged name would
        // turn "VPN" into "VPN (2)".
        QTest::newRow("its own name is free")
            << QStringList{u"Alap"_s, u"VPN"_s} << u"VPN"_s << 1 << u"VPN"_s;
        QTest::newRow("rename to another pack's name")
            << QStringList{u"Alap"_s, u"VPN"_s} << u"ALAP"_s << 1 << u"ALAP (2)"_s;
    }
    void unique_names() {
        QFETCH(QStringList, existing);
        QFETCH(QString, wanted);
        QFETCH(int, ignore);
        QFETCH(QString, name);
        std::vector<Json> packs;
        for (const QString& existing_name : existing) {
            // The converted string lives until the end of this statement, and by then named has
            // copied its characters into the JSON value.
            packs.push_back(named(ss(existing_name).c_str()));
        }
        // The column is an int so that -1 can stand for no ignored pack. It has to become an empty
        // optional here, because converting -1 to size_t would give a huge index.
        QCOMPARE(unique_pack_name(packs, wanted,
                                  ignore < 0 ? std::nullopt : std::optional<size_t>(ignore)),
                 name);
    }

    // Follows one editor through showing, switching and renaming. The string between the two packs
    // is dropped on construction, so the pack "VPN" has index 1 and not 2.
    void editor_shows_and_writes_back() {
        const Json data = packs_data(Json::array(
            {named("Alap", {"putty", "ismeretlen", "putty"}), "szemét", named("VPN", {"nmap"})}));
        ToolPackEditor editor(data, CATALOG);
        QCOMPARE(editor.checklist(),
                 (std::vector<PackChecklistRow>{{u"putty"_s, u"PuTTY  [putty]  · Távoli elérés"_s},
                                                {u"nmap"_s, u"Nmap  [nmap]"_s},
                                                {u"wireshark"_s, u"Wireshark  [wireshark]"_s}}));
        QCOMPARE(editor.pack_names(), (QStringList{u"Alap"_s, u"VPN"_s}));
        // Making the editor shows no pack. Until show_pack is called there is nothing to write
        // back.
        QVERIFY(!editor.shown());

        editor.show_pack(0);
        QCOMPARE(editor.name_field(), u"Alap"_s);
        QCOMPARE(checked_ids(editor), QStringList{u"putty"_s});
        // Switching away writes back even without an edit: the unknown id and the twin go.
        editor.show_pack(1);
        QCOMPARE(editor.name_field(), u"VPN"_s);
        QCOMPARE(qs(editor.packs()[0].dump()), uR"({"name":"Alap","tools":["putty"]})"_s);

        // Renaming onto another pack's name gets a number.
        editor.set_name_field(u" alap "_s);
        editor.set_checked(2, true);
        // Showing -1 clears the fields but still writes the pack shown before. That is why the new
        // name and the tick on wireshark, row 2, are found in packs()[1] afterwards.
        editor.show_pack(-1);
        QCOMPARE(editor.name_field(), QString());
        QVERIFY(checked_ids(editor).isEmpty());
        // The raw string needs its own delimiter because the text contains a closing bracket
        // followed by a quote, which would end a plain raw string early.
        QCOMPARE(qs(editor.packs()[1].dump()),
                 uR"j({"name":"alap (2)","tools":["nmap","wireshark"]})j"_s);
    }

    // Runs the editor through adding, deleting and saving. Indexes shift with each deletion, so
    // later calls use the positions left by the earlier ones.
    void editor_adds_deletes_and_saves_a_copy() {
        const Json data =
            packs_data(Json::array({named("Első"), named("Alap"), named("Harmadik")}));
        ToolPackEditor editor(data, CATALOG);
        editor.show_pack(0);
        editor.set_checked(1, true);
        const int added = editor.add_pack(QString());
        QCOMPARE(added, 3);
        QCOMPARE(editor.pack_names().last(), u"Új pack"_s);
        // The name is trimmed and compared without regard to case with the "Új pack" added just
        // before, so it gets the number 2.
        const int second = editor.add_pack(u" új PACK "_s);
        QCOMPARE(editor.pack_names()[second], u"új PACK (2)"_s);
        // Switching to the new pack is what writes the nmap tick into "Első". The next line reads
        // that result from pack 0.
        editor.show_pack(added);
        QCOMPARE(qs(editor.packs()[0].dump()), uR"({"name":"Első","tools":["nmap"]})"_s);

        // The three values are, in order, whether the deletion was refused, the name of the
        // deleted pack and the row to select next. A refusal carries no name and no row, and all
        // five packs stay.
        QCOMPARE(editor.delete_pack(1), (ToolPackEditor::Deletion{true, QString(), -1}));
        QCOMPARE(editor.pack_names().size(), 5);
        // An index past the end is neither an error nor a refusal: it returns a default result and
        // changes nothing.
        QCOMPARE(editor.delete_pack(9), ToolPackEditor::Deletion{});
        // The shown pack goes without being written back; the one before it is selected.
        editor.set_name_field(u"Átnevezve"_s);
        // The result carries the stored name "Új pack", not the "Átnevezve" typed into the field,
        // because the edit is dropped. Index 3 is removed, so row 2 is next.
        QCOMPARE(editor.delete_pack(added), (ToolPackEditor::Deletion{false, u"Új pack"_s, 2}));
        QVERIFY(!editor.shown());
        // There is no row before the first one, so the next row is 0, the pack that moves up into
        // the gap.
        QCOMPARE(editor.delete_pack(0), (ToolPackEditor::Deletion{false, u"Első"_s, 0}));
        QCOMPARE(editor.pack_names(), (QStringList{u"Alap"_s, u"Harmadik"_s, u"új PACK (2)"_s}));

        editor.show_pack(1);
        editor.set_checked(0, true);
        // Saving also writes back the pack still being shown. Without that the tick on putty, made
        // just before, would be missing from "Harmadik".
        const Json saved = editor.save();
        QCOMPARE(qs(saved.dump()), uR"([{"name":"Alap","tools":[]},)"
                                   uR"({"name":"Harmadik","tools":["putty"]},)"
                                   uR"j({"name":"új PACK (2)","tools":[]}])j"_s);
        // The data the editor was made from is untouched ("Bezár" discards).
        QCOMPARE(tool_pack_combo_items(data),
                 (QStringList{u"Minden"_s, u"Első"_s, u"Alap"_s, u"Harmadik"_s}));
    }

    // The protected name is compared trimmed and without regard to case, unlike the case-sensitive
    // lookup by name. The whole name has to match, so "Alapok" may be deleted.
    void editor_refuses_any_case_of_alap() {
        ToolPackEditor editor(packs_data(Json::array({named(" ALAP ")})), CATALOG);
        QVERIFY(editor.delete_pack(0).refused);
        QCOMPARE(PACK_DELETE_REFUSED, u"Az \"Alap\" pack nem törölhető."_s);
        QVERIFY(!is_undeletable_pack_name(u"Alapok"_s));
    }

    // Arguments are the number of rows and, optionally, the wanted row. An empty list gives -1, no
    // wish gives the first row, and a row past the end is pulled back to the last one, so 7 in a
    // list of 3 gives 2.
    void pack_list_rows_after_refill() {
        QCOMPARE(pack_list_row_after_refill(0), -1);
        QCOMPARE(pack_list_row_after_refill(0, 3), -1);
        QCOMPARE(pack_list_row_after_refill(3), 0);
        QCOMPARE(pack_list_row_after_refill(3, 7), 2);
        QCOMPARE(pack_list_row_after_refill(3, 1), 1);
    }

    void required_tools_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QStringList>("tools");
        // An unknown preset gets the same tools as "Egyéni".
        QTest::newRow("unknown name") << u"Valami más"_s << QStringList{u"putty"_s, u"winscp"_s};
        for (const auto& [preset, tools] : PRESET_NEEDS) {
            QTest::newRow(qPrintable(preset)) << preset << tools;
        }
    }
    void required_tools() {
        QFETCH(QString, preset);
        QFETCH(QStringList, tools);
        // Without an "Alap" pack the result is just the preset's own tools, so the table is
        // checked here in its pure form.
        QCOMPARE(required_tools_for_preset(packs_data(Json::array()), preset), tools);
        // After the "Alap" pack's ids; an id already there keeps its place.
        const Json base = packs_data(
            Json::array({named("ALAP", {"snort"}), named(" Alap ", {"nmap", " putty ", ""})}));
        // Builds the expected list by the same rule: base first, then the preset's tools that are
        // not there yet. For "Egyéni" this is nmap, putty, winscp, because putty keeps its earlier
        // place.
        QStringList expected{u"nmap"_s, u"putty"_s};
        for (const QString& tool : tools) {
            if (!expected.contains(tool)) {
                expected << tool;
            }
        }
        QCOMPARE(required_tools_for_preset(base, preset), expected);
    }

    // Fails when a preset is added to PRESET_ORDER without a row in the table above, and names it
    // in the message. Such a preset would otherwise go untested.
    void every_preset_is_in_the_required_tools_table() {
        for (const QString& preset : PRESET_ORDER) {
            QVERIFY2(std::any_of(PRESET_NEEDS.begin(), PRESET_NEEDS.end(),
                                 [&preset](const auto& row) { return row.first == preset; }),
                     qPrintable(preset));
        }
    }

    void missing_tools_panel() {
        const Json data = packs_data(
            Json::array({named("Alap", {"putty", "nmap"}), named("VPN", {"vncviewer", "putty"})}));
        // The pack name is trimmed for the heading. vncviewer is not in the catalog, so its id
        // stands in for its name. PuTTY appears in both sections because each is worked out on its
        // own, and nmap, which the preset takes over from "Alap", is left out because it resolves.
        QCOMPARE(
            missing_tools_panel_text(
                panel_input(u" VPN "_s, u"Router menedzsment (SSH/Web)"_s, data, {u"nmap"_s})),
            u"Hiányzó toolok – gyors lista\n\n"
            u"Tool Pack: VPN\n"
            u"• vncviewer  [vncviewer]  -> /app/tools/vncviewer\n"
            u"• PuTTY  [putty]  -> /app/tools/putty\n\n"
            u"Preset: Router menedzsment (SSH/Web)\n"
            u"• PuTTY  [putty]  -> /app/tools/putty\n\n"
            u"Tipp: Eszközkönyvtár → Tool ellenőrzés = auto-detektálás + státusz frissítés."_s);
    }

    // The preset in these rows adds no tools and the data has no "Alap" pack, so its section
    // always shows the check mark. What varies is the pack section, which is left out for "Minden"
    // and for a blank name.
    void missing_tools_panel_all_present_data() {
        QTest::addColumn<QString>("pack");
        QTest::addColumn<QString>("expected");
        const QString preset_part =
            u"Preset: Windows mini gép (RDP/SMB)\n✓ A presethez javasolt toolok elérhetők\n\n"
            u"Tipp: Eszközkönyvtár → Tool ellenőrzés = auto-detektálás + státusz frissítés."_s;
        const QString head = u"Hiányzó toolok – gyors lista\n\n"_s;
        QTest::newRow("Minden: no pack section") << u"Minden"_s << head + preset_part;
        QTest::newRow("empty: no pack section") << u" "_s << head + preset_part;
        QTest::newRow("a pack whose tools are there")
            << u"IoT"_s
            << head + u"Tool Pack: IoT\n✓ Minden tool elérhető ebben a packban\n\n"_s + preset_part;
        // A name without a pack still gets its section. It has no tools, so none can be missing
        // and the text equals that of a complete pack.
        QTest::newRow("a name without a pack")
            << u"Régi"_s
            << head + u"Tool Pack: Régi\n✓ Minden tool elérhető ebben a packban\n\n"_s +
                   preset_part;
    }
    void missing_tools_panel_all_present() {
        QFETCH(QString, pack);
        QFETCH(QString, expected);
        const Json data = packs_data(Json::array({named("IoT", {"putty"})}));
        QCOMPARE(missing_tools_panel_text(
                     panel_input(pack, u"Windows mini gép (RDP/SMB)"_s, data, {u"putty"_s})),
                 expected);
    }
};

// The model code needs no widgets, so the test runs on a QCoreApplication. The moc file is
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestToolPacks)
#include "test_tool_packs.moc"
