#include "devices/session_target.h"

#include "devices/devices_controller.h"
#include "kit/app_context.h"
#include "lab/lab_controller.h"
#include "model/lab_wizard.h"

namespace korvane {

SessionTarget::SessionTarget(AppContext& app_context, const LabController& lab_controller,
                             const DevicesController& devices_controller, QObject* parent)
    : QObject(parent)
    , context(app_context)
    , lab(lab_controller)
    , devices(devices_controller) {}

void SessionTarget::set_field_text(const QString& text) {
    if (text == target) {
        return;
    }
    target = text;
    Q_EMIT changed();
}

void SessionTarget::session_target_clear() {
    set_field_text(QString());
    context.log(QStringLiteral("Session cél IP törölve"));
}

void SessionTarget::session_target_from_selected_lease() {
    const QString ip = devices.selected_lease().ip;
    if (ip.isEmpty()) {
        context.env.prompts->info(
            QStringLiteral("Nincs kijelölt kiosztás. A Kiosztások fülön válassz ki egy sort."));
        return;
    }
    set_field_text(ip);
    context.log(QStringLiteral("Session cél IP átvéve a kiosztásból: %1").arg(ip));
}

void SessionTarget::session_target_from_selected_discovery() {
    const QString ip = devices.selected_discovery().ip;
    if (ip.isEmpty()) {
        context.env.prompts->info(QStringLiteral("Válassz ki egy sort a Felderítés táblából."));
        return;
    }
    set_field_text(ip);
    context.log(QStringLiteral("Session cél IP átvéve felderítésből: %1").arg(ip));
}

QString SessionTarget::effective_target_ip_for_wizard() const {
    const LabSettings& settings = lab.settings();
    TargetSources sources;
    sources.session_target = session_target_ip_text();
    // A saved target of the wrong type reads as empty, passing the choice on.
    sources.preset_target = lab.get_preset_target(settings.preset).ip;
    sources.selected_lease = devices.selected_lease().ip;
    sources.pool_start = settings.form.pool_start;
    return korvane::effective_target_ip_for_wizard(sources);
}

} // namespace korvane
