#include "base/error.h"
#include "fakes/test_environment.h"
#include "model/lab_preflight.h"
#include "model/lab_profiles.h"
#include "services/lab_profile_files.h"

#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::read_bytes;
using korvane::testing::write_bytes;

namespace {

const QString NOW = u"2024-05-06 07:08:09"_s;
const QString EARLIER = u"2024-01-02 03:04:05"_s;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

Json parsed(const char* json) {
    return parse_document(json);
}

QStringList keys_of(const Json& object) {
    QStringList keys;
    for (const auto& [key, value] : object.items()) {
        keys << qs(key);
    }
    return keys;
}

ProfileSnapshot esp32_snapshot() {
    return ProfileSnapshot{
        u"Ethernet 2"_s, u"ESP32 (web)"_s, u"10.66.66.50"_s, 80, u"10.66.66.120"_s, u"Web"_s, true};
}

// One line per step, so a wrong plan shows what it did.
QString described(const ProfileActivationStep& step) {
    const auto asked = [](const std::optional<QString>& question) {
        return question ? u" (asks)"_s : QString();
    };
    if (const auto* mode = std::get_if<SwitchSafeLabMode>(&step)) {
        return u"safe lab "_s + (mode->enabled ? u"on"_s : u"off"_s);
    }
    if (const auto* adapter = std::get_if<SelectAdapter>(&step)) {
        return u"adapter "_s + adapter->alias;
    }
    if (const auto* preset = std::get_if<SelectPreset>(&step)) {
        return u"preset "_s + preset->name;
    }
    if (const auto* target = std::get_if<StorePresetTarget>(&step)) {
        return u"preset target %1 = %2:%3"_s.arg(target->preset, target->target.ip,
                                                 QString::number(target->target.port)) +
               asked(target->question);
    }
    if (const auto* session = std::get_if<SetSessionTarget>(&step)) {
        return u"session target = "_s + session->ip + asked(session->question);
    }
    return u"tool pack "_s + std::get<SelectToolPack>(step).name;
}

QStringList described(const std::vector<ProfileActivationStep>& steps) {
    QStringList lines;
    for (const ProfileActivationStep& step : steps) {
        lines << described(step);
    }
    return lines;
}

} // namespace

class TestLabProfiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void snapshot_of_the_current_environment() {
        const Json targets = parsed(R"j({"ESP32 (web)": {"ip": " 10.66.66.50 ", "port": 80}})j");
        ProfileSnapshotSource source;
        source.adapter_alias = u"Ethernet 2"_s;
        source.preset_text = u" ESP32 (web) "_s;
        source.session_target = u"10.66.66.120"_s;
        source.tool_pack_text = u"Web"_s;
        source.safe_lab_mode = true;
        QCOMPARE(current_profile_snapshot(source, targets), esp32_snapshot());

