/*
 * Turns the plain values of a DiagnosticInput into two JSON documents, the full diagnostic payload
 * and the flatter lab snapshot, and condenses a finished payload into a status with warnings, tips
 * and highlights. Small section builders produce one object or list each, and the two document
 * builders put them together, sharing the app, link and lease parts. The summary works the other
 * way round: it looks the same keys up again by name, so a key renamed in a section has to be
 * renamed there too. Nothing is kept between calls.
 */
#include "model/diagnostic_payload.h"

#include "version.h"

namespace korvane {

namespace {

// Starts from an explicit array, because a default Json is null: without it an empty list would be
// written as null instead of [].
Json text_list(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts) {
        list.push_back(ss(text));
    }
    return list;
}

// Anything but an array, null included, becomes [], so the loops and counts that follow need no
// type check of their own.
Json list_or_empty(const Json& value) {
    return value.is_array() ? value : Json::array();
}

// The type check matters because size() also answers for other kinds: an object gives its number
// of keys and a plain text gives 1, which would pass for one record.
std::size_t list_size(const Json& value) {
    return value.is_array() ? value.size() : 0;
}

Json app_section(const DiagnosticInput& input) {
    return Json{{"name", ss(APP_NAME)},
                {"version", ss(APP_VERSION)},
                {"active_view", ss(input.active_view)}};
}

// Without an adapter selector the link is {} instead of null, so both documents carry the key with
// an object to look into.
Json link_section(const DiagnosticInput& input) {
    return input.adapter.link ? adapter_link_json(*input.adapter.link) : Json::object();
}

// The lease table read with its four columns: hostname, IP, MAC, lease end (the server's own
// value), and whether that end is Unix seconds.
Json lease_records(const QList<QStringList>& cells, bool unix_time) {
    Json leases = Json::array();
    // table_to_rows fills short rows up to the four columns asked for, which is what makes row[3]
    // valid for a source row with fewer cells. The indexes below and this count have to change
    // together.
    for (const QStringList& row : table_to_rows(cells, 4)) {
        // The time flag is repeated in each record although it is the same for the whole table, so
        // a reader holding a single lease can tell whether "expires" is a number of seconds or a
        // ready text.
        leases.push_back(Json{{"hostname", ss(row[0])},
                              {"ip", ss(row[1])},
                              {"mac", ss(row[2])},
                              {"expires", ss(row[3])},
                              {"expires_unix_time", unix_time}});
    }
    return leases;
}

// The texts go in untrimmed; diagnostic_summary trims and lowercases admin_ui itself before
// comparing it.
Json system_section(const DiagnosticInput::System& system) {
    return Json{{"platform", ss(system.platform)},
                {"runtime", ss(system.runtime)},
                {"executable", ss(system.executable)},
                {"admin_ui", ss(system.admin_ui)}};
}

// The text report walks this object instead of naming its keys, so a path added here appears in
// the report with the key as its label.
Json paths_section(const DiagnosticPaths& paths) {
    return Json{{"app_root", ss(paths.app_root)},
                {"config_dir", ss(paths.config_dir)},
                {"state_dir", ss(paths.state_dir)},
                {"runtime_dir", ss(paths.runtime_dir)},
                {"log_path", ss(paths.log_path)},
                {"dhcp_runtime_ini", ss(paths.dhcp_runtime_ini)},
                {"tool_catalog", ss(paths.tool_catalog)},
                {"tool_paths", ss(paths.tool_paths)},
                {"tool_meta", ss(paths.tool_meta)},
                {"tool_packs", ss(paths.tool_packs)},
                {"preset_targets", ss(paths.preset_targets)},
                {"lab_sessions", ss(paths.lab_sessions)},
                {"dhcp_reservations", ss(paths.dhcp_reservations)},
                {"adapter_backup", ss(paths.adapter_backup)}};
}

// Running state of the lab plus counts. current_leases_count is the caller's figure and is not
// derived from the lease table, so it can differ from the length of "leases", where placeholder
// and empty rows are left out.
Json lab_section(const DiagnosticInput& input) {
    const DiagnosticInput::Lab& lab = input.lab;
    // A missing process id is written as null rather than 0; the report shows null as "-", while a
    // 0 would be printed as if it were an id.
    return Json{{"running", lab.running},
                {"dhcp_backend_running", lab.dhcp_backend_running},
                {"dhcp_backend_pid", lab.dhcp_backend_pid ? Json(*lab.dhcp_backend_pid) : Json()},
                {"dhcp_runtime_ini_exists", lab.dhcp_runtime_ini_exists},
                {"current_leases_count", lab.current_leases_count},
                {"discovery_count", list_size(input.discovery)},
                {"reservation_count", list_size(input.reservations)}};
}

// For form fields, where blanks around the typed text carry no meaning.
Json trimmed(const QString& text) {
    return ss(text.trimmed());
}

Json ui_config_section(const DiagnosticInput::Form& form) {
    // Host, prefix and pool come from the validated form where possible, so these four can differ
    // from what the user typed, while the snapshot keeps the typed values.
    const LabNetworkFields network = lab_network_fields(form.values);
    const LabFormValues& values = form.values;
    // The router and DNS addresses are written even when their offer box is off; a reader has to
    // check the matching flag before taking an address as being in use.
    return Json{{"preset", trimmed(form.preset)},
                {"preset_target_ip", trimmed(form.preset_target_ip)},
                {"preset_target_port", form.preset_target_port},
                {"adapter_alias", trimmed(form.adapter_alias)},
                {"adapter_label", trimmed(form.adapter_label)},
                {"host_ip", ss(network.host_ip)},
                {"prefix", network.prefix},
                {"pool_start", ss(network.pool_start)},
                {"pool_end", ss(network.pool_end)},
                {"dhcp_enabled", values.dhcp_enabled},
                {"restore_on_stop", values.restore_on_stop},
                {"safety_guard", values.safety_guard},
                {"dhcp_offer_router", values.offer_router},
                {"dhcp_router_ip", trimmed(values.router_ip)},
                {"dhcp_offer_dns", values.offer_dns},
                {"dhcp_dns_ip", trimmed(values.dns_ip)},
                {"lease_time_seconds", form.lease_time_seconds},
                {"auto_refresh_leases", form.auto_refresh_leases},
                {"auto_refresh_interval_sec", form.auto_refresh_interval_sec},
                {"session_target_ip", trimmed(form.session_target_ip)},
                {"effective_target_ip", trimmed(form.effective_target_ip)},
                {"selected_lease_ip", trimmed(form.selected_lease_ip)},
                {"selected_lease_mac", trimmed(form.selected_lease_mac)},
                {"selected_discovery_ip", trimmed(form.selected_discovery_ip)},
                {"selected_discovery_mac", trimmed(form.selected_discovery_mac)}};
}

// The runtime cache passes through unchanged, null included. The live state is replaced by {} when
// it is not an object, and an absent meta entry becomes {} as well.
Json adapter_section(const DiagnosticInput& input) {
    const DiagnosticInput::Adapter& adapter = input.adapter;
    return Json{{"link", link_section(input)},
                {"meta", adapter.meta ? adapter.meta->to_json() : Json::object()},
                {"runtime_state_cache", adapter.runtime_state_cache},
                {"live_ipv4_state",
                 adapter.live_ipv4_state.is_object() ? adapter.live_ipv4_state : Json::object()}};
}

Json sessions_section(const DiagnosticInput::Sessions& sessions) {
    QStringList names = sessions.names;
    // Sorts a copy, as the input is const. The comparison is by character code, so capitals come
    // before small letters: "Zeta", "alpha", "beta".
    names.sort(Qt::CaseSensitive);
    // The record is written only when a name is selected and the data really is an object; a
    // leftover record without a name gives null. The name itself is written in either case.
    const bool selected = !sessions.selected_name.isEmpty() && sessions.selected_data.is_object();
    return Json{{"count", sessions.count},
                {"selected_name", ss(sessions.selected_name)},
                {"selected_data", selected ? sessions.selected_data : Json()},
                {"names", text_list(names)}};
}

// Counts the rows whose "exists" holds. Eight rows with three found tools give ready_count 3 and
// total_count 8, which the summary later shows as 3/8.
Json tools_section(const Json& tool_rows) {
    const Json items = list_or_empty(tool_rows);
    int ready = 0;
    for (const Json& row : items) {
        ready += json_truthy(row, "exists", false) ? 1 : 0;
    }
    return Json{{"ready_count", ready}, {"total_count", items.size()}, {"items", items}};
}

// Panel texts and log lines are taken whole: DIAGNOSTIC_LOG_TAIL_LINES is not applied here, so the
// length of the tail is decided by whoever fills log_tail.
Json panels_section(const DiagnosticInput::Panels& panels) {
    return Json{{"runtime_panel_text", ss(panels.runtime_panel_text)},
                {"workflow_panel_text", ss(panels.workflow_panel_text)},
                {"wizard_panel_text", ss(panels.wizard_panel_text)},
                {"session_panel_text", ss(panels.session_panel_text)},
                {"log_tail", text_list(panels.log_tail)}};
}

// Trimming makes a field of nothing but blanks count as empty in the summary's checks.
QString trimmed_text(const Json& section, const char* key) {
    return json_text(section, key).trimmed();
}

qint64 count_of(const Json& section, const char* key) {
    return json_integer(section, key).value_or(0);
}

// No warning gives "OK", one or two give "FIGYELMEZTETÉS", three or more "HIBAKERESÉS JAVASOLT".
// Tips and highlights have no influence.
QString status_word(qsizetype warnings) {
    if (warnings == 0) {
        return QStringLiteral("OK");
    }
    return warnings < 3 ? QStringLiteral("FIGYELMEZTETÉS") : QStringLiteral("HIBAKERESÉS JAVASOLT");
}

} // namespace

