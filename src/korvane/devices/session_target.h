#pragma once

#include <QObject>
#include <QString>

namespace korvane {

struct AppContext;
class DevicesController;
class LabController;

// The device the target actions work against: the session target field's text, kept here so
// that it outlives the field and other pages can read it, and the effective target built from
// it, the lab's preset target and pool, and the chosen lease.
class SessionTarget : public QObject {
    Q_OBJECT

public:
    SessionTarget(AppContext& context, const LabController& lab, const DevicesController& devices,
                  QObject* parent = nullptr);

    // The session target field, trimmed.
    QString session_target_ip_text() const { return target.trimmed(); }
    // The field's text as typed; `changed` follows a real change.
    const QString& field_text() const { return target; }
    void set_field_text(const QString& text);

    // The buttons of the target rows ("Törlés", "Cél IP <- kijelölt kiosztás", "Cél IP <-
    // kijelölt felderítés").
    void session_target_clear();
    void session_target_from_selected_lease();
    void session_target_from_selected_discovery();

    // The session target field, else the current preset's saved target, else the chosen lease,
    // else the pool start field; not validated.
    QString effective_target_ip_for_wizard() const;

Q_SIGNALS:
    void changed();

private:
    AppContext& context;
    const LabController& lab;
    const DevicesController& devices;
    QString target;
};

} // namespace korvane
