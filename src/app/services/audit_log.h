#pragma once

#include "model/audit.h"
#include "services/clock.h"
#include "services/json_store.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace korvane {

// The audit trail of audit_log.json: kept in memory, oldest first, and written whole after every
// change. Every page reaches the one instance through the application context.
class AuditLog : public QObject {
    Q_OBJECT

public:
    // Loads the file at once (see reload()).
    AuditLog(JsonStore store, std::shared_ptr<const Clock> clock, QObject* parent = nullptr);

    const std::vector<AuditEntry>& entries() const { return records_.entries(); }
    // The list as the file holds it, items that are no entries included (also the diagnostic
    // ZIP's member).
    const Json& to_json() const { return records_.to_json(); }
    const QString& path() const { return store_.path(); }

    // Appends one entry stamped now (level and details normalised, the 5000/4000 cut) and
    // writes the whole list. A failed write throws Error with the store's text; the entry stays
    // in memory and reaches the file with the next successful write.
    void add(const AuditEvent& event);
    void add(const QString& action, const QString& level = AUDIT_INFO,
             const Json& details = Json::object());

    // Empties the log and records `first` as its only entry, in one write (throws like add()).
    void start_over(const AuditEvent& first);
    // The page's "Törlés": leaves exactly one AUDIT_CLEARED entry (WARN, no details).
    void clear();

    // Reads the file again: missing, unreadable or not a list gives an empty log. No write.
    void reload();

Q_SIGNALS:
    // After every change of the in-memory list, before its write.
    void changed();

private:
    void save() const;

    JsonStore store_;
    std::shared_ptr<const Clock> clock_;
    AuditRecords records_;
};

} // namespace korvane