QList<QStringList> table_to_rows(const QList<QStringList>& cells, int column_count) {
    QList<QStringList> rows;
    for (const QStringList& source : cells) {
        QStringList row;
        bool any_text = false;
        for (int column = 0; column < column_count; ++column) {
            row << (column < source.size() ? source[column].trimmed() : QString());
            any_text = any_text || !row.back().isEmpty();
        }
        // Tested on the trimmed cell, so the dash and space must be followed by text to match. The
        // isEmpty() check comes first because front() on an empty row, as a column_count of 0
        // would give, is undefined.
        const bool placeholder = !row.isEmpty() && row.front().startsWith(QStringLiteral("— "));
        if (any_text && !placeholder) {
            rows << row;
        }
    }
    return rows;
}

// Lists the found and the missing tools alike, keeping catalog order. Both locator functions are
// called here, so they must be set: an empty std::function throws when called.
Json diag_tool_rows(const std::vector<ToolDef>& catalog_tools, const ToolLocator& locator) {
    Json rows = Json::array();
    for (const ToolDef& tool : catalog_tools) {
        const QString& id = tool.id;
        if (id.isEmpty()) {
            continue;
        }
        // Resolved once per tool, and both "path" and "exists" come from this one answer, so they
        // cannot contradict each other. No path means an empty text and false.
        const std::optional<QString> path = locator.resolve(id);
        const QString name = tool.name.value_or(QString());
        // The id stands in for a name that is missing or empty, so the row has something to show.
        rows.push_back(Json{{"id", ss(id)},
                            {"name", ss(name.isEmpty() ? id : name)},
                            {"category", ss(tool.category.value_or(QString()))},
                            {"level", ss(tool.level)},
                            {"exe_name", ss(tool.exe_name.value_or(QString()))},
                            {"path", ss(path.value_or(QString()))},
                            {"exists", path.has_value()},
                            {"default_dir", ss(locator.default_dir(id))}});
    }
    return rows;
}

