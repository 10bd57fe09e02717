#include "services/audit_log.h"

namespace korvane {

AuditLog::AuditLog(JsonStore store, std::shared_ptr<const Clock> clock, QObject* parent)
    : QObject(parent)
    , store_(std::move(store))
    , clock_(std::move(clock)) {
    entries_ = audit_entries_from_json(store_.load(Json::array()));
}

Json AuditLog::to_json() const {
    return audit_entries_to_json(entries_);
}

void AuditLog::add(const AuditEvent& event) {
    append_audit_entry(entries_, make_audit_entry(event, clock_->now_str()));
    Q_EMIT changed();
    save();
}

void AuditLog::add(const QString& action, const QString& level, const Json& details) {
    add(AuditEvent{action, level, details});
}

void AuditLog::start_over(const AuditEvent& first) {
    entries_.clear();
    add(first);
}

void AuditLog::clear() {
    start_over(AuditEvent{AUDIT_CLEARED, AUDIT_WARN, Json::object()});
}

void AuditLog::reload() {
    entries_ = audit_entries_from_json(store_.load(Json::array()));
    Q_EMIT changed();
}

void AuditLog::save() const {
    store_.save(to_json());
}

} // namespace korvane
