/*
 * Checks how the state of the lab window turns into diagnostic data. A DiagnosticInput goes
 * through build_lab_diagnostic_payload or build_lab_snapshot, and the resulting Json is compared
 * by key order and by value; diagnostic_summary then condenses a payload into status, highlights,
 * warnings and tips. Helper steps such as network fields, table rows and tool rows are also tested
 * on their own. The tests share no state, and the table-driven ones take their rows from a slot of
 * the same name ending in _data.
 */
#include "fakes/diagnostic_samples.h"
#include "fakes/json_compare.h"
#include "model/diagnostic_payload.h"

#include <QTest>

using namespace korvane;
using namespace korvane::testing;
using namespace Qt::StringLiterals;

namespace {

// The order comparisons need a Json type that keeps insertion order: "app exported_at system" is
// not alphabetical, so a type that sorts its keys would fail on the first list.
QStringList keys(const Json& object) {
    QStringList names;
    for (const auto& [key, value] : object.items()) {
        names << qs(key);
    }
    return names;
}

// Long lists are written as adjacent literals that the compiler joins, so a literal needs a space
// at its end: without it "leases " and "discovery" would become the one word "leasesdiscovery".
QStringList words(const char* text) {
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

Json parse(const QString& text) {
    return Json::parse(text.toStdString());
}

// An empty text has to give an empty list. split() alone would return one empty string, and a row
// that expects no warnings would then fail.
QStringList lines(const QString& text) {
    return text.isEmpty() ? QStringList() : text.split(u'|');
}

} // namespace

// Qt Test finds the tests through the meta-object, so a test has to be a private slot. X_data()
// runs first, then X() is called for its rows. A failed QCOMPARE returns from the slot, so later
// lines can rely on the checks before them.
class TestDiagnosticPayload : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The sample must contain at least one lease and one tool, because leases[0] and items[0] are
    // read for their keys. The payload is const, so operator[] can't create a missing section; the
    // top-level check comes first and stops the slot if one is absent.
    void payload_keys_in_order() {
        const Json payload = build_lab_diagnostic_payload(full_diagnostic_input());
        QCOMPARE(keys(payload), words("app exported_at system paths lab ui_config adapter leases "
                                      "discovery reservations sessions tools panels"));
        QCOMPARE(keys(payload["app"]), words("name version active_view"));
        QCOMPARE(keys(payload["system"]), words("platform runtime executable admin_ui"));
        QCOMPARE(keys(payload["paths"]),
                 words("app_root config_dir state_dir runtime_dir log_path dhcp_runtime_ini "
                       "tool_catalog tool_paths tool_meta tool_packs preset_targets lab_sessions "
                       "dhcp_reservations adapter_backup"));
        QCOMPARE(keys(payload["lab"]),
                 words("running dhcp_backend_running dhcp_backend_pid dhcp_runtime_ini_exists "
                       "current_leases_count discovery_count reservation_count"));
        QCOMPARE(keys(payload["ui_config"]),
                 words("preset preset_target_ip preset_target_port adapter_alias adapter_label "
                       "host_ip prefix pool_start pool_end dhcp_enabled restore_on_stop "
                       "safety_guard dhcp_offer_router dhcp_router_ip dhcp_offer_dns dhcp_dns_ip "
                       "lease_time_seconds auto_refresh_leases auto_refresh_interval_sec "
                       "session_target_ip effective_target_ip selected_lease_ip selected_lease_mac "
                       "selected_discovery_ip selected_discovery_mac"));
        QCOMPARE(keys(payload["adapter"]), words("link meta runtime_state_cache live_ipv4_state"));
        QCOMPARE(keys(payload["adapter"]["link"]), words("label state status_raw speed problem"));
        QCOMPARE(keys(payload["leases"][0]), words("hostname ip mac expires expires_unix_time"));
        QCOMPARE(keys(payload["sessions"]), words("count selected_name selected_data names"));
        QCOMPARE(keys(payload["tools"]), words("ready_count total_count items"));
        QCOMPARE(keys(payload["tools"]["items"][0]),
                 words("id name category level exe_name path exists default_dir"));
        QCOMPARE(keys(payload["panels"]),
                 words("runtime_panel_text workflow_panel_text wizard_panel_text "
                       "session_panel_text log_tail"));
    }