LabNetworkFields lab_network_fields(const LabFormValues& form) {
    const LabValidation validation = validate_inputs(form);
    // The inputs are dereferenced only behind this check; the other branch has to do without them.
    if (validation.ok()) {
        const LabInputs& inputs = *validation.inputs;
        // Filled by position: host, prefix, pool start, pool end. Three of the four are texts, so
        // swapping two of them would still compile.
        return {inputs.host, inputs.prefix, inputs.pool_start, inputs.pool_end};
    }
    // All or nothing: when validation fails, even the fields that were fine come from the form as
    // typed, never a mix of normalised and raw values.
    return {form.host_ip.trimmed(), form.prefix, form.pool_start.trimmed(),
            form.pool_end.trimmed()};
}

Json build_lab_diagnostic_payload(const DiagnosticInput& input) {
    // diagnostic_summary and the report renderer find the sections by these names, and a lookup
    // that misses gives an empty section rather than an error, so a misspelt key shows up as
    // absent data.
    return Json{{"app", app_section(input)},
                {"exported_at", ss(input.exported_at)},
                {"system", system_section(input.system)},
                {"paths", paths_section(input.paths)},
                {"lab", lab_section(input)},
                {"ui_config", ui_config_section(input.form)},
                {"adapter", adapter_section(input)},
                {"leases", lease_records(input.lease_table, input.lease_end_is_unix_time)},
                {"discovery", list_or_empty(input.discovery)},
                {"reservations", list_or_empty(input.reservations)},
                {"sessions", sessions_section(input.sessions)},
                {"tools", tools_section(input.tool_rows)},
                {"panels", panels_section(input.panels)}};
}

