#include "base/error.h"
#include "model/lab_sessions.h"
#include "version.h"

#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;

namespace {

const QString NOW = u"2024-05-06 07:08:09"_s;
const QString LATER = u"2024-05-07 10:00:00"_s;

Json parsed(const char* text) {
    return Json::parse(text);
}

QStringList keys_of(const Json& object) {
    QStringList keys;
    for (const auto& [key, value] : object.items()) {
        keys << qs(key);
    }
    return keys;
}

LabSessionSource full_source() {
    LabSessionSource source;
    source.adapter_alias = u"Ethernet 2"_s;
    source.adapter_label = u" Ethernet 2 – Realtek USB GbE (Up) "_s;
    source.preset = u" Raspberry (SSH/SFTP) "_s;
    source.form.host_ip = u" 10.66.66.1"_s;
    source.form.prefix = 24;
    source.form.pool_start = u"10.66.66.100"_s;
    source.form.pool_end = u"10.66.66.150 "_s;
    source.form.offer_router = true;
    source.form.router_ip = QString();
    source.form.offer_dns = false;
    source.form.dns_ip = u" 10.66.66.53 "_s;
    source.form.dhcp_enabled = false;
    source.form.restore_on_stop = false;
    source.form.safety_guard = false;
    source.target_ip = u" 10.66.66.120 "_s;
    source.lease_seconds = 3600;
    source.auto_refresh_leases = true;
    source.auto_refresh_seconds = 7;
    source.lab_running = true;
    source.adapter_runtime_state = parsed(R"j({"alias":"Ethernet 2","dhcp":"Disabled"})j");
    return source;
}

} // namespace