    void payload_values_from_the_window() {
        const DiagnosticInput input = full_diagnostic_input();
        const Json payload = build_lab_diagnostic_payload(input);
        JSON_COMPARE(payload["app"], Json::parse(R"({"name": "Korvane", "version": "v4.3.5",
                                                "active_view": "Lab / Konfiguráció"})"));
        JSON_COMPARE(payload["system"]["runtime"], "Qt 6.4.2 (GCC 12.2.0, x86_64)");
        JSON_COMPARE(payload["paths"]["dhcp_runtime_ini"],
                     "C:\\Korvane\\app\\runtime\\dhcpsrv.ini");
        JSON_COMPARE(payload["lab"], Json::parse(R"({"running": true, "dhcp_backend_running": true,
            "dhcp_backend_pid": 4321, "dhcp_runtime_ini_exists": true, "current_leases_count": 2,
            "discovery_count": 3, "reservation_count": 3})"));

        const Json& ui = payload["ui_config"];
        JSON_COMPARE(ui["preset"], "Router recovery");
        JSON_COMPARE(ui["preset_target_ip"], "192.168.1.1");
        JSON_COMPARE(ui["preset_target_port"], 80);
        JSON_COMPARE(ui["host_ip"], "10.66.66.1");
        JSON_COMPARE(ui["pool_start"], "10.66.66.100");
        JSON_COMPARE(ui["prefix"], 24);
        JSON_COMPARE(ui["dhcp_router_ip"], ""); // no fallback to the host address
        JSON_COMPARE(ui["dhcp_dns_ip"], "10.66.66.1");
        JSON_COMPARE(ui["lease_time_seconds"], 3600);
        JSON_COMPARE(ui["session_target_ip"], "10.66.66.101");

        // The link's problem flag is the text "0"/"1"; the caches are copied as they are.
        JSON_COMPARE(payload["adapter"]["link"], Json::parse(R"j({"label": "Kapcsolat OK (1 Gbps)",
            "state": "ok", "status_raw": "Up", "speed": "1 Gbps", "problem": "0"})j"));
        // The selected adapter's entry goes out as Windows lists it: keys, order and types.
        QCOMPARE(payload["adapter"]["meta"].dump(),
                 std::string(R"({"Name":"Ethernet 2","InterfaceDescription":"Intel(R) I219-V",)"
                             R"("Status":"Up","MacAddress":"00-11-22-33-44-55",)"
                             R"("InterfaceIndex":12,"LinkSpeed":"1 Gbps"})"));
        JSON_COMPARE(payload["adapter"]["runtime_state_cache"], input.adapter.runtime_state_cache);
        JSON_COMPARE(payload["adapter"]["live_ipv4_state"], input.adapter.live_ipv4_state);

        // A lease without a host name or an end still makes a row, with empty strings for the
        // missing texts, so both rows have the same five keys. The time flag is set once for the
        // whole table, in the input, and copied into the rows.
        JSON_COMPARE(payload["leases"], Json::parse(R"([
            {"hostname": "esp32-a1b2", "ip": "10.66.66.101", "mac": "AA-BB-CC-00-11-22",
             "expires": "2024-05-06 08:00:00", "expires_unix_time": false},
            {"hostname": "", "ip": "10.66.66.102", "mac": "AA-BB-CC-00-11-33", "expires": "",
             "expires_unix_time": false}])"));
        JSON_COMPARE(payload["discovery"], input.discovery);
        JSON_COMPARE(payload["reservations"], input.reservations);
        JSON_COMPARE(payload["sessions"],
                     Json::parse(R"({"count": 3, "selected_name": "Router teszt",
            "selected_data": {"name": "Router teszt", "host_ip": "10.66.66.1"},
            "names": ["Router teszt", "a-lab", "b-lab"]})"));
        JSON_COMPARE(payload["tools"]["ready_count"], 1);
        JSON_COMPARE(payload["tools"]["total_count"], 2);
        // Blank text stays as typed, because the payload doesn't trim panels. Trimming and the
        // "(üres)" placeholder are left to the text report.
        JSON_COMPARE(payload["panels"]["wizard_panel_text"], "   ");
        QCOMPARE(payload["panels"]["log_tail"].size(), 2u);
    }

