#pragma once

#include "base/json.h"
#include "model/lab_form.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvane {

// One saved lab set-up. Its JSON form is a record of lab_sessions.json.
struct LabSession {
    QString adapter_alias;
    QString adapter_label;
    QString preset;
    QString host_ip;
    int prefix = 24;
    QString pool_start;
    QString pool_end;
    QString target_ip;
    bool dhcp_enabled = true;
    bool restore_on_stop = true;
    bool safety_guard = true;
    bool dhcp_offer_router = false;
    bool dhcp_offer_dns = false;
    QString dhcp_router_ip;
    QString dhcp_dns_ip;
    int lease_time_seconds = DEFAULT_LEASE_SECONDS;
    bool auto_refresh_leases = false;
    // Absent: the stored value is not a number, and the interval box keeps its value.
    std::optional<int> auto_refresh_seconds = 3;
    QString saved_from_version;
    QString saved_at;
    bool lab_running_at_save = false;
    // The adapter's state as a map ({"alias", "error"} when reading it failed); absent: no key.
    std::optional<Json> adapter_runtime_state;
    QString created_at;
    QString updated_at;
    std::optional<QString> imported_at;
    std::optional<QString> imported_from_file;

    bool operator==(const LabSession&) const = default;
};

// Tolerant readers of a stored record: a text (numbers in decimal) trimmed, else empty; a whole
// number, stored as a number or as a text of one (a fraction cut towards zero), else absent.
QString session_text(const Json& record, const char* key);
std::optional<qint64> session_number(const Json& record, const char* key);

// The file record, keys in the stored order; the time stamps and import keys only when set.
Json lab_session_to_json(const LabSession& session);
// A stored record read as a load applies it: wrong types count as missing, texts trimmed,
// missing check boxes ticked as the form's defaults (DHCP, restore, safety guard on).
LabSession lab_session_from_json(const Json& record);

// The lease time a record loads with: 86400 unless it holds a whole number of 1–2147483647.
int session_lease_seconds(const Json& record);

// Everything the Lab page holds that a session saves, read from its widgets.
struct LabSessionSource {
    QString adapter_alias;
    QString adapter_label;
    QString preset;
    LabFormValues form;
    QString target_ip;
    int lease_seconds = DEFAULT_LEASE_SECONDS;
    bool auto_refresh_leases = false;
    int auto_refresh_seconds = 3;
    bool lab_running = false;
    std::optional<Json> adapter_runtime_state;
};

// The session of the current form, saved at `now`, without created_at / updated_at. Host, prefix
// and pool come normalised when the form validates, else as typed (trimmed).
LabSession lab_session_snapshot(const LabSessionSource& source, const QString& now);

// "{preset} - {adapter}": "Egyéni" without a preset, "adapter" without an alias, every "|" and
// ":" of the alias turned into "_".
QString default_lab_session_name(const QString& preset, const QString& adapter_alias);

// Stores the session under the name, replacing an entry of that name: created_at is kept from
// the old entry (its created_at, else its saved_at), else `now`; updated_at is `now`.
void store_lab_session(Json& sessions, const QString& name, LabSession session, const QString& now);

// The store in normal form: names trimmed, blank names dropped, a value that is not a map
// replaced by {"saved_at": now}, a later twin of a trimmed name winning. `changed` says the file
// should be written (something was dropped or replaced); trimming alone does not.
struct NormalizedSessions {
    Json sessions = Json::object();
    bool changed = false;
};
NormalizedSessions normalize_lab_sessions(const Json& stored, const QString& now);

struct SessionListItem {
    QString name;
    QString label; // "{name}  •  {preset}  •  {host}/{prefix}[  •  {adapter}]"

    bool operator==(const SessionListItem&) const = default;
};

// The list rows, newest first (updated_at, else saved_at); equal times by name, case ignored,
// descending.
std::vector<SessionListItem> lab_session_list(const Json& sessions);
// The row to select after a rebuild: the remembered name's, else the first; -1 when empty.
int lab_session_row(const std::vector<SessionListItem>& items, const QString& remembered);

inline const QString NO_SESSION_SELECTED = QStringLiteral("Válassz ki egy mentett lab sessiont.");
inline const QString SESSION_DAMAGED = QStringLiteral("A kiválasztott session adata sérült.");

// The preview with nothing selected.
QString lab_session_empty_preview();
// The preview of one stored record; a record that is not a map gives the unreadable text.
QString lab_session_preview(const QString& name, const Json& record);

// "A session mentve lett, de a jelenlegi IP/pool beállítás hibás lehet:\n\n{error}".
QString session_saved_with_warning_message(const QString& error);
// "Session betöltés: adapter nem található most ({alias})".
QString session_adapter_missing_message(const QString& alias);

// The export envelope of the whole store.
Json lab_sessions_export(const Json& sessions, const QString& now);
// "lab_sessions_export_{YYYYMMDD_HHMMSS}.json" from a now_str stamp.
QString lab_sessions_export_file_name(const QString& now);

struct SessionImportCounts {
    int added = 0;
    int overwritten = 0;
    int skipped = 0;

    bool operator==(const SessionImportCounts&) const = default;
};

// Merges an export envelope or a bare session map into the store in file order. A document that
// is not a JSON object throws Error with the format text and changes nothing.
SessionImportCounts import_lab_sessions(Json& sessions, const Json& document, const QString& path,
                                        const QString& now);
// "Lab session import: {path} (új: …, felülírt: …, kihagyott: …)".
QString session_import_log_line(const QString& path, const SessionImportCounts& counts);
// "Import kész.\n\nÚj: …\nFelülírt: …\nKihagyott: …".
QString session_import_summary(const SessionImportCounts& counts);

} // namespace korvane