class TestLabSessions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void save_writes_the_keys_in_order_and_load_restores_every_field() {
        const LabSession snapshot = lab_session_snapshot(full_source(), NOW);
        Json sessions = Json::object();
        store_lab_session(sessions, u"Pi"_s, snapshot, NOW);
        const Json reread = parse_document(dump_document(sessions));
        const Json& record = reread.at("Pi");
        QCOMPARE(keys_of(record), (QStringList{u"adapter_alias"_s,
                                               u"adapter_label"_s,
                                               u"preset"_s,
                                               u"host_ip"_s,
                                               u"prefix"_s,
                                               u"pool_start"_s,
                                               u"pool_end"_s,
                                               u"target_ip"_s,
                                               u"dhcp_enabled"_s,
                                               u"restore_on_stop"_s,
                                               u"safety_guard"_s,
                                               u"dhcp_offer_router"_s,
                                               u"dhcp_offer_dns"_s,
                                               u"dhcp_router_ip"_s,
                                               u"dhcp_dns_ip"_s,
                                               u"lease_time_seconds"_s,
                                               u"auto_refresh_leases"_s,
                                               u"auto_refresh_seconds"_s,
                                               u"saved_from_version"_s,
                                               u"saved_at"_s,
                                               u"lab_running_at_save"_s,
                                               u"adapter_runtime_state"_s,
                                               u"created_at"_s,
                                               u"updated_at"_s}));
        const LabSession loaded = lab_session_from_json(record);
        QCOMPARE(loaded.adapter_alias, u"Ethernet 2"_s);
        QCOMPARE(loaded.adapter_label, u"Ethernet 2 – Realtek USB GbE (Up)"_s);
        QCOMPARE(loaded.preset, u"Raspberry (SSH/SFTP)"_s);
        QCOMPARE(loaded.host_ip, u"10.66.66.1"_s);
        QCOMPARE(loaded.prefix, 24);
        QCOMPARE(loaded.pool_start, u"10.66.66.100"_s);
        QCOMPARE(loaded.pool_end, u"10.66.66.150"_s);
        QCOMPARE(loaded.target_ip, u"10.66.66.120"_s);
        QCOMPARE(loaded.dhcp_enabled, false);
        QCOMPARE(loaded.restore_on_stop, false);
        QCOMPARE(loaded.safety_guard, false);
        QCOMPARE(loaded.dhcp_offer_router, true);
        QCOMPARE(loaded.dhcp_offer_dns, false);
        QCOMPARE(loaded.dhcp_router_ip, u"10.66.66.1"_s); // the empty field took the host
        QCOMPARE(loaded.dhcp_dns_ip, u"10.66.66.53"_s);
        QCOMPARE(loaded.lease_time_seconds, 3600);
        QCOMPARE(loaded.auto_refresh_leases, true);
        QCOMPARE(loaded.auto_refresh_seconds, std::optional(7));
        QCOMPARE(loaded.saved_from_version, APP_VERSION);
        QCOMPARE(loaded.saved_at, NOW);
        QCOMPARE(loaded.lab_running_at_save, true);
        QVERIFY(loaded.adapter_runtime_state ==
                std::optional(parsed(R"j({"alias":"Ethernet 2","dhcp":"Disabled"})j")));
        QCOMPARE(loaded.created_at, NOW);
        QCOMPARE(loaded.updated_at, NOW);
        QVERIFY(lab_session_to_json(loaded) == record);
    }

    void snapshot_without_adapter_state_leaves_the_key_out() {
        LabSessionSource source = full_source();
        source.adapter_runtime_state.reset();
        QVERIFY(!lab_session_to_json(lab_session_snapshot(source, NOW))
                     .contains("adapter_runtime_state"));
        source.adapter_runtime_state = Json("not a map");
        QVERIFY(!lab_session_to_json(lab_session_snapshot(source, NOW))
                     .contains("adapter_runtime_state"));
    }

    void snapshot_normalises_a_valid_form_and_keeps_an_invalid_one_as_typed() {
        LabSessionSource source = full_source();
        source.form.host_ip = u"10.66.66.1"_s;
        source.form.prefix = 99; // beyond the spin box: validation holds it to 30
        source.form.pool_start = u" 10.66.66.2"_s;
        source.form.pool_end = u"10.66.66.002"_s;
        QCOMPARE(validate_inputs(source.form).error, u"Érvénytelen IPv4 cím: 10.66.66.002"_s);
        source.form.pool_end = u"10.66.66.2"_s;
        const LabSession valid = lab_session_snapshot(source, NOW);
        QCOMPARE(valid.prefix, 30);
        QCOMPARE(valid.pool_start, u"10.66.66.2"_s);

        source.form.prefix = 24;
        source.form.pool_start = u" 10.66.66.150 "_s;
        source.form.pool_end = u"10.66.66.100"_s;
        const LabSession stored = lab_session_snapshot(source, NOW);
        QCOMPARE(stored.pool_start, u"10.66.66.150"_s);
        QCOMPARE(stored.pool_end, u"10.66.66.100"_s);
        QCOMPARE(validate_inputs(source.form).error, u"A DHCP pool start > end"_s);
        QCOMPARE(session_saved_with_warning_message(validate_inputs(source.form).error),
                 u"A session mentve lett, de a jelenlegi IP/pool beállítás hibás lehet:\n\n"
                 "A DHCP pool start > end"_s);
    }

    void saving_again_keeps_the_first_creation_time() {
        Json sessions = Json::object();
        store_lab_session(sessions, u"Pi"_s, lab_session_snapshot(full_source(), NOW), NOW);
        LabSessionSource changed = full_source();
        changed.target_ip = u"10.66.66.130"_s;
        store_lab_session(sessions, u"Pi"_s, lab_session_snapshot(changed, LATER), LATER);
        QCOMPARE(sessions.size(), size_t(1));
        QCOMPARE(json_text(sessions["Pi"], "created_at"), NOW);
        QCOMPARE(json_text(sessions["Pi"], "updated_at"), LATER);
        QCOMPARE(json_text(sessions["Pi"], "target_ip"), u"10.66.66.130"_s);

        // An older record without created_at keeps its saved_at as the creation time.
        Json old = Json::object();
        old["Old"] = parsed(R"j({"saved_at":"2023-01-01 00:00:00"})j");
        store_lab_session(old, u"Old"_s, lab_session_snapshot(full_source(), LATER), LATER);
        QCOMPARE(json_text(old["Old"], "created_at"), u"2023-01-01 00:00:00"_s);
    }

    void default_name_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("name");
        QTest::newRow("preset and adapter") << u"Raspberry (SSH/SFTP)"_s << u"Ethernet 2"_s
                                            << u"Raspberry (SSH/SFTP) - Ethernet 2"_s;
        QTest::newRow("no adapter")
            << u"ESP32 (Serial/Net)"_s << QString() << u"ESP32 (Serial/Net) - adapter"_s;
        QTest::newRow("colon and bar") << u"Egyéni"_s << u"USB:LAN|2"_s << u"Egyéni - USB_LAN_2"_s;
        QTest::newRow("no preset combo") << QString() << u"Ethernet"_s << u"Egyéni - Ethernet"_s;
    }

    void default_name() {
        QFETCH(QString, preset);
        QFETCH(QString, alias);
        QFETCH(QString, name);
        QCOMPARE(default_lab_session_name(preset, alias), name);
    }

    void list_order_and_labels() {
        const Json sessions = parsed(R"j({
            "Alpha": {"updated_at": "2024-05-01 10:00:00", "preset": "ESP32 (Serial/Net)",
                      "host_ip": "10.77.77.1", "prefix": 24, "adapter_alias": "Ethernet"},
            "beta": {"updated_at": "2024-05-01 10:00:00", "adapter_label": "Wi-Fi (Up)"},
            "newest": {"saved_at": "2024-06-01 08:00:00", "host_ip": "10.66.66.1", "prefix": 26},
            "untimed": {},
            "broken": 5
        })j");
        const std::vector<SessionListItem> items = lab_session_list(sessions);
        QCOMPARE(items.size(), size_t(4));
        QCOMPARE(items[0],
                 (SessionListItem{u"newest"_s, u"newest  •  Egyéni  •  10.66.66.1/26"_s}));
        QCOMPARE(items[1],
                 (SessionListItem{u"beta"_s, u"beta  •  Egyéni  •  -/24  •  Wi-Fi (Up)"_s}));
        QCOMPARE(items[2], (SessionListItem{
                               u"Alpha"_s,
                               u"Alpha  •  ESP32 (Serial/Net)  •  10.77.77.1/24  •  Ethernet"_s}));
        QCOMPARE(items[3].name, u"untimed"_s);

        QCOMPARE(lab_session_row(items, u"Alpha"_s), 2);
        QCOMPARE(lab_session_row(items, u"deleted"_s), 0);
        QCOMPARE(lab_session_row({}, u"Alpha"_s), -1);
    }

    void normalisation() {
        const Json stored = parsed(R"j({" Pi ": {"preset": "a"}, "  ": {"preset": "b"},
                                       "Cam": "text", "Pi": {"preset": "c"}, "Ok": {}})j");
        const NormalizedSessions result = normalize_lab_sessions(stored, NOW);
        QVERIFY(result.changed);
        QCOMPARE(keys_of(result.sessions), (QStringList{u"Pi"_s, u"Cam"_s, u"Ok"_s}));
        QCOMPARE(json_text(result.sessions["Pi"], "preset"), u"c"_s); // the later twin wins
        QVERIFY(result.sessions["Cam"] == parsed(R"j({"saved_at": "2024-05-06 07:08:09"})j"));

        const NormalizedSessions trimmed_only =
            normalize_lab_sessions(parsed(R"j({" Pi ": {}, "Cam ": {}})j"), NOW);
        QVERIFY(!trimmed_only.changed);
        QCOMPARE(keys_of(trimmed_only.sessions), (QStringList{u"Pi"_s, u"Cam"_s}));

        const NormalizedSessions not_a_map = normalize_lab_sessions(parsed("[1, 2]"), NOW);
        QVERIFY(not_a_map.sessions == Json::object());
    }

    void lease_time_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("seconds");
        QTest::newRow("stored") << uR"j({"lease_time_seconds": 3600})j"_s << 3600;
        QTest::newRow("missing") << u"{}"_s << 86400;
        QTest::newRow("zero") << uR"j({"lease_time_seconds": 0})j"_s << 86400;
        QTest::newRow("negative") << uR"j({"lease_time_seconds": -5})j"_s << 86400;
        QTest::newRow("highest") << uR"j({"lease_time_seconds": 2147483647})j"_s << 2147483647;
        QTest::newRow("above int") << uR"j({"lease_time_seconds": 2147483648})j"_s << 86400;
        QTest::newRow("text of a number") << uR"j({"lease_time_seconds": " 600 "})j"_s << 600;
        QTest::newRow("not a number") << uR"j({"lease_time_seconds": "sok"})j"_s << 86400;
        QTest::newRow("boolean") << uR"j({"lease_time_seconds": true})j"_s << 86400;
    }

    void lease_time() {
        QFETCH(QString, record);
        QFETCH(int, seconds);
        const Json value = parse_document(record.toStdString());
        QCOMPARE(session_lease_seconds(value), seconds);
        QCOMPARE(lab_session_from_json(value).lease_time_seconds, seconds);
    }

    void load_defaults_of_a_sparse_record() {
        const LabSession empty = lab_session_from_json(Json::object());
        QCOMPARE(empty.preset, u"Egyéni"_s);
        QCOMPARE(empty.prefix, 24);
        QVERIFY(empty.dhcp_enabled && empty.restore_on_stop && empty.safety_guard);
        QVERIFY(!empty.dhcp_offer_router && !empty.dhcp_offer_dns && !empty.auto_refresh_leases);
        QCOMPARE(empty.auto_refresh_seconds, std::optional(3));

        const LabSession odd = lab_session_from_json(parsed(
            R"j({"prefix": "x", "auto_refresh_seconds": "x", "host_ip": 5, "dhcp_enabled": 0,
                "adapter_runtime_state": "none"})j"));
        QCOMPARE(odd.prefix, 24);
        QCOMPARE(odd.auto_refresh_seconds, std::nullopt); // leaves the spin box as it is
        QCOMPARE(odd.host_ip, u"5"_s);
        QVERIFY(!odd.dhcp_enabled);
        QVERIFY(!odd.adapter_runtime_state);
    }

    void preview_of_a_full_record() {
        Json sessions = Json::object();
        store_lab_session(sessions, u"Pi"_s, lab_session_snapshot(full_source(), NOW), LATER);
        sessions["Pi"]["imported_at"] = ss(LATER);
        QCOMPARE(lab_session_preview(u"Pi"_s, sessions["Pi"]),
                 u"Session: Pi\n"
                 "Mentve: 2024-05-07 10:00:00\n"
                 "Forrás verzió: v4.3.5\n"
                 "Importálva: 2024-05-07 10:00:00\n"
                 "\n"
                 "Konfiguráció\n"
                 "• Adapter: Ethernet 2\n"
                 "• Preset: Raspberry (SSH/SFTP)\n"
                 "• Host IP: 10.66.66.1/24\n"
                 "• DHCP pool: 10.66.66.100 – 10.66.66.150\n"
                 "• Session cél IP: 10.66.66.120\n"
                 "• DHCP backend: KI\n"
                 "• DHCP Router opció: BE (10.66.66.1)\n"
                 "• DHCP DNS opció: KI (10.66.66.53)\n"
                 "• Adapter visszaállítás: KI\n"
                 "• Lease idő: 3600 mp\n"
                 "• Auto kiosztás frissítés: BE (7 mp)\n"
                 "\n"
                 "Tipp\n"
                 "„Betölt + Lab indítás” gombbal egy lépésben visszahozhatod a teljes mini-lab "
                 "profil beállításait."_s);
    }

    void preview_of_a_sparse_record() {
        const QString preview = lab_session_preview(
            u"Régi"_s, parsed(R"j({"saved_at": "2023-01-01 00:00:00", "prefix": 0,
                                  "lease_time_seconds": 0})j"));
        const QStringList lines = preview.split(u'\n');
        QCOMPARE(lines.mid(0, 3), (QStringList{u"Session: Régi"_s, u"Mentve: 2023-01-01 00:00:00"_s,
                                               u"Forrás verzió: -"_s}));
        QCOMPARE(lines.mid(4, 13),
                 (QStringList{u"Konfiguráció"_s, u"• Adapter: -"_s, u"• Preset: Egyéni"_s,
                              u"• Host IP: -/-"_s, u"• DHCP pool: - – -"_s,
                              u"• Session cél IP: (nincs megadva – pool_start lesz a tipp)"_s,
                              // A record without the check boxes previews them as off, though it
                              // loads DHCP and restore ticked.
                              u"• DHCP backend: KI"_s, u"• DHCP Router opció: KI (-)"_s,
                              u"• DHCP DNS opció: KI (-)"_s, u"• Adapter visszaállítás: KI"_s,
                              u"• Lease idő: 86400 mp"_s, u"• Auto kiosztás frissítés: KI (3 mp)"_s,
                              QString()}));
        QCOMPARE(lab_session_preview(u"x"_s, Json(3)),
                 u"A kiválasztott session adata nem olvasható."_s);
        QCOMPARE(
            lab_session_empty_preview(),
            u"Még nincs mentett lab session.\n\nTipp: állítsd be a profilt (adapter/preset/IP), "
            "majd kattints a Mentés gombra."_s);
    }

    void export_envelope() {
        const Json sessions = parsed(R"j({"Pi": {"preset": "Raspberry (SSH/SFTP)"}})j");
        const Json envelope = lab_sessions_export(sessions, NOW);
        QCOMPARE(keys_of(envelope), (QStringList{u"app"_s, u"version"_s, u"exported_at"_s,
                                                 u"schema"_s, u"sessions"_s}));
        QCOMPARE(json_text(envelope, "app"), u"Korvane"_s);
        QCOMPARE(json_text(envelope, "version"), u"v4.3.5"_s);
        QCOMPARE(json_text(envelope, "exported_at"), NOW);
        QCOMPARE(json_text(envelope, "schema"), u"korvane.lab_sessions.v1"_s);
        QVERIFY(envelope["sessions"] == sessions);
        QCOMPARE(lab_sessions_export_file_name(NOW), u"lab_sessions_export_20240506_070809.json"_s);
    }

    void import_of_an_export_restores_its_sessions() {
        Json source = Json::object();
        store_lab_session(source, u"Pi"_s, lab_session_snapshot(full_source(), NOW), NOW);
        const Json file = parse_document(dump_document(lab_sessions_export(source, NOW)));
        Json sessions = Json::object();
        const SessionImportCounts counts =
            import_lab_sessions(sessions, file, u"/tmp/export %1.json"_s, LATER);
        QCOMPARE(counts, (SessionImportCounts{1, 0, 0}));
        const Json& record = sessions["Pi"];
        QCOMPARE(json_text(record, "created_at"), NOW);
        QCOMPARE(json_text(record, "updated_at"), LATER);
        QCOMPARE(json_text(record, "imported_at"), LATER);
        QCOMPARE(json_text(record, "imported_from_file"), u"/tmp/export %1.json"_s);
        LabSession expected = lab_session_from_json(source["Pi"]);
        expected.updated_at = LATER;
        expected.imported_at = LATER;
        expected.imported_from_file = u"/tmp/export %1.json"_s;
        QCOMPARE(lab_session_from_json(record), expected);
        QCOMPARE(session_import_log_line(u"/tmp/export %1.json"_s, counts),
                 u"Lab session import: /tmp/export %1.json (új: 1, felülírt: 0, kihagyott: 0)"_s);
    }

    void import_of_a_bare_map_counts_every_entry() {
        Json sessions = parsed(R"j({"Pi": {"created_at": "2020-01-01 00:00:00", "preset": "old"},
                                   "Cam": {"saved_at": "2021-01-01 00:00:00"}})j");
        const Json file = parsed(R"j({"Pi": {"preset": "new", "extra": 1},
                                     " Cam ": {"created_at": "1999-01-01 00:00:00"},
                                     "New": {"saved_at": "2022-02-02 00:00:00", "preset": "x"},
                                     "Fresh": {},
                                     "": {"preset": "no name"},
                                     "Number": 5, "List": [1]})j");
        const SessionImportCounts counts = import_lab_sessions(sessions, file, u"b.json"_s, LATER);
        QCOMPARE(counts, (SessionImportCounts{2, 2, 3}));
        QCOMPARE(keys_of(sessions), (QStringList{u"Pi"_s, u"Cam"_s, u"New"_s, u"Fresh"_s}));
        QCOMPARE(json_text(sessions["Pi"], "created_at"), u"2020-01-01 00:00:00"_s);
        QCOMPARE(json_text(sessions["Pi"], "preset"), u"new"_s);
        QVERIFY(sessions["Pi"]["extra"] == Json(1)); // the imported value is kept whole
        QCOMPARE(json_text(sessions["Cam"], "created_at"), u"2021-01-01 00:00:00"_s);
        QCOMPARE(json_text(sessions["New"], "created_at"), u"2022-02-02 00:00:00"_s);
        QCOMPARE(json_text(sessions["Fresh"], "created_at"), LATER);
        QCOMPARE(session_import_summary(counts),
                 u"Import kész.\n\nÚj: 2\nFelülírt: 2\nKihagyott: 3"_s);
    }

    // A name is the whole key: one holding a NUL is not the session named by its first part.
    void import_tells_names_apart_past_a_nul() {
        Json sessions = parsed(R"j({"Pi": {"created_at": "2020-01-01 00:00:00"}})j");
        const Json file = parsed(R"j({"Pi\u0000cam": {"created_at": "1999-01-01 00:00:00"}})j");
        QCOMPARE(import_lab_sessions(sessions, file, u"d.json"_s, LATER),
                 (SessionImportCounts{1, 0, 0}));
        QCOMPARE(sessions.size(), size_t(2));
        QCOMPARE(json_text(sessions[std::string("Pi\0cam", 6)], "created_at"),
                 u"1999-01-01 00:00:00"_s);
        QCOMPARE(json_text(sessions["Pi"], "created_at"), u"2020-01-01 00:00:00"_s);
    }

    void import_of_anything_but_an_object_is_refused() {
        for (const char* text : {"[{\"Pi\": {}}]", "\"text\"", "5", "null"}) {
            Json sessions = parsed(R"j({"Pi": {}})j");
            const Json before = sessions;
            try {
                import_lab_sessions(sessions, parsed(text), u"a.json"_s, NOW);
                QFAIL(text);
            } catch (const Error& error) {
                QCOMPARE(error.message(),
                         u"Érvénytelen import formátum. Várt típus: JSON objektum."_s);
            }
            QVERIFY(sessions == before);
        }
    }

    void envelope_whose_sessions_is_not_a_map_is_read_as_a_bare_map() {
        Json sessions = Json::object();
        const SessionImportCounts counts = import_lab_sessions(
            sessions, parsed(R"j({"schema": "korvane.lab_sessions.v1", "sessions": [1]})j"),
            u"c.json"_s, NOW);
        QCOMPARE(counts, (SessionImportCounts{0, 0, 2}));
        QVERIFY(sessions.empty());
    }

    void messages() {
        QCOMPARE(session_adapter_missing_message(u"Ethernet 3"_s),
                 u"Session betöltés: adapter nem található most (Ethernet 3)"_s);
    }
};

QTEST_GUILESS_MAIN(TestLabSessions)
#include "test_lab_sessions.moc"