    // A default input must still give a payload with the usual types: "", false, 0, {} or []
    // instead of missing keys. Prefix 24 and lease time 86400 are defaults that apply without a
    // form.
    void payload_of_a_window_without_widgets() {
        const Json payload = build_lab_diagnostic_payload(DiagnosticInput{});
        // Two kinds of "nothing" differ here: the cache is null when no record exists, while the
        // live state is an empty object. Code that reads the cache has to allow for null.
        JSON_COMPARE(payload["adapter"], Json::parse(R"({"link": {}, "meta": {},
            "runtime_state_cache": null, "live_ipv4_state": {}})"));
        JSON_COMPARE(payload["lab"]["dhcp_backend_pid"], nullptr);
        JSON_COMPARE(payload["lab"]["discovery_count"], 0);
        const Json& ui = payload["ui_config"];
        JSON_COMPARE(ui["prefix"], 24);
        JSON_COMPARE(ui["host_ip"], "");
        JSON_COMPARE(ui["dhcp_enabled"], false);
        JSON_COMPARE(ui["safety_guard"], false);
        JSON_COMPARE(ui["lease_time_seconds"], 86400);
        JSON_COMPARE(ui["auto_refresh_interval_sec"], 0);
        JSON_COMPARE(payload["leases"], Json::array());
        JSON_COMPARE(payload["sessions"], Json::parse(R"({"count": 0, "selected_name": "",
            "selected_data": null, "names": []})"));
        JSON_COMPARE(payload["tools"], Json::parse(R"({"ready_count": 0, "total_count": 0,
            "items": []})"));
    }

    // adapter_link_info(nullptr) makes a filled record, unlike the {} of a default input. Its
    // problem flag is "1" although the state is "neutral", so one can't be derived from the other.
    void payload_records_without_an_adapter() {
        DiagnosticInput input;
        input.adapter.link = adapter_link_info(nullptr);
        input.adapter.runtime_state_cache = Json{{"alias", "Ethernet 2"}, {"error", "Időtúllépés"}};
        input.adapter.live_ipv4_state = Json::array(); // not a map: counts as none
        const Json payload = build_lab_diagnostic_payload(input);
        JSON_COMPARE(payload["adapter"]["link"]["label"], "-");
        JSON_COMPARE(payload["adapter"]["link"]["state"], "neutral");
        JSON_COMPARE(payload["adapter"]["link"]["problem"], "1");
        JSON_COMPARE(payload["adapter"]["runtime_state_cache"],
                     Json::parse(R"({"alias": "Ethernet 2", "error": "Időtúllépés"})"));
        JSON_COMPARE(payload["adapter"]["live_ipv4_state"], Json::object());
    }

