#pragma once

#include "base/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvane {

// ---- Levels and actions ----

inline const QString AUDIT_INFO = QStringLiteral("INFO");
inline const QString AUDIT_WARN = QStringLiteral("WARN");
inline const QString AUDIT_ERROR = QStringLiteral("ERROR");

// Every action the program records; nothing else writes an audit entry.
inline const QString SAFE_LAB_MODE_SET = QStringLiteral("SAFE_LAB_MODE_SET");
inline const QString PROFILE_SAVE = QStringLiteral("PROFILE_SAVE");
inline const QString PROFILE_APPLY = QStringLiteral("PROFILE_APPLY");
inline const QString PROFILE_DELETE = QStringLiteral("PROFILE_DELETE");
inline const QString PROFILE_EXPORT = QStringLiteral("PROFILE_EXPORT");
inline const QString PROFILE_IMPORT = QStringLiteral("PROFILE_IMPORT");
inline const QString AUDIT_CLEARED = QStringLiteral("AUDIT_CLEARED");
inline const QString DIAG_EXPORT = QStringLiteral("DIAG_EXPORT");
inline const QString CONFIG_EXPORT = QStringLiteral("CONFIG_EXPORT");
inline const QString CONFIG_IMPORT = QStringLiteral("CONFIG_IMPORT");
inline const QString FACTORY_RESET = QStringLiteral("FACTORY_RESET");

// The list holds at most this many entries; an append past it keeps the newest KEPT ones.
inline constexpr std::size_t AUDIT_CAPACITY = 5000;
inline constexpr std::size_t AUDIT_KEPT_AFTER_CUT = 4000;
inline constexpr std::size_t AUDIT_TABLE_ROWS = 2000;
inline constexpr std::size_t AUDIT_MARKDOWN_LINES = 400;

// "" and blanks give "INFO"; anything else trimmed and upper-cased ("warn" → "WARN").
QString normalize_audit_level(const QString& level);

// What one call of `audit` records; the time stamp is added when it is appended.
struct AuditEvent {
    QString action;
    QString level = AUDIT_INFO;
    Json details = Json::object();

    bool operator==(const AuditEvent&) const = default;
};

// One record of audit_log.json. Texts are kept as stored (a file may hold "warn"); the views
// upper-case the level where they compare or show it.
struct AuditEntry {
    QString ts;
    QString level;
    QString action;
    Json details = Json::object(); // as stored; null when the record has none

    bool operator==(const AuditEntry&) const = default;
};

// The entry an append stores: level normalised, action trimmed, details an empty map when they
// are absent, null or empty.
AuditEntry make_audit_entry(const AuditEvent& event, const QString& now);

// {"ts", "level", "action", "details"} in that order.
Json audit_entry_to_json(const AuditEntry& entry);
// Absent for anything but a map. Texts are read tolerantly: a number or yes/no in its JSON
// form, a missing or null value empty.
std::optional<AuditEntry> audit_entry_from_json(const Json& record);

// The entries a list holds: anything but a JSON list has none; items that are not maps are left
// out, since no view can show them.
std::vector<AuditEntry> audit_entries_from_json(const Json& document);
Json audit_entries_to_json(const std::vector<AuditEntry>& entries);

// The audit file's list as it is kept: every item exactly as stored, in file order, and the
// entries among them for the views. An item that is no map (or a map with keys of its own) is
// written back untouched; the views skip what they cannot show.
class AuditRecords {
public:
    AuditRecords() = default;
    // Anything but a JSON list is an empty log.
    explicit AuditRecords(const Json& document);

    const std::vector<AuditEntry>& entries() const { return readable; }
    const Json& to_json() const { return stored; }

    // Appends and, when the list grows past AUDIT_CAPACITY items (readable or not), keeps the
    // newest AUDIT_KEPT_AFTER_CUT of them.
    void append(const AuditEntry& entry);
    void clear();

private:
    Json stored = Json::array();
    std::vector<AuditEntry> readable;
};

// A map or list as one line of JSON with ", " between items and ": " after keys, non-ASCII
// kept ({"name": "ESP32 lab"}); a text as it is; null empty; other values in their JSON form.
QString audit_details_text(const Json& details);

// ---- The audit page ----

inline const QString AUDIT_LEVEL_ALL = QStringLiteral("Összes");
// The level combo's items, the first selected.
inline const QStringList AUDIT_LEVEL_FILTERS{AUDIT_LEVEL_ALL, AUDIT_INFO, AUDIT_WARN, AUDIT_ERROR};
inline const QStringList AUDIT_TABLE_HEADERS{QStringLiteral("Idő"), QStringLiteral("Szint"),
                                             QStringLiteral("Művelet"),
                                             QStringLiteral("Részletek")};

struct AuditTableRow {
    QString ts;
    QString level; // upper-cased
    QString action;
    QString details;

    bool operator==(const AuditTableRow&) const = default;
};

// The table's rows: entries whose upper-cased level equals the filter (any level for
// AUDIT_LEVEL_ALL) and whose "ts level action details" text contains the trimmed search text,
// case ignored; newest first, at most AUDIT_TABLE_ROWS.
std::vector<AuditTableRow> audit_table_rows(const std::vector<AuditEntry>& entries,
                                            const QString& level_filter, const QString& search);

// The clipboard text: the heading, an empty line and one line per entry of the last
// AUDIT_MARKDOWN_LINES, joined by "\n" without a final one; an empty log gives the heading and
// "\n". Independent of the page's filters.
QString audit_markdown(const std::vector<AuditEntry>& entries);

// The table's one row when nothing is shown: an empty log, or entries the filter hides.
inline const QString AUDIT_EMPTY_PLACEHOLDER = QStringLiteral("— Nincs naplóbejegyzés —");
inline const QString AUDIT_NO_MATCH_PLACEHOLDER =
    QStringLiteral("— Nincs a szűrésnek megfelelő bejegyzés —");

inline const QString AUDIT_COPIED_MESSAGE =
    QStringLiteral("A műveleti napló Markdown formátumban a vágólapra került.");
inline const QString AUDIT_CLEAR_QUESTION = QStringLiteral("Biztosan törlöd a műveleti naplót?");

// The log line of a failed audit write: "Műveleti napló: {error}".
QString audit_write_failure_line(const QString& error);

} // namespace korvane
