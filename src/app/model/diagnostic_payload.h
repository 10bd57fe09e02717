#pragma once

#include "base/json.h"
#include "model/adapter_link.h"
#include "model/lab_form.h"
#include "model/tool_catalog.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace korvane {

// How many application log lines a diagnostic report carries.
inline constexpr int DIAGNOSTIC_LOG_TAIL_LINES = 200;

// Where the program's files live, as the diagnostic report lists them.
struct DiagnosticPaths {
    QString app_root;
    QString config_dir;
    QString state_dir;
    QString runtime_dir;
    QString log_path;
    QString dhcp_runtime_ini;
    QString tool_catalog;
    QString tool_paths;
    QString tool_meta;
    QString tool_packs;
    QString preset_targets;
    QString lab_sessions;
    QString dhcp_reservations;
    QString adapter_backup;
};

// Everything a diagnostic report or a lab snapshot reads from the window, as plain values.
// A widget that does not exist leaves its default; texts are taken as they stand (the builders
// trim where a field's text is meant).
struct DiagnosticInput {
    QString active_view;
    QString exported_at;

    struct System {
        QString platform;
        QString runtime; // "Qt {version} ({compiler}, {architecture})"
        QString executable;
        QString admin_ui; // the administrator card's text, empty without the card
    } system;

    DiagnosticPaths paths;

    struct Lab {
        bool running = false;
        bool dhcp_backend_running = false;
        std::optional<qint64> dhcp_backend_pid; // while the server process is alive
        bool dhcp_runtime_ini_exists = false;
        int current_leases_count = 0;
    } lab;

    struct Form {
        QString preset;
        QString preset_target_ip;
        int preset_target_port = 0;
        QString adapter_alias;
        QString adapter_label;
        // Every field empty and every box off when the form has no widgets (prefix 24).
        LabFormValues values{.host_ip = {},
                             .prefix = 24,
                             .pool_start = {},
                             .pool_end = {},
                             .offer_router = false,
                             .router_ip = {},
                             .offer_dns = false,
                             .dns_ip = {},
                             .dhcp_enabled = false,
                             .restore_on_stop = false,
                             .safety_guard = false};
        int lease_time_seconds = DEFAULT_LEASE_SECONDS;
        bool auto_refresh_leases = false;
        int auto_refresh_interval_sec = 0;
        QString session_target_ip;
        QString effective_target_ip;
        QString selected_lease_ip;
        QString selected_lease_mac;
        QString selected_discovery_ip;
        QString selected_discovery_mac;
    } form;

    struct Adapter {
        std::optional<AdapterLinkInfo> link;  // absent without an adapter selector
        std::optional<AdapterListEntry> meta; // the selected adapter's entry; absent when none
        Json runtime_state_cache;             // null, an AdapterState map or {alias, error}
        Json live_ipv4_state = Json::object();
    } adapter;

    // The lease table's cells row by row (see table_to_rows), the lease end as the server wrote
    // it; true when those ends are Unix seconds (dnsmasq's).
    QList<QStringList> lease_table;
    bool lease_end_is_unix_time = false;
    Json discovery = Json::array();
    Json reservations = Json::array();

    struct Sessions {
        int count = 0;
        QString selected_name;
        Json selected_data; // the selected LabSession record
        QStringList names;
    } sessions;

    Json tool_rows = Json::array(); // diag_tool_rows

    struct Panels {
        QString runtime_panel_text;
        QString workflow_panel_text;
        QString wizard_panel_text;
        QString session_panel_text;
        QStringList log_tail;
    } panels;
};

// The trimmed texts of the first `column_count` cells of every row (a missing cell gives an
// empty text), leaving out placeholder rows (first cell starting with "— ") and empty rows.
QList<QStringList> table_to_rows(const QList<QStringList>& cells, int column_count);

// Where a catalog tool is, as the tool manager resolves it.
struct ToolLocator {
    std::function<std::optional<QString>(const QString& tool_id)> resolve;
    std::function<QString(const QString& tool_id)> default_dir;
};

// One row per catalog tool in catalog order: id, name, category, level, exe_name, path, exists,
// default_dir. Entries that are not maps or have an empty id are skipped.
Json diag_tool_rows(const std::vector<ToolDef>& catalog_tools, const ToolLocator& locator);

// The host, prefix and pool of the lab form as a saved record holds them: normalised when the
// form validates, else the trimmed field texts and the spin box value.
struct LabNetworkFields {
    QString host_ip;
    int prefix = 24;
    QString pool_start;
    QString pool_end;
};
LabNetworkFields lab_network_fields(const LabFormValues& form);

// The DiagnosticPayload; every key but `report_template`, which the report export adds.
Json build_lab_diagnostic_payload(const DiagnosticInput& input);

// The lab snapshot export's document, keys in order. Reads neither the live adapter state nor
// the tool rows, log tail or sessions of the input.
Json build_lab_snapshot(const DiagnosticInput& input);

struct DiagnosticSummary {
    QString status; // "OK", "FIGYELMEZTETÉS" or "HIBAKERESÉS JAVASOLT"
    QStringList warnings;
    QStringList tips;
    QStringList highlights;
};

// Reads the payload tolerantly: a missing section is an empty map, a missing count 0.
DiagnosticSummary diagnostic_summary(const Json& payload);

// "{IPAddress}/{PrefixLength}" of every map entry of an `ips` list, "-" for a missing part.
QStringList ipv4_address_texts(const Json& ips);

} // namespace korvane
