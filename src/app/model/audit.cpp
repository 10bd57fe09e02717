#include "model/audit.h"

#include "version.h"

#include <algorithm>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

// A scalar's JSON text (strings quoted and escaped), raw UTF-8.
QString scalar_json(const Json& value) {
    return qs(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString one_line_json(const Json& value) {
    if (value.is_object()) {
        QStringList members;
        for (const auto& [key, member] : value.items()) {
            members << scalar_json(Json(key)) + u": "_s + one_line_json(member);
        }
        return u'{' + members.join(u", "_s) + u'}';
    }
    if (value.is_array()) {
        QStringList items;
        for (const Json& item : value) {
            items << one_line_json(item);
        }
        return u'[' + items.join(u", "_s) + u']';
    }
    return scalar_json(value);
}

QString stored_text(const Json& record, const char* key) {
    const Json* value = json_member(record, key);
    if (!value || value->is_null()) {
        return {};
    }
    return value->is_string() ? qs(value->get<std::string>()) : scalar_json(*value);
}

} // namespace

QString normalize_audit_level(const QString& level) {
    const QString trimmed = level.trimmed();
    return trimmed.isEmpty() ? AUDIT_INFO : trimmed.toUpper();
}

AuditEntry make_audit_entry(const AuditEvent& event, const QString& now) {
    AuditEntry entry;
    entry.ts = now;
    entry.level = normalize_audit_level(event.level);
    entry.action = event.action.trimmed();
    entry.details = truthy(event.details) ? event.details : Json::object();
    return entry;
}

Json audit_entry_to_json(const AuditEntry& entry) {
    Json record = Json::object();
    record["ts"] = ss(entry.ts);
    record["level"] = ss(entry.level);
    record["action"] = ss(entry.action);
    record["details"] = entry.details;
    return record;
}

std::optional<AuditEntry> audit_entry_from_json(const Json& record) {
    if (!record.is_object()) {
        return std::nullopt;
    }
    AuditEntry entry;
    entry.ts = stored_text(record, "ts");
    entry.level = stored_text(record, "level");
    entry.action = stored_text(record, "action");
    const Json* details = json_member(record, "details");
    entry.details = details ? *details : Json();
    return entry;
}

std::vector<AuditEntry> audit_entries_from_json(const Json& document) {
    std::vector<AuditEntry> entries;
    if (!document.is_array()) {
        return entries;
    }
    entries.reserve(document.size());
    for (const Json& record : document) {
        if (std::optional<AuditEntry> entry = audit_entry_from_json(record)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

Json audit_entries_to_json(const std::vector<AuditEntry>& entries) {
    Json document = Json::array();
    for (const AuditEntry& entry : entries) {
        document.push_back(audit_entry_to_json(entry));
    }
    return document;
}

AuditRecords::AuditRecords(const Json& document) {
    if (!document.is_array()) {
        return;
    }
    stored = document;
    readable = audit_entries_from_json(document);
}

void AuditRecords::append(const AuditEntry& entry) {
    stored.push_back(audit_entry_to_json(entry));
    readable.push_back(entry);
    if (stored.size() <= AUDIT_CAPACITY) {
        return;
    }
    const auto dropped = static_cast<std::ptrdiff_t>(stored.size() - AUDIT_KEPT_AFTER_CUT);
    const auto readable_dropped = std::count_if(stored.begin(), stored.begin() + dropped,
                                                [](const Json& item) { return item.is_object(); });
    stored.erase(stored.begin(), stored.begin() + dropped);
    readable.erase(readable.begin(), readable.begin() + readable_dropped);
}

void AuditRecords::clear() {
    stored = Json::array();
    readable.clear();
}

QString audit_details_text(const Json& details) {
    if (details.is_object() || details.is_array()) {
        return one_line_json(details);
    }
    if (details.is_string()) {
        return qs(details.get<std::string>());
    }
    return details.is_null() ? QString() : scalar_json(details);
}

std::vector<AuditTableRow> audit_table_rows(const std::vector<AuditEntry>& entries,
                                            const QString& level_filter, const QString& search) {
    const QString needle = search.trimmed().toLower();
    const bool any_level = level_filter == AUDIT_LEVEL_ALL;
    std::vector<AuditTableRow> rows;
    for (auto it = entries.rbegin(); it != entries.rend() && rows.size() < AUDIT_TABLE_ROWS; ++it) {
        AuditTableRow row{it->ts, it->level.toUpper(), it->action, audit_details_text(it->details)};
        if (!any_level && row.level != level_filter) {
            continue;
        }
        const QString blob =
            QStringList{row.ts, row.level, row.action, row.details}.join(u' ').toLower();
        if (!needle.isEmpty() && !blob.contains(needle)) {
            continue;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QString audit_markdown(const std::vector<AuditEntry>& entries) {
    QStringList lines{u"# "_s + APP_NAME + u" – Műveleti napló"_s, QString()};
    const std::size_t first =
        entries.size() > AUDIT_MARKDOWN_LINES ? entries.size() - AUDIT_MARKDOWN_LINES : 0;
    for (std::size_t i = first; i < entries.size(); ++i) {
        const AuditEntry& entry = entries[i];
        lines << u"- `%1` **%2** `%3` — %4"_s.arg(entry.ts, entry.level, entry.action,
                                                  audit_details_text(entry.details));
    }
    return lines.join(u'\n');
}

QString audit_write_failure_line(const QString& error) {
    return u"Műveleti napló: "_s + error;
}

} // namespace korvane