Json build_lab_snapshot(const DiagnosticInput& input) {
    const DiagnosticInput::Form& form = input.form;
    const LabFormValues& values = form.values;
    // Host, prefix and pool are copied as typed, without validation, so a half-typed address is
    // kept. The keys are flat and partly named differently from the payload's (target_ip_effective
    // here, effective_target_ip there), so diagnostic_summary cannot be used on a snapshot.
    return Json{{"app", app_section(input)},
                {"exported_at", ss(input.exported_at)},
                {"lab_running", input.lab.running},
                {"preset", trimmed(form.preset)},
                {"adapter_alias", trimmed(form.adapter_alias)},
                {"link", link_section(input)},
                {"host_ip", trimmed(values.host_ip)},
                {"prefix", values.prefix},
                {"pool_start", trimmed(values.pool_start)},
                {"pool_end", trimmed(values.pool_end)},
                {"dhcp_backend_enabled", values.dhcp_enabled},
                {"dhcp_offer_router", values.offer_router},
                {"dhcp_router_ip", trimmed(values.router_ip)},
                {"dhcp_offer_dns", values.offer_dns},
                {"dhcp_dns_ip", trimmed(values.dns_ip)},
                {"target_ip_effective", trimmed(form.effective_target_ip)},
                {"target_ip_manual", trimmed(form.session_target_ip)},
                {"selected_lease_ip", trimmed(form.selected_lease_ip)},
                {"selected_lease_mac", trimmed(form.selected_lease_mac)},
                {"leases", lease_records(input.lease_table, input.lease_end_is_unix_time)},
                {"discovery", list_or_empty(input.discovery)},
                {"reservations", list_or_empty(input.reservations)},
                {"runtime_panel_text", ss(input.panels.runtime_panel_text)}};
}

QStringList ipv4_address_texts(const Json& ips) {
    QStringList texts;
    if (!ips.is_array()) {
        return texts;
    }
    for (const Json& entry : ips) {
        // Entries of another kind are skipped, so the result can be shorter than the list.
        if (!entry.is_object()) {
            continue;
        }
        const QString address = json_text(entry, "IPAddress");
        const Json* prefix = json_member(entry, "PrefixLength");
        QString prefix_text;
        // The prefix length is accepted as a whole number or as a text; any other kind, such as
        // null or 24.5, leaves it empty and ends as "-".
        if (prefix && prefix->is_number_integer()) {
            prefix_text = QString::number(prefix->get<qint64>());
        } else if (prefix && prefix->is_string()) {
            prefix_text = qs(prefix->get<std::string>());
        }
        texts << QStringLiteral("%1/%2").arg(address.isEmpty() ? QStringLiteral("-") : address,
                                             prefix_text.isEmpty() ? QStringLiteral("-")
                                                                   : prefix_text);
    }
    return texts;
}

