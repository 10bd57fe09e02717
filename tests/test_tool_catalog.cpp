#include "fakes/json_case.h"
#include "fakes/test_environment.h"
#include "model/diagnostic_payload.h"
#include "model/tool_catalog.h"
#include "model/tool_matrix.h"

#include <QTest>

using namespace korvane;
using korvane::testing::JsonCase;
using korvane::testing::read_bytes;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(korvane::ToolDef)

namespace {

const QString FIXTURES = QStringLiteral(KORVANE_FIXTURES_DIR "/");
const QString SHIPPED_CATALOG = FIXTURES + u"../../data/app/tool_catalog.json"_s;

Json shipped_tools() {
    return json_array(parse_document(read_bytes(SHIPPED_CATALOG).toStdString()), "tools");
}

// Every text, also inside lists, with a space on either side.
Json padded(const Json& value) {
    if (value.is_string()) {
        // Appended piece by piece: mingw's GCC 12 warns of an overflow in `" " + text + " "`.
        std::string text(1, ' ');
        text.append(value.get_ref<const std::string&>()).push_back(' ');
        return text;
    }
    Json copy = value;
    if (value.is_structured()) {
        for (auto& item : copy) {
            item = padded(item);
        }
    }
    return copy;
}

// Every value but the id a number.
Json mistyped(const Json& tools) {
    Json entries = Json::array();
    for (const Json& entry : tools) {
        Json changed = Json::object();
        for (const auto& [key, value] : entry.items()) {
            changed[key] = key == "id" ? value : Json(7);
        }
        entries.push_back(changed);
    }
    return entries;
}

// Odd-length ids resolve, so both path columns are written.
ToolLocator locator() {
    return {[](const QString& id) -> std::optional<QString> {
                if (id.size() % 2 == 0) {
                    return std::nullopt;
                }
                return u"C:\\Korvane\\tools\\%1\\%1.exe"_s.arg(id);
            },
            [](const QString& id) -> QString {
                return u"C:\\Korvane\\tools\\"_s + id;
            }};
}

// What the program writes from the definitions: the diagnostic payload's tool rows and the
// tool status export.
Json written_documents(const std::vector<ToolDef>& defs) {
    ToolValidation missing;
    missing.state = u"missing"_s;
    missing.message = u"Nincs beállítva / nem található"_s;
    std::vector<ToolStatusRow> rows;
    for (const ToolDef& def : defs) {
        if (!def.id.isEmpty()) {
            rows.push_back(tool_status_row(def, missing, u"unknown"_s, QString(),
                                           u"C:/Korvane/tools/"_s + def.id));
        }
    }
    return Json{{"diagnostic_tools", diag_tool_rows(defs, locator())},
                {"tool_status",
                 tool_status_export(rows, u"Tool státusz mátrix"_s, u"2024-05-06 07:08:09"_s)}};
}

} // namespace

class TestToolCatalog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entries_are_read_tolerantly_data() {
        QTest::addColumn<JsonCase>("entry");
        QTest::addColumn<ToolDef>("expected");