        source.safe_lab_mode = false;
        QVERIFY(!current_profile_snapshot(source, targets).safe_lab_mode);
    }

    void snapshot_without_the_combos_names_the_custom_preset_and_every_tool() {
        const Json targets = parsed(R"({"Egyéni": {"ip": "10.0.0.9", "port": null}})");
        const ProfileSnapshot snapshot = current_profile_snapshot(ProfileSnapshotSource{}, targets);
        QCOMPARE(snapshot, (ProfileSnapshot{QString(), u"Egyéni"_s, u"10.0.0.9"_s, 0, QString(),
                                            u"Minden"_s, false}));
    }

    void snapshot_keys_in_the_stored_order_and_read_back() {
        const Json json = profile_snapshot_to_json(esp32_snapshot());
        QCOMPARE(keys_of(json), (QStringList{u"adapter_alias"_s, u"preset"_s, u"preset_target_ip"_s,
                                             u"preset_target_port"_s, u"session_target_ip"_s,
                                             u"tool_pack"_s, u"safe_lab_mode"_s}));
        QCOMPARE(profile_snapshot_from_json(json), esp32_snapshot());
        QCOMPARE(profile_snapshot_from_json(
                     parsed(R"({"preset": 5, "preset_target_port": "22", "safe_lab_mode": 1})")),
                 (ProfileSnapshot{QString(), QString(), QString(), 0, QString(), QString(), true}));
    }

    void first_save_into_an_empty_file() {
        Json document = Json::object();
        store_profile(document, u"ESP32 lab"_s, u"műhely"_s, esp32_snapshot(), NOW);
        prepare_profiles_document(document, true);
        QCOMPARE(keys_of(document),
                 (QStringList{u"profiles"_s, u"version"_s, u"safe_lab_mode_default"_s}));
        QCOMPARE(qs(document["version"].get<std::string>()), u"4.3.5"_s);
        QVERIFY(document["safe_lab_mode_default"] == true);
        const Json& profile = document["profiles"].at(0);
        QCOMPARE(keys_of(profile), (QStringList{u"name"_s, u"desc"_s, u"created_at"_s,
                                                u"updated_at"_s, u"snapshot"_s}));
        QCOMPARE(lab_profile_from_json(profile),
                 (LabProfile{u"ESP32 lab"_s, u"műhely"_s, NOW, NOW, esp32_snapshot()}));
    }

    void a_document_that_is_not_a_map_is_replaced_before_use() {
        Json document = Json::array();
        QVERIFY(profiles_list(document).empty());
        QVERIFY(document == parsed(R"({"version": "4.3.5", "profiles": []})"));

        Json broken = parsed(R"({"profiles": {"a": 1}, "other": true})");
        profiles_list(broken).push_back(Json::object());
        QVERIFY(broken == parsed(R"({"profiles": [{}], "other": true})"));
    }

    void saving_over_an_existing_profile_keeps_its_creation_and_imported_keys() {
        Json document = parsed(R"({"profiles": [
            "not a profile",
            {"name": " Pi ", "desc": "old", "created_at": "2024-01-02 03:04:05",
             "updated_at": "2024-01-02 03:04:05", "origin": "other pc",
             "snapshot": {"preset": "Raspberry"}}
        ]})");
        store_profile(document, u"Pi"_s, u"new"_s, esp32_snapshot(), NOW);
        const Json& profiles = document["profiles"];
        QCOMPARE(profiles.size(), std::size_t(2));
        const Json& profile = profiles.at(1);
        QCOMPARE(keys_of(profile), (QStringList{u"name"_s, u"desc"_s, u"created_at"_s,
                                                u"updated_at"_s, u"origin"_s, u"snapshot"_s}));
        QCOMPARE(json_text(profile, "name"), u" Pi "_s);
        QCOMPARE(json_text(profile, "desc"), u"new"_s);
        QCOMPARE(json_text(profile, "created_at"), EARLIER);
        QCOMPARE(json_text(profile, "updated_at"), NOW);
        QCOMPARE(json_text(profile, "origin"), u"other pc"_s);
        QVERIFY(profile["snapshot"] == profile_snapshot_to_json(esp32_snapshot()));
    }

    void profile_by_name_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("desc"); // of the profile found; "-" for none
        QTest::newRow("exact") << u"Pi"_s << u"first"_s;
        QTest::newRow("trimmed both sides") << u"  ESP32 "_s << u"padded"_s;
        QTest::newRow("first of twins") << u"Pi"_s << u"first"_s;
        QTest::newRow("case matters") << u"pi"_s << u"-"_s;
        QTest::newRow("blank matches no nameless record") << u" "_s << u"-"_s;
        QTest::newRow("em dash in the name") << u"Pi — teszt"_s << u"dash"_s;
    }

    void profile_by_name() {
        QFETCH(QString, name);
        QFETCH(QString, desc);
        const Json document = parsed(R"({"profiles": [
            ["Pi"], {"name": "", "desc": "nameless"}, {"name": "Pi", "desc": "first"},
            {"name": " ESP32", "desc": "padded"}, {"name": "Pi", "desc": "second"},
            {"name": "Pi — teszt", "desc": "dash"}
        ]})");
        const Json* found = korvane::profile_by_name(document, name);
        QCOMPARE(found ? json_text(*found, "desc") : u"-"_s, desc);
    }

    void delete_removes_every_profile_of_the_name() {
        Json document = parsed(R"({"profiles": [
            {"name": "Pi"}, 7, {"name": " Pi "}, {"name": "ESP32"}
        ]})");
        QCOMPARE(delete_profiles(document, u"Pi"_s), 2);
        QVERIFY(document["profiles"] == parsed(R"([7, {"name": "ESP32"}])"));
        QCOMPARE(delete_profiles(document, u"Pi"_s), 0);
    }

    void the_list_sorts_by_name_and_shows_the_description() {
        const Json document = parsed(R"({"profiles": [
            {"name": "pi", "desc": "  "}, {"name": "  "}, "x", {"name": 5},
            {"name": "ESP32 — teszt", "desc": " műhely "}, {"name": "Apu", "desc": "router"},
            {"name": "Pi", "desc": "second twin"}
        ]})");
        const std::vector<ProfileListItem> items = profile_list_items(document);
        QCOMPARE(items, (std::vector<ProfileListItem>{
                            {u"Apu"_s, u"Apu — router"_s},
                            {u"ESP32 — teszt"_s, u"ESP32 — teszt — műhely"_s},
                            {u"pi"_s, u"pi"_s},
                            {u"Pi"_s, u"Pi — second twin"_s},
                        }));
    }

    void selected_profile_name_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::newRow("data with an em dash stays whole")
            << u"ESP32 — teszt"_s << u"ESP32 — teszt — műhely"_s << u"ESP32 — teszt"_s;
        QTest::newRow("data trimmed") << u" Pi "_s << u"Pi — x"_s << u"Pi"_s;
        QTest::newRow("no data: label cut at the first dash")
            << QString() << u"Pi — lab — 2"_s << u"Pi"_s;
        QTest::newRow("no data, no description") << QString() << u" Pi "_s << u"Pi"_s;
        QTest::newRow("a dash without blanks is part of the name")
            << QString() << u"A—B"_s << u"A—B"_s;
        QTest::newRow("nothing") << QString() << QString() << QString();
    }

    void selected_profile_name() {
        QFETCH(QString, data);
        QFETCH(QString, label);
        QFETCH(QString, name);
        QCOMPARE(korvane::selected_profile_name(data, label), name);
    }

    void a_name_with_an_em_dash_is_found_through_the_list() {
        Json document = Json::object();
        store_profile(document, u"ESP32 — teszt"_s, u"műhely"_s, esp32_snapshot(), NOW);
        const ProfileListItem item = profile_list_items(document).at(0);
        const QString name = korvane::selected_profile_name(item.name, item.label);
        const Json* profile = korvane::profile_by_name(document, name);
        QVERIFY(profile);
        QVERIFY(profile_has_snapshot(*profile));
        QCOMPARE(delete_profiles(document, name), 1);
    }

    void preview_of_a_profile() {
        Json document = Json::object();
        store_profile(document, u"ESP32 lab"_s, u"műhely"_s, esp32_snapshot(), NOW);
        QCOMPARE(profile_preview(korvane::profile_by_name(document, u"ESP32 lab"_s)),
                 u"Név: ESP32 lab\nLeírás: műhely\n\nMentett környezet:\n"
                 "• Adapter alias: Ethernet 2\n• Preset: ESP32 (web)\n"
                 "• Preset cél: 10.66.66.50:80\n• Session cél: 10.66.66.120\n"
                 "• Tool Pack: Web\n• Safe Lab: igen"_s);
    }

    void preview_of_a_damaged_profile_and_of_none() {
        const Json damaged = parsed(R"({"name": "Régi", "snapshot": "x"})");
        QCOMPARE(profile_preview(&damaged),
                 u"Név: Régi\nLeírás: \n\nMentett környezet:\n• Adapter alias: \n• Preset: \n"
                 "• Preset cél: \n• Session cél: \n• Tool Pack: \n• Safe Lab: nem"_s);
        QVERIFY(!profile_has_snapshot(damaged));
        QVERIFY(!lab_profile_from_json(damaged)->snapshot);
        QCOMPARE(profile_preview(nullptr), u"Nincs kiválasztott profil."_s);
    }

    void export_file_name_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << u"ESP32 lab"_s << u"ESP32 lab.json"_s;
        QTest::newRow("em dash and accents kept") << u"Pi — műhely"_s << u"Pi — műhely.json"_s;
        QTest::newRow("reserved characters")
            << u"a\\b/c:d*e?f\"g<h>i|j"_s << u"a_b_c_d_e_f_g_h_i_j.json"_s;
        QTest::newRow("control characters") << u"a\tb\x01"_s << u"a_b_.json"_s;
        QTest::newRow("trailing dots and blanks") << u"lab. . "_s << u"lab.json"_s;
        QTest::newRow("nothing left") << u"..."_s << u"profil.json"_s;
        QTest::newRow("device name") << u"NUL"_s << u"_NUL.json"_s;
        QTest::newRow("device name, any case") << u"com1"_s << u"_com1.json"_s;
        QTest::newRow("device name before a dot") << u"Lpt9.backup"_s << u"_Lpt9.backup.json"_s;
        QTest::newRow("device name before blanks") << u"aux .x"_s << u"_aux .x.json"_s;
        QTest::newRow("device name made by the mend") << u"con."_s << u"_con.json"_s;
        QTest::newRow("COM10 is no device") << u"COM10"_s << u"COM10.json"_s;
        QTest::newRow("COM0 is no device") << u"COM0"_s << u"COM0.json"_s;
        QTest::newRow("device name later is fine") << u"lab.nul"_s << u"lab.nul.json"_s;
        QTest::newRow("longer word") << u"CONSOLE"_s << u"CONSOLE.json"_s;
    }

    void export_file_name() {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(profile_export_file_name(name), file);
    }

    void invalid_import_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a list") << QByteArray(R"([{"name": "Pi"}])");
        QTest::newRow("no name") << QByteArray(R"({"desc": "x"})");
        QTest::newRow("blank name") << QByteArray(R"({"name": "  "})");
        QTest::newRow("name not a text") << QByteArray(R"({"name": 5})");
        QTest::newRow("broken JSON") << QByteArray(R"({"name": "Pi")");
        QTest::newRow("not UTF-8") << QByteArray("{\"name\": \"P\xff\"}");
        QTest::newRow("empty file") << QByteArray();
    }

    void invalid_import() {
        QFETCH(QByteArray, bytes);
        try {
            parse_profile_import(bytes);
            QFAIL("accepted");
        } catch (const Error& error) {
            QCOMPARE(error.message(), u"Érvénytelen profil JSON"_s);
        }
        QCOMPARE(profile_import_error(INVALID_PROFILE_JSON),
                 u"Import hiba: Érvénytelen profil JSON"_s);
    }

    void import_adds_a_new_profile_as_read() {
        Json document = Json::object();
        const Json profile = parsed(R"({"snapshot": {}, "name": " Pi ", "extra": [1]})");
        QCOMPARE(import_profile(document, profile, NOW), u"Pi"_s);
        QVERIFY(document["profiles"] == Json::array({profile}));
    }

    void import_merges_into_the_profile_of_that_name() {
        Json document = parsed(R"({"profiles": [{"name": "Pi", "desc": "old",
            "created_at": "2024-01-02 03:04:05", "updated_at": "2024-01-02 03:04:05",
            "snapshot": {"preset": "Raspberry"}, "mine": true}]})");
        import_profile(document,
                       parsed(R"({"name": "Pi", "desc": "new", "updated_at": "x", "theirs": 1})"),
                       NOW);
        QVERIFY(document["profiles"] == parsed(R"([{"name": "Pi", "desc": "new",
            "created_at": "2024-01-02 03:04:05", "updated_at": "2024-05-06 07:08:09",
            "snapshot": {"preset": "Raspberry"}, "mine": true, "theirs": 1}])"));
    }

    void export_then_import_gives_the_profile_back() {
        QTemporaryDir dir;
        Json document = Json::object();
        store_profile(document, u"ESP32 lab"_s, u"műhely"_s, esp32_snapshot(), NOW);
        document["profiles"][0]["origin"] = "other pc";
        const Json profile = *korvane::profile_by_name(document, u"ESP32 lab"_s);
        const QString path = dir.filePath(profile_export_file_name(u"ESP32 lab"_s));

        export_lab_profile(path, profile);
        QCOMPARE(read_bytes(path), QByteArray::fromStdString(dump_document(profile)));
        QVERIFY(read_bytes(path).contains("\"desc\": \"műhely\""));
        const Json read = read_lab_profile_file(path);
        QVERIFY(read == profile);

        Json fresh = Json::object();
        QCOMPARE(import_profile(fresh, read, NOW), u"ESP32 lab"_s);
        QCOMPARE(profile_list_items(fresh), profile_list_items(document));
    }

    void failed_file_access_is_reported_with_the_file_name() {
        QTemporaryDir dir;
        write_bytes(dir.filePath(u"blocker"_s), "a file, not a folder");
        const QString blocked = dir.filePath(u"blocker/Pi.json"_s);
        try {
            export_lab_profile(blocked, parsed(R"({"name": "Pi"})"));
            QFAIL("the failed export was not reported");
        } catch (const Error& error) {
            QVERIFY2(error.message().contains(blocked), qPrintable(error.message()));
            QCOMPARE(profile_export_error(error.message()), u"Export hiba: "_s + error.message());
        }
        const QString missing = dir.filePath(u"missing.json"_s);
        try {
            read_lab_profile_file(missing);
            QFAIL("a missing file was read");
        } catch (const Error& error) {
            QVERIFY2(error.message().startsWith(u"Nem olvasható: "_s + missing),
                     qPrintable(error.message()));
        }
        write_bytes(missing, "[]");
        QVERIFY_THROWS_EXCEPTION(Error, read_lab_profile_file(missing));
    }

    void activation_plan_data() {
        QTest::addColumn<bool>("mode");
        QTest::addColumn<QByteArray>("snapshot");
        QTest::addColumn<QStringList>("steps");
        const QByteArray full = R"j({"adapter_alias": "Ethernet 2", "preset": "ESP32 (web)",
            "preset_target_ip": " 10.66.66.50 ", "preset_target_port": 80,
            "session_target_ip": " 10.66.66.120 ", "tool_pack": "Web", "safe_lab_mode": true})j";
        QTest::newRow("every step in order, the mode switched first")
            << false << full
            << QStringList{u"safe lab on"_s,
                           u"adapter Ethernet 2"_s,
                           u"preset ESP32 (web)"_s,
                           u"preset target ESP32 (web) = 10.66.66.50:80"_s,
                           u"session target = 10.66.66.120"_s,
                           u"tool pack Web"_s};
        QTest::newRow("the snapshot's mode asks about a public address")
            << false << QByteArray(R"({"session_target_ip": "8.8.8.8", "safe_lab_mode": true})")
            << QStringList{u"safe lab on"_s, u"session target = 8.8.8.8 (asks)"_s};
        QTest::newRow("a profile saved with the mode off still asks while it is on")
            << true << QByteArray(R"({"preset": "Pi", "preset_target_ip": "1.1.1.1",
                  "preset_target_port": 22, "session_target_ip": "8.8.8.8",
                  "safe_lab_mode": false})")
            << QStringList{u"safe lab off"_s, u"preset Pi"_s,
                           u"preset target Pi = 1.1.1.1:22 (asks)"_s,
                           u"session target = 8.8.8.8 (asks)"_s};
        QTest::newRow("mode on, no mode in the snapshot")
            << true << QByteArray(R"({"session_target_ip": "100.64.0.5"})")
            << QStringList{u"session target = 100.64.0.5 (asks)"_s};
        QTest::newRow("mode off on both sides: no question")
            << false << QByteArray(R"({"session_target_ip": "8.8.8.8", "safe_lab_mode": false})")
            << QStringList{u"session target = 8.8.8.8"_s};
        QTest::newRow("private addresses pass unasked")
            << true << QByteArray(R"({"preset": "Pi", "preset_target_ip": "192.168.1.5",
                  "session_target_ip": "10.0.0.5", "safe_lab_mode": true})")
            << QStringList{u"preset Pi"_s, u"preset target Pi = 192.168.1.5:0"_s,
                           u"session target = 10.0.0.5"_s};
        QTest::newRow("an empty preset target clears the saved one")
            << true << QByteArray(R"({"preset": "Pi", "preset_target_ip": "  "})")
            << QStringList{u"preset Pi"_s, u"preset target Pi = :0"_s, u"session target = "_s};
        QTest::newRow("an unreadable port is none")
            << false << QByteArray(R"({"preset": "Pi", "preset_target_ip": "10.0.0.2",
                  "preset_target_port": "22"})")
            << QStringList{u"preset Pi"_s, u"preset target Pi = 10.0.0.2:0"_s,
                           u"session target = "_s};
        QTest::newRow("empty names are passed over")
            << false
            << QByteArray(R"({"adapter_alias": "", "preset": "", "preset_target_ip": "10.0.0.2",
                  "tool_pack": "", "session_target_ip": 5})")
            << QStringList{u"session target = "_s};
        QTest::newRow("a snapshot that is not a map does nothing")
            << true << QByteArray(R"(["8.8.8.8"])") << QStringList{};
    }

    void activation_plan() {
        QFETCH(bool, mode);
        QFETCH(QByteArray, snapshot);
        QFETCH(QStringList, steps);
        QCOMPARE(described(profile_activation_plan(parse_document(snapshot.toStdString()), mode)),
                 steps);
    }

    void an_address_question_and_its_answers() {
        const std::vector<ProfileActivationStep> plan = profile_activation_plan(
            parsed(R"({"preset": "Pi", "preset_target_ip": "8.8.4.4", "preset_target_port": 22,
                       "session_target_ip": "8.8.8.8"})"),
            true);
        const auto& target = std::get<StorePresetTarget>(plan.at(1));
        QCOMPARE(target.question, std::optional(safe_lab_question(u"8.8.4.4"_s)));
        QCOMPARE(target.answered(true), (PresetTarget{u"8.8.4.4"_s, 22}));
        QCOMPARE(target.answered(false), PresetTarget{});
        const auto& session = std::get<SetSessionTarget>(plan.at(2));
        QCOMPARE(session.question, std::optional(safe_lab_question(u"8.8.8.8"_s)));
        QCOMPARE(session.answered(true), u"8.8.8.8"_s);
        QCOMPARE(session.answered(false), QString());

        const SetSessionTarget unasked{u"8.8.8.8"_s, std::nullopt};
        QCOMPARE(unasked.answered(false), u"8.8.8.8"_s);
    }

    void audit_entries_of_the_page_data() {
        QTest::addColumn<AuditEvent>("event");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("details");
        QTest::newRow("toggle") << safe_lab_mode_set_event(true) << u"SAFE_LAB_MODE_SET"_s
                                << u"INFO"_s << text(R"({"enabled": true})");
        QTest::newRow("save")
            << profile_save_event(u"Pi"_s, esp32_snapshot()) << u"PROFILE_SAVE"_s << u"INFO"_s
            << text(R"j({"name": "Pi", "preset": "ESP32 (web)", "adapter": "Ethernet 2"})j");
        QTest::newRow("apply") << profile_apply_event(u"ESP32 lab"_s) << u"PROFILE_APPLY"_s
                               << u"INFO"_s << text(R"({"name": "ESP32 lab"})");
        QTest::newRow("delete") << profile_delete_event(u"Pi"_s) << u"PROFILE_DELETE"_s << u"WARN"_s
                                << text(R"({"name": "Pi"})");
        QTest::newRow("export") << profile_export_event(u"Pi"_s, u"C:/x/Pi.json"_s)
                                << u"PROFILE_EXPORT"_s << u"INFO"_s
                                << text(R"({"name": "Pi", "path": "C:/x/Pi.json"})");
        QTest::newRow("import") << profile_import_event(u"Pi"_s, u"C:/x/Pi.json"_s)
                                << u"PROFILE_IMPORT"_s << u"INFO"_s
                                << text(R"({"name": "Pi", "path": "C:/x/Pi.json"})");
    }

    void audit_entries_of_the_page() {
        QFETCH(AuditEvent, event);
        QFETCH(QString, action);
        QFETCH(QString, level);
        QFETCH(QString, details);
        QCOMPARE(event.action, action);
        QCOMPARE(event.level, level);
        QCOMPARE(audit_details_text(event.details), details);
    }

    void page_texts() {
        QCOMPARE(profile_delete_question(u"Pi — teszt"_s), u"Törlöd a profilt?\n\nPi — teszt"_s);
        QCOMPARE(profile_saved_line(u"Pi"_s), u"Lab profil mentve: Pi"_s);
        QCOMPARE(profile_applied_line(u"Pi"_s), u"Lab profil aktiválva: Pi"_s);
        QCOMPARE(profile_deleted_line(u"Pi"_s), u"Lab profil törölve: Pi"_s);
        QCOMPARE(profile_exported_line(u"C:/x/Pi.json"_s), u"Profil export: C:/x/Pi.json"_s);
        QCOMPARE(profile_imported_line(u"Pi"_s), u"Profil import: Pi"_s);
        QCOMPARE(profile_write_failure_line(u"Nem írható: x (ok)"_s),
                 u"Lab profilok: Nem írható: x (ok)"_s);
    }
};

QTEST_GUILESS_MAIN(TestLabProfiles)
#include "test_lab_profiles.moc"