// Runs independent checks one after another, each adding to the lists. The order of the checks is
// the order of the lines in the report.
DiagnosticSummary diagnostic_summary(const Json& payload) {
    const Json system = json_object(payload, "system");
    const Json ui = json_object(payload, "ui_config");
    const Json lab = json_object(payload, "lab");
    const Json tools = json_object(payload, "tools");
    const Json adapter = json_object(payload, "adapter");
    const Json link = json_object(adapter, "link");
    const Json live = json_object(adapter, "live_ipv4_state");

    DiagnosticSummary summary;
    const QString admin = trimmed_text(system, "admin_ui").toLower();
    // Only the exact words "nem" and "igen" count. Any other text, such as the empty one of a
    // window without the card, adds neither a warning nor a highlight.
    if (admin == QLatin1String("nem")) {
        summary.warnings << QStringLiteral("A program nincs rendszergazdaként futtatva (egyes "
                                           "hálózati műveletek emiatt nem működnek).");
    } else if (admin == QLatin1String("igen")) {
        summary.highlights << QStringLiteral("Rendszergazda jog: rendben");
    }

    const QString alias = trimmed_text(ui, "adapter_alias");
    if (alias.isEmpty()) {
        summary.warnings << QStringLiteral("Nincs kiválasztva lab adapter.");
    } else {
        summary.highlights << QStringLiteral("Adapter: %1").arg(alias);
    }

    // A stopped lab is a tip and not a warning, so it does not worsen the status.
    if (json_truthy(lab, "running", false)) {
        summary.highlights << QStringLiteral("Lab állapot: fut");
    } else {
        summary.tips << QStringLiteral("A Lab nincs elindítva. Indítsd a Lab Port fülön, ha aktív "
                                       "tesztet szeretnél.");
    }

    // DHCP switched off is a valid way of working and counts as a highlight. With it on, a backend
    // that is not running is a warning even while the lab itself is stopped.
    if (!json_truthy(ui, "dhcp_enabled", false)) {
        summary.highlights << QStringLiteral("DHCP: kikapcsolva (statikus/IP felderítés mód)");
    } else if (json_truthy(lab, "dhcp_backend_running", false)) {
        summary.highlights << QStringLiteral("DHCP backend: fut");
    } else {
        summary.warnings << QStringLiteral(
            "A DHCP opció be van kapcsolva, de a DHCP backend nem fut.");
        summary.tips << QStringLiteral("Ellenőrizd az Open DHCP Server útvonalát az "
                                       "Eszközkönyvtárban, majd indítsd újra a labot.");
    }

    const qint64 ready = count_of(tools, "ready_count");
    const qint64 total = count_of(tools, "total_count");
    summary.highlights << QStringLiteral("Eszközök: %1/%2 beállítva").arg(ready).arg(total);
    // One found tool is enough to avoid the warning, so 1/12 passes. An empty catalog, 0/0, gives
    // none either, as there is nothing to set up.
    if (total > 0 && ready == 0) {
        summary.warnings << QStringLiteral(
            "Nincs beállított külső eszköz (PuTTY/Wireshark/Nmap stb.).");
        summary.tips << QStringLiteral(
            "Az Eszközkönyvtár → Státusz mátrix segít a hiányzó toolok gyors bemásolásában.");
    }

    const QString link_state = trimmed_text(link, "state").toLower();
    const QString link_label = trimmed_text(link, "label");
    // The state decides between warning and highlight, the label only supplies the words. A good
    // state without a label adds nothing.
    if (link_state == QLatin1String("err") || link_state == QLatin1String("warn")) {
        summary.warnings << QStringLiteral("Adapter link állapot: %1")
                                .arg(link_label.isEmpty() ? QStringLiteral("hibás/figyelmeztetés")
                                                          : link_label);
    } else if (!link_label.isEmpty()) {
        summary.highlights << QStringLiteral("Link: %1").arg(link_label);
    }

    const QStringList addresses = ipv4_address_texts(json_array(live, "ips"));
    if (!json_array(live, "ips").empty()) {
        summary.highlights << QStringLiteral("Élő IPv4: %1").arg(addresses.join(u", "));
    }

    // A tip only when both are empty: a target typed for the session or one worked out from
    // elsewhere is enough.
    if (trimmed_text(ui, "effective_target_ip").isEmpty() &&
        trimmed_text(ui, "session_target_ip").isEmpty()) {
        summary.tips << QStringLiteral("Még nincs cél IP kiválasztva. Vedd át a "
                                       "Kiosztások/Felderítés táblából a workflow gyorsgombokhoz.");
    }

    // Has to follow the last check, as it counts the warnings gathered so far. No administrator
    // rights and no adapter make two, "FIGYELMEZTETÉS"; a DHCP backend that is down makes three,
    // "HIBAKERESÉS JAVASOLT".
    summary.status = status_word(summary.warnings.size());
    return summary;
}

} // namespace korvane
