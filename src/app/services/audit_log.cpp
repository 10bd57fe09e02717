#include "services/audit_log.h"

namespace korvane {

AuditLog::AuditLog(JsonStore store, std::shared_ptr<const Clock> clock, QObject* parent)
    : QObject(parent)
    , store_(std::move(store))
    , clock_(std::move(clock)) {
    records_ = AuditRecords(store_.load(Json::array()));
}

void AuditLog::add(const AuditEvent& event) {
    records_.append(make_audit_entry(event, clock_->now_str()));
    Q_EMIT changed();
    save();
}

void AuditLog::add(const QString& action, const QString& level, const Json& details) {
    add(AuditEvent{action, level, details});
}

void AuditLog::start_over(const AuditEvent& first) {
    records_.clear();
    add(first);
}

void AuditLog::clear() {
    start_over(AuditEvent{AUDIT_CLEARED, AUDIT_WARN, Json::object()});
}

void AuditLog::reload() {
    records_ = AuditRecords(store_.load(Json::array()));
    Q_EMIT changed();
}

void AuditLog::save() const {
    store_.save(to_json());
}

} // namespace korvane