    // Stored data goes out when a name is selected and the data is a map. "not a map" breaks the
    // second condition with [1], "nothing selected" breaks the first with valid data, and both
    // give null.
    void selected_session_record_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("expected");
        QTest::newRow("map") << u"A"_s << uR"({"name": "A"})"_s << uR"({"name": "A"})"_s;
        QTest::newRow("not a map") << u"A"_s << u"[1]"_s << u"null"_s;
        QTest::newRow("nothing selected") << QString() << uR"({"name": "A"})"_s << u"null"_s;
    }

    void selected_session_record() {
        QFETCH(QString, name);
        QFETCH(QString, data);
        QFETCH(QString, expected);
        DiagnosticInput input;
        // The fields are set by position: count, selected name, selected data, names. The names
        // list plays no part in the value checked here.
        input.sessions = {1, name, parse(data), {name}};
        JSON_COMPARE(build_lab_diagnostic_payload(input)["sessions"]["selected_data"],
                     parse(expected));
    }

    // The prefix shows which path was taken: 31 becomes 30 when host and pool are valid, but stays
    // 31 when the check fails and the typed values are passed on. Texts are trimmed on both paths.
    void network_fields_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("prefix");
        QTest::addColumn<QString>("pool_start");
        QTest::addColumn<QString>("pool_end");
        QTest::addColumn<QString>("expected"); // host/prefix/start/end
        QTest::newRow("valid, trimmed") << u" 10.0.0.1 "_s << 24 << u"10.0.0.10 "_s
                                        << u"10.0.0.20"_s << u"10.0.0.1|24|10.0.0.10|10.0.0.20"_s;
        QTest::newRow("valid, prefix clamped to the form's range")
            << u"10.0.0.1"_s << 31 << u"10.0.0.0"_s << u"10.0.0.1"_s
            << u"10.0.0.1|30|10.0.0.0|10.0.0.1"_s;
        QTest::newRow("invalid host kept as typed")
            << u" 10.0.0.01 "_s << 24 << u"10.0.0.10"_s << u"10.0.0.20"_s
            << u"10.0.0.01|24|10.0.0.10|10.0.0.20"_s;
        // Both addresses are well formed, but .30 lies after .20, so the pool as a whole is
        // invalid and prefix 31 is not clamped.
        QTest::newRow("pool start after end: raw texts and prefix")
            << u"10.0.0.1"_s << 31 << u" 10.0.0.30"_s << u"10.0.0.20"_s
            << u"10.0.0.1|31|10.0.0.30|10.0.0.20"_s;
    }

    void network_fields() {
        QFETCH(QString, host);
        QFETCH(int, prefix);
        QFETCH(QString, pool_start);
        QFETCH(QString, pool_end);
        QFETCH(QString, expected);
        LabFormValues form;
        form.host_ip = host;
        form.prefix = prefix;
        form.pool_start = pool_start;
        form.pool_end = pool_end;
        const LabNetworkFields fields = lab_network_fields(form);
        QCOMPARE(QStringList({fields.host_ip, QString::number(fields.prefix), fields.pool_start,
                              fields.pool_end})
                     .join(u'|'),
                 expected);
    }

    void table_rows_data() {
        QTest::addColumn<QList<QStringList>>("cells");
        QTest::addColumn<QList<QStringList>>("expected");
        // The text shown in an empty table begins with an em dash and a space. It has to be
        // dropped, or it would pass for a data row.
        QTest::newRow("placeholder only")
            << QList<QStringList>{{u"— Nincs kiosztás még —"_s, QString(), QString()}}
            << QList<QStringList>{};
        QTest::newRow("trimmed, missing cells empty, extra cells cut")
            << QList<QStringList>{{u" host "_s, u"10.0.0.5"_s},
                                  {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}}
            << QList<QStringList>{{u"host"_s, u"10.0.0.5"_s, QString(), QString()},
                                  {u"a"_s, u"b"_s, u"c"_s, u"d"_s}};
        // A row is dropped if it has no cells or if its cells are blank after trimming. One filled
        // cell keeps it, even when the first cell is empty.
        QTest::newRow("blank rows skipped")
            << QList<QStringList>{{u"  "_s, QString()}, {}, {QString(), u"10.0.0.6"_s}}
            << QList<QStringList>{{QString(), u"10.0.0.6"_s, QString(), QString()}};
        QTest::newRow("em dash without a space is data")
            << QList<QStringList>{{u"—host"_s}}
            << QList<QStringList>{{u"—host"_s, QString(), QString(), QString()}};
    }

    void table_rows() {
        QFETCH(QList<QStringList>, cells);
        QFETCH(QList<QStringList>, expected);
        QCOMPARE(table_to_rows(cells, 4), expected);
    }

    // A tool that isn't found stays in the list with an empty path and exists set to false. It
    // still gets a default_dir, which the text report prints for missing tools.
    void tool_rows_follow_the_catalog() {
        const Json rows = diag_tool_rows(sample_tool_catalog(), sample_tool_locator());
        JSON_COMPARE(rows, Json::parse(R"([
            {"id": "putty", "name": "PuTTY", "category": "ssh", "level": "core",
             "exe_name": "putty.exe", "path": "C:\\Korvane\\tools\\putty\\putty.exe",
             "exists": true, "default_dir": "C:\\Korvane\\tools\\putty"},
            {"id": "wireshark", "name": "wireshark", "category": "", "level": "recommended",
             "exe_name": "Wireshark.exe", "path": "", "exists": false,
             "default_dir": "C:\\Korvane\\tools\\wireshark"}])"));
        JSON_COMPARE(diag_tool_rows(tool_defs_from_json(Json::object()), sample_tool_locator()),
                     Json::array());
    }

    // The expected lists are split by lines(). The status follows the number of warnings: none
    // gives OK, one or two give FIGYELMEZTETÉS ("tools none found" has two), and three give
    // HIBAKERESÉS JAVASOLT.
    void summary_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("highlights"); // joined by "|"
        QTest::addColumn<QString>("warnings");
        QTest::addColumn<QString>("tips");
        // This tip appears when neither effective_target_ip nor session_target_ip is set. One of
        // them is enough to suppress it: the row "no adapter: link label -" has session_target_ip
        // alone.
        const QString no_target = u"Még nincs cél IP kiválasztva. Vedd át a Kiosztások/Felderítés "
                                  u"táblából a workflow gyorsgombokhoz."_s;
        const QString not_running =
            u"A Lab nincs elindítva. Indítsd a Lab Port fülön, ha aktív tesztet szeretnél."_s;
        QTest::newRow("all good")
            << uR"({
            "system": {"admin_ui": " IGEN "},
            "lab": {"running": true, "dhcp_backend_running": true},
            "ui_config": {"adapter_alias": "Ethernet 2", "dhcp_enabled": true,
                          "effective_target_ip": "10.66.66.101"},
            "tools": {"ready_count": 2, "total_count": 3},
            "adapter": {"link": {"label": "Kapcsolat OK", "state": "ok"},
                        "live_ipv4_state": {"ips": [{"IPAddress": "10.66.66.1",
                                                     "PrefixLength": 24}]}}})"_s
            << u"OK"_s
            << u"Rendszergazda jog: rendben|Adapter: Ethernet 2|Lab állapot: "
               u"fut|DHCP backend: fut|Eszközök: 2/3 beállítva|Link: Kapcsolat "
               u"OK|Élő IPv4: 10.66.66.1/24"_s
            << QString() << QString();
        // The DHCP warning needs dhcp_enabled to be true while no backend runs. Counts of 0/0 add
        // no fourth warning, because no tools are known, unlike 0/3 further down. Tips have a
        // fixed order as well: start the lab, check the server path, choose a target.
        QTest::newRow("three warnings") << uR"({
            "system": {"admin_ui": "nem"},
            "ui_config": {"adapter_alias": "", "dhcp_enabled": true}})"_s
                                        << u"HIBAKERESÉS JAVASOLT"_s << u"Eszközök: 0/0 beállítva"_s
                                        << u"A program nincs rendszergazdaként futtatva (egyes "
                                           u"hálózati műveletek emiatt nem működnek).|Nincs "
                                           u"kiválasztva lab adapter.|A DHCP opció be van "
                                           u"kapcsolva, de a DHCP backend nem fut."_s
                                        << not_running +
                                               u"|Ellenőrizd az Open DHCP Server útvonalát az "
                                               u"Eszközkönyvtárban, majd indítsd újra a labot.|"_s +
                                               no_target;
        // The label "-" is not empty, so it still gives a link highlight, and the neutral state
        // adds no warning. A missing admin_ui counts as neither yes nor no and leaves no line.
        QTest::newRow("no adapter: link label -")
            << uR"({"adapter": {"link": {"label": "-", "state": "neutral"}, "live_ipv4_state": {}},
                    "ui_config": {"session_target_ip": "10.0.0.9"}})"_s
            << u"FIGYELMEZTETÉS"_s
            << u"DHCP: kikapcsolva (statikus/IP felderítés mód)|Eszközök: 0/0 beállítva|Link: -"_s
            << u"Nincs kiválasztva lab adapter."_s << not_running;
        // With an empty label the link warning has no name to show, so the general words
        // "hibás/figyelmeztetés" stand in, and no link highlight is made.
        QTest::newRow("tools none found")
            << uR"({"ui_config": {"adapter_alias": "E"},
            "lab": {"running": true}, "tools": {"ready_count": 0, "total_count": 3},
            "adapter": {"link": {"label": "", "state": "warn"}}})"_s
            << u"FIGYELMEZTETÉS"_s
            << u"Adapter: E|Lab állapot: fut|DHCP: kikapcsolva "
               u"(statikus/IP felderítés mód)|Eszközök: 0/3 beállítva"_s
            << u"Nincs beállított külső eszköz "
               u"(PuTTY/Wireshark/Nmap stb.).|Adapter link állapot: "
               u"hibás/figyelmeztetés"_s
            << u"Az Eszközkönyvtár → Státusz mátrix segít a hiányzó "
               u"toolok gyors bemásolásában.|"_s +
                   no_target;
        // A link in state "err" goes by its label into the warnings instead of the highlights. In
        // the address list "x" is not a map and is skipped, and a missing half becomes "-": an
        // entry with just PrefixLength 16 gives -/16.
        QTest::newRow("link error named, live entries partly broken") << uR"({
            "ui_config": {"adapter_alias": "E", "effective_target_ip": "10.0.0.9"},
            "lab": {"running": true},
            "adapter": {"link": {"label": "Adapter letiltva", "state": "err"},
                        "live_ipv4_state": {"ips": [{"IPAddress": "10.0.0.1"}, "x",
                                                    {"PrefixLength": 16}]}}})"_s
                                                                      << u"FIGYELMEZTETÉS"_s
                                                                      << u"Adapter: E|Lab állapot: "
                                                                         u"fut|DHCP: kikapcsolva "
                                                                         u"(statikus/IP felderítés "
                                                                         u"mód)|Eszközök: 0/0 "
                                                                         u"beállítva|Élő IPv4: "
                                                                         u"10.0.0.1/-, -/16"_s
                                                                      << u"Adapter link állapot: "
                                                                         u"Adapter letiltva"_s
                                                                      << QString();
        QTest::newRow("empty payload")
            << u"{}"_s << u"FIGYELMEZTETÉS"_s
            << u"DHCP: kikapcsolva (statikus/IP felderítés mód)|Eszközök: 0/0 beállítva"_s
            << u"Nincs kiválasztva lab adapter."_s << not_running + u"|"_s + no_target;
        // A section that is not a map is read as {}, so the result equals that of the empty
        // payload. The ready count "2" is a text, not a number, and is read as 0.
        QTest::newRow("sections of the wrong type count as empty")
            << uR"({"system": [], "ui_config": "x", "tools": {"ready_count": "2"}})"_s
            << u"FIGYELMEZTETÉS"_s
            << u"DHCP: kikapcsolva (statikus/IP felderítés mód)|Eszközök: 0/0 beállítva"_s
            << u"Nincs kiválasztva lab adapter."_s << not_running + u"|"_s + no_target;
    }

    // The status is compared last because it follows from the warnings: a wrong warning is then
    // reported as such, not as a wrong status.
    void summary() {
        QFETCH(QString, payload);
        QFETCH(QString, status);
        QFETCH(QString, highlights);
        QFETCH(QString, warnings);
        QFETCH(QString, tips);
        const DiagnosticSummary result = diagnostic_summary(parse(payload));
        QCOMPARE(result.highlights, lines(highlights));
        QCOMPARE(result.warnings, lines(warnings));
        QCOMPARE(result.tips, lines(tips));
        QCOMPARE(result.status, status);
    }

    void summary_of_a_built_payload() {
        // The window's own record for "no adapter" yields the "-" link highlight.
        DiagnosticInput input;
        input.adapter.link = adapter_link_info(nullptr);
        const DiagnosticSummary result = diagnostic_summary(build_lab_diagnostic_payload(input));
        QVERIFY(result.highlights.contains(u"Link: -"_s));
        QCOMPARE(result.warnings, QStringList{u"Nincs kiválasztva lab adapter."_s});
        // The entries are joined before the search because a live-address entry carries addresses
        // after its label, while contains() on the list compares complete entries.
        QVERIFY(!result.highlights.join(u'|').contains(u"Élő IPv4"_s));
    }

    // The snapshot is flat where the payload nests: lab_running and host_ip stand beside app. The
    // changed input shows that the out-of-range host is just trimmed and that prefix 31 is not
    // lowered to 30.
    void snapshot_keys_in_order() {
        DiagnosticInput input = full_diagnostic_input();
        input.form.values.host_ip = u" 10.66.66.300 "_s;
        input.form.values.prefix = 31;
        const Json snapshot = build_lab_snapshot(input);
        QCOMPARE(keys(snapshot),
                 words("app exported_at lab_running preset adapter_alias link host_ip prefix "
                       "pool_start pool_end dhcp_backend_enabled dhcp_offer_router dhcp_router_ip "
                       "dhcp_offer_dns dhcp_dns_ip target_ip_effective target_ip_manual "
                       "selected_lease_ip selected_lease_mac leases discovery reservations "
                       "runtime_panel_text"));
        QCOMPARE(keys(snapshot["app"]), words("name version active_view"));
        JSON_COMPARE(snapshot["host_ip"], "10.66.66.300"); // not validated
        JSON_COMPARE(snapshot["prefix"], 31);
        JSON_COMPARE(snapshot["pool_start"], "10.66.66.100");
        JSON_COMPARE(snapshot["dhcp_backend_enabled"], true);
        JSON_COMPARE(snapshot["target_ip_manual"], "10.66.66.101");
        JSON_COMPARE(snapshot["link"]["problem"], "0");
        JSON_COMPARE(snapshot["leases"], build_lab_diagnostic_payload(input)["leases"]);
        JSON_COMPARE(snapshot["runtime_panel_text"], "Lab: fut\nHost: 10.66.66.1\n");
        JSON_COMPARE(build_lab_snapshot(DiagnosticInput{})["link"], Json::object());
    }
};

// Creates main() with a QCoreApplication, so no display is needed. The .moc include that follows
// is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDiagnosticPayload)
#include "test_diagnostic_payload.moc"
