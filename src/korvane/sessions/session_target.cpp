#include "sessions/session_target.h"

#include "kit/app_context.h"
#include "lab/lab_page.h"
#include "model/lab_wizard.h"

namespace korvane {

SessionTarget::SessionTarget(AppContext& app_context, LabPage& lab_page, QObject* parent)
    : QObject(parent)
    , context(app_context)
    , lab(lab_page) {}

void SessionTarget::set_field_text(const QString& text) {
    if (text == target) {
        return;
    }
    target = text;
    Q_EMIT changed();
}

QString SessionTarget::selected_lease_ip() const {
    return lease_access.selected_ip().trimmed();
}

void SessionTarget::session_target_clear() {
    set_field_text(QString());
    context.log(QStringLiteral("Session cél IP törölve"));
}

void SessionTarget::session_target_from_selected_lease() {
    const QString ip = selected_lease_ip();
    if (ip.isEmpty()) {
        context.env.prompts->info(
            QStringLiteral("Nincs kijelölt kiosztás. A Kiosztások fülön válassz ki egy sort."));
        return;
    }
    set_field_text(ip);
    context.log(QStringLiteral("Session cél IP átvéve a kiosztásból: %1").arg(ip));
}

QString SessionTarget::effective_target_ip_for_wizard() const {
    TargetSources sources;
    sources.session_target = session_target_ip_text();
    // A saved target of the wrong type reads as empty, passing the choice on.
    sources.preset_target = lab.controller().get_preset_target(lab.preset_name()).ip;
    sources.selected_lease = selected_lease_ip();
    sources.pool_start = lab.lab_form_values().pool_start;
    return korvane::effective_target_ip_for_wizard(sources);
}

} // namespace korvane
