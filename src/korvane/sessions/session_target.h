#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace korvane {

class LabPage;
struct AppContext;

// What the sessions and the wizard read from and set on the leases page. Until the window sets
// it, no lease is selected or listed and the auto-refresh is off at its default interval.
struct LeaseAccess {
    std::function<QString()> selected_ip = [] {
        return QString();
    };
    std::function<int()> lease_count = [] {
        return 0;
    };
    std::function<bool()> auto_refresh_enabled = [] {
        return false;
    };
    std::function<int()> auto_refresh_seconds = [] {
        return 3;
    };
    // Both run the leases page's own handlers, which start, stop or retime its timer.
    std::function<void(int)> set_auto_refresh_seconds = [](int) {
    };
    std::function<void(bool)> set_auto_refresh_enabled = [](bool) {
    };
};

// The device the target actions work against: the session target field's text, kept here so
// that it outlives the field and other pages can read it, and the effective target built from
// it and the other sources. The Lab page is built before this is used.
class SessionTarget : public QObject {
    Q_OBJECT

public:
    SessionTarget(AppContext& context, LabPage& lab, QObject* parent = nullptr);

    // The session target field, trimmed.
    QString session_target_ip_text() const { return target.trimmed(); }
    // The field's text as typed; `changed` follows a real change.
    const QString& field_text() const { return target; }
    void set_field_text(const QString& text);

    void set_lease_access(LeaseAccess access) { lease_access = std::move(access); }
    const LeaseAccess& leases() const { return lease_access; }
    QString selected_lease_ip() const;

    // The buttons of the target row ("Törlés", "Cél IP <- kijelölt kiosztás").
    void session_target_clear();
    void session_target_from_selected_lease();

    // The session target field, else the current preset's saved target, else the selected
    // lease, else the pool start field; not validated.
    QString effective_target_ip_for_wizard() const;

Q_SIGNALS:
    void changed();

private:
    AppContext& context;
    LabPage& lab;
    LeaseAccess lease_access;
    QString target;
};

} // namespace korvane