        QTest::newRow("empty map: every default") << JsonCase{Json::object()} << ToolDef{};
        QTest::newRow("not a map") << JsonCase{Json::array({"putty"})} << ToolDef{.is_map = false};
        QTest::newRow("every key") << JsonCase{Json{{"id", "putty"},
                                                    {"name", "PuTTY"},
                                                    {"label", "SSH"},
                                                    {"category", "Távoli elérés"},
                                                    {"level", "advanced"},
                                                    {"exe_name", "putty.exe"},
                                                    {"homepage", "https://h.example/"},
                                                    {"download_page", "https://d.example/"},
                                                    {"package_hint", "MSI"},
                                                    {"install_hint", "Másold."},
                                                    {"notes", "N"},
                                                    {"description", "D"},
                                                    {"purpose", Json::array({"P"})},
                                                    {"capabilities", "C"},
                                                    {"typical_use", Json::array({"T1", "T2"})},
                                                    {"lab_workflow", "L"},
                                                    {"prerequisites", "R"},
                                                    {"safety_notes", Json::array({"S"})},
                                                    {"expect_keywords", Json::array({"PuTTY"})}}}
                                   << ToolDef{.id = u"putty"_s,
                                              .name = u"PuTTY"_s,
                                              .label = u"SSH"_s,
                                              .category = u"Távoli elérés"_s,
                                              .level = u"advanced"_s,
                                              .exe_name = u"putty.exe"_s,
                                              .homepage = u"https://h.example/"_s,
                                              .download_page = u"https://d.example/"_s,
                                              .package_hint = u"MSI"_s,
                                              .install_hint = u"Másold."_s,
                                              .notes = u"N"_s,
                                              .description = u"D"_s,
                                              .purpose = QStringList{u"P"_s},
                                              .capabilities = u"C"_s,
                                              .typical_use = QStringList{u"T1"_s, u"T2"_s},
                                              .lab_workflow = u"L"_s,
                                              .prerequisites = u"R"_s,
                                              .safety_notes = QStringList{u"S"_s},
                                              .expect_keywords = {u"PuTTY"_s}};
        QTest::newRow("shown texts stay as they stand, the rest is trimmed")
            << JsonCase{Json{{"id", " putty "},
                             {"name", " PuTTY "},
                             {"label", " SSH "},
                             {"category", " VPN "},
                             {"level", " advanced "},
                             {"exe_name", " putty.exe "},
                             {"homepage", " https://h/ "},
                             {"download_page", " https://d/ "},
                             {"package_hint", " MSI "},
                             {"install_hint", " Másold. "},
                             {"description", " D "},
                             {"purpose", Json::array({" P "})}}}
            << ToolDef{.id = u"putty"_s,
                       .name = u"PuTTY"_s,
                       .label = u"SSH"_s,
                       .category = u" VPN "_s,
                       .level = u" advanced "_s,
                       .exe_name = u" putty.exe "_s,
                       .homepage = u" https://h/ "_s,
                       .download_page = u"https://d/"_s,
                       .package_hint = u"MSI"_s,
                       .install_hint = u"Másold."_s,
                       .description = u"D"_s,
                       .purpose = QStringList{u"P"_s}};
        QTest::newRow("wrong types count as missing")
            << JsonCase{Json{{"id", 5},
                             {"name", nullptr},
                             {"label", Json::array()},
                             {"category", Json::object()},
                             {"level", 1},
                             {"exe_name", true},
                             {"homepage", 2},
                             {"download_page", Json::array({"https://d/"})},
                             {"package_hint", 3},
                             {"install_hint", nullptr},
                             {"description", 5},
                             {"purpose", Json{{"a", "b"}}},
                             {"expect_keywords", "PuTTY"}}}
            << ToolDef{};
        QTest::newRow("blank texts are present, not missing")
            << JsonCase{Json{{"name", " "}, {"category", ""}, {"exe_name", " "}}}
            << ToolDef{.name = QString(), .category = QString(), .exe_name = u" "_s};
        QTest::newRow("lists keep their non-blank texts")
            << JsonCase{Json{{"typical_use", Json::array({" a ", "", 3, "  ", "b"})},
                             {"safety_notes", Json::array()},
                             {"expect_keywords", Json::array({" K ", nullptr})}}}
            << ToolDef{.typical_use = QStringList{u"a"_s, u"b"_s},
                       .safety_notes = QStringList{},
                       .expect_keywords = {u"K"_s}};
        QTest::newRow("unknown keys are left out")
            << JsonCase{Json{{"id", "x"}, {"version", "1.0"}, {"nested", Json{{"id", "y"}}}}}
            << ToolDef{.id = u"x"_s};
    }
    void entries_are_read_tolerantly() {
        QFETCH(JsonCase, entry);
        QFETCH(ToolDef, expected);
        QCOMPARE(tool_def_from_json(entry.value), expected);
    }

    void lists_are_read_entry_by_entry() {
        const Json tools = Json::array({Json{{"id", "a"}}, 7, Json{{"id", "b"}}});
        const std::vector<ToolDef> expected{ToolDef{.id = u"a"_s}, ToolDef{.is_map = false},
                                            ToolDef{.id = u"b"_s}};
        QVERIFY(tool_defs_from_json(tools) == expected);
        QVERIFY(catalog_tool_defs(Json{{"tools", tools}}) == expected);
        QVERIFY(tool_defs_from_json(Json::object()).empty());
        QVERIFY(catalog_tool_defs(Json{{"tools", "a"}}).empty());
        QVERIFY(catalog_tool_defs(tools).empty());
    }

    // The shipped catalog's values reach the diagnostic payload as the catalog has them.
    void shipped_entries_are_written_back_as_read() {
        const Json tools = shipped_tools();
        const Json rows = diag_tool_rows(tool_defs_from_json(tools), locator());
        QCOMPARE(rows.size(), tools.size());
        for (size_t index = 0; index < tools.size(); ++index) {
            for (const char* key : {"id", "name", "category", "level", "exe_name"}) {
                QCOMPARE(qs(rows[index].at(key).get<std::string>()),
                         qs(tools[index].at(key).get<std::string>()));
            }
        }
    }

    // The fixtures hold the documents as the program wrote them when it read the entries as JSON
    // maps: the definitions must not change a byte of any written file.
    void written_documents_keep_every_byte_data() {
        QTest::addColumn<JsonCase>("tools");
        QTest::addColumn<QString>("fixture");
        const Json tools = shipped_tools();
        QTest::newRow("shipped") << JsonCase{tools} << u"tool_catalog_shipped_outputs.json"_s;
        QTest::newRow("padded") << JsonCase{padded(tools)} << u"tool_catalog_padded_outputs.json"_s;
        QTest::newRow("mistyped") << JsonCase{mistyped(tools)}
                                  << u"tool_catalog_mistyped_outputs.json"_s;
    }
    void written_documents_keep_every_byte() {
        QFETCH(JsonCase, tools);
        QFETCH(QString, fixture);
        const std::string written =
            dump_document(written_documents(tool_defs_from_json(tools.value)));
        // The fixture file ends with a line break; the documents do not.
        QCOMPARE(QString::fromStdString(written + '\n'),
                 QString::fromUtf8(read_bytes(FIXTURES + fixture)));
    }
};

QTEST_GUILESS_MAIN(TestToolCatalog)
#include "test_tool_catalog.moc"
