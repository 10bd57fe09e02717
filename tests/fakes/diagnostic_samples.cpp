/*
 * Builds fixed test data for a diagnostic report, with no clock, disk or network access.
 * full_diagnostic_input fills one DiagnosticInput step by step, from system facts and paths
 * through form, adapter states and tables to the panel texts, and takes its tool rows from
 * sample_tool_catalog and sample_tool_locator. Much of the data is irregular on purpose of
 * coverage: padded strings, missing fields, rows of the wrong type. Values repeat across sections,
 * so changing an address or MAC in one place can break its match elsewhere.
 */
#include "fakes/diagnostic_samples.h"

namespace korvane::testing {

namespace {

AdapterListEntry adapter_entry() {
    return {.name = QStringLiteral("Ethernet 2"),
            .description = QStringLiteral("Intel(R) I219-V"),
            .status = QStringLiteral("Up"),
            .mac = QStringLiteral("00-11-22-33-44-55"),
            .index = 12,
            .link_speed = QStringLiteral("1 Gbps")};
}

// The keys are those of a Get-NetIPAddress row, the same shape the simulated Windows host returns
// for an address.
Json address(const char* ip, int prefix) {
    return Json{{"IPAddress", ip}, {"PrefixLength", prefix}};
}

} // namespace

// The plain string is not an object and the last id is blank, which makes these the two skipped
// entries. The wireshark id carries spaces and has no name, level or category.
std::vector<ToolDef> sample_tool_catalog() {
    return tool_defs_from_json(Json::parse(R"([
        {"id": "putty", "name": "PuTTY", "category": "ssh", "level": "core", "exe_name": "putty.exe"},
        {"id": " wireshark ", "exe_name": "Wireshark.exe"},
        "not a tool",
        {"id": "  ", "name": "No id"}
    ])"));
}

// The first function knows a path for putty alone and answers nullopt for any other id. The second
// builds a path for every id, so wireshark gives C:\Korvane\tools\wireshark although it is not
// found.
ToolLocator sample_tool_locator() {
    return {[](const QString& id) -> std::optional<QString> {
                if (id == QLatin1String("putty")) {
                    return QStringLiteral("C:\\Korvane\\tools\\putty\\putty.exe");
                }
                return std::nullopt;
            },
            [](const QString& id) -> QString {
                return QStringLiteral("C:\\Korvane\\tools\\") + id;
            }};
}

DiagnosticInput full_diagnostic_input() {
    DiagnosticInput in;
    in.active_view = QStringLiteral("Lab / Konfiguráció");
    in.exported_at = QStringLiteral("2024-05-06 07:08:09");
    in.system = {QStringLiteral("Windows 10 Version 22H2 (winnt 10.0.19045, x86_64)"),
                 QStringLiteral("Qt 6.4.2 (GCC 12.2.0, x86_64)"),
                 QStringLiteral("C:\\Korvane\\korvane.exe"), QStringLiteral("igen")};
    const QString root = QStringLiteral("C:\\Korvane");
    // The values go in by position, so swapping two lines puts a path in the wrong place without a
    // compile error.
    in.paths = {root,
                root + QStringLiteral("\\app\\config"),
                root + QStringLiteral("\\app\\state"),
                root + QStringLiteral("\\app\\runtime"),
                root + QStringLiteral("\\app\\logs\\korvane.log"),
                root + QStringLiteral("\\app\\runtime\\dhcpsrv.ini"),
                root + QStringLiteral("\\app\\tool_catalog.json"),
                root + QStringLiteral("\\app\\config\\tool_paths.json"),
                root + QStringLiteral("\\app\\state\\tool_meta.json"),
                root + QStringLiteral("\\app\\config\\tool_packs.json"),
                root + QStringLiteral("\\app\\config\\preset_targets.json"),
                root + QStringLiteral("\\app\\state\\lab_sessions.json"),
                root + QStringLiteral("\\app\\config\\dhcp_reservations.json"),
                root + QStringLiteral("\\app\\state\\adapter_backup.json")};
    in.lab = {true, true, 4321, true, 2};

    DiagnosticInput::Form& form = in.form;
    // The stray spaces here and in several values below are part of the data: they show whether a
    // consumer trims a field or keeps it as typed.
    form.preset = QStringLiteral("Router recovery ");
    form.preset_target_ip = QStringLiteral(" 192.168.1.1");
    form.preset_target_port = 80;
    form.adapter_alias = QStringLiteral("Ethernet 2");
    form.adapter_label = QStringLiteral("Ethernet 2 | Up | 1 Gbps | Intel(R) I219-V");
    // The router is offered with an empty address while DNS is offered with a padded one, so both
    // cases occur in one form.
    form.values = LabFormValues{.host_ip = QStringLiteral(" 10.66.66.1 "),
                                .prefix = 24,
                                .pool_start = QStringLiteral("10.66.66.100 "),
                                .pool_end = QStringLiteral("10.66.66.150"),
                                .offer_router = true,
                                .router_ip = QString(),
                                .offer_dns = true,
                                .dns_ip = QStringLiteral(" 10.66.66.1"),
                                .dhcp_enabled = true,
                                .restore_on_stop = true,
                                .safety_guard = true};
    form.lease_time_seconds = 3600;
    form.auto_refresh_leases = true;
    form.auto_refresh_interval_sec = 5;
    form.session_target_ip = QStringLiteral(" 10.66.66.101 ");
    form.effective_target_ip = QStringLiteral("10.66.66.101");
    // The selected lease and discovery repeat the first row of lease_table and of discovery below.
    form.selected_lease_ip = QStringLiteral("10.66.66.101");
    form.selected_lease_mac = QStringLiteral("AA-BB-CC-00-11-22");
    form.selected_discovery_ip = QStringLiteral("10.66.66.130");
    form.selected_discovery_mac = QStringLiteral("aa-bb-cc-00-11-44");

    const AdapterListEntry entry = adapter_entry();
    in.adapter.link = adapter_link_info(&entry);
    in.adapter.meta = entry;
    // The cached state differs from the live one in three ways, so output shows which was used:
    // the cache has a null gateway, one DNS server and one address, the live state a gateway, two
    // servers and two addresses.
    in.adapter.runtime_state_cache = Json{{"alias", "Ethernet 2"},
                                          {"dhcp", "Disabled"},
                                          {"gateway", nullptr},
                                          {"dns", Json::array({"10.66.66.1"})},
                                          {"ips", Json::array({address("10.66.66.1", 24)})}};
    in.adapter.live_ipv4_state =
        Json{{"alias", "Ethernet 2"},
             {"dhcp", "Disabled"},
             {"gateway", "10.66.66.254"},
             {"dns", Json::array({"10.66.66.1", "1.1.1.1"})},
             {"ips", Json::array({address("10.66.66.1", 24), address("10.66.66.2", 24)})}};

    // The second row has no host name and stops after the MAC address.
    in.lease_table = {
        {QStringLiteral("esp32-a1b2 "), QStringLiteral("10.66.66.101"),
         QStringLiteral("AA-BB-CC-00-11-22"), QStringLiteral("2024-05-06 08:00:00")},
        {QString(), QStringLiteral("10.66.66.102"), QStringLiteral("AA-BB-CC-00-11-33")},
    };
    // The first host name mixes markup characters with both kinds of quotes, the second row has an
    // empty MAC and a name key in place of hostname, and the last is not an object.
    in.discovery = Json::parse(R"([
        {"ip": "10.66.66.130", "mac": "aa-bb-cc-00-11-44", "hostname": "<cam> & 'x' \"y\""},
        {"ip": "10.66.66.131", "mac": "", "name": "Kamera"},
        "régi sor"
    ])");
    in.reservations = Json::parse(R"([
        {"hostname": "nas", "mac": "AA-BB-CC-00-11-55", "ip": "10.66.66.20"},
        42,
        {"mac": "AA-BB-CC-00-11-66", "ip": "10.66.66.21"}
    ])");
    // The count 3 agrees with the three names at the end, which are deliberately not in
    // alphabetical order.
    in.sessions = {
        3,
        QStringLiteral("Router teszt"),
        Json{{"name", "Router teszt"}, {"host_ip", "10.66.66.1"}},
        {QStringLiteral("b-lab"), QStringLiteral("Router teszt"), QStringLiteral("a-lab")}};
    in.tool_rows = diag_tool_rows(sample_tool_catalog(), sample_tool_locator());
    // Covers text ending in a line break, an empty text, one of spaces only and a padded one.
    in.panels = {QStringLiteral("Lab: fut\nHost: 10.66.66.1\n"),
                 QString(),
                 QStringLiteral("   "),
                 QStringLiteral("  Session: Router teszt  "),
                 {QStringLiteral("[2024-05-06 07:00:00] Lab indítva"),
                  QStringLiteral("[2024-05-06 07:00:03] DHCP fut")}};
    return in;
}

} // namespace korvane::testing
