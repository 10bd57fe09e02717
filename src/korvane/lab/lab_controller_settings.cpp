#include "lab/lab_controller.h"

#include "kit/app_context.h"
#include "model/window_documents.h"

// The lab controller's settings: the form as the user left it, the preset, the lease time and the
// chosen adapter, each change announced with settings_changed.

namespace korvane {

void LabController::set_form(const LabFormValues& form) {
    const LabFormValues before = lab_settings.form;
    const bool option_source_changed = form.host_ip != before.host_ip ||
                                       form.offer_router != before.offer_router ||
                                       form.offer_dns != before.offer_dns;
    lab_settings.form = option_source_changed ? with_synced_option_fields(form) : form;
    // As the prefix selector holds it.
    lab_settings.form.prefix = clamp_lab_prefix(lab_settings.form.prefix);
    log_switch_changes(before, lab_settings.form);
    Q_EMIT settings_changed();
    if (before.dhcp_enabled != lab_settings.form.dhcp_enabled) {
        Q_EMIT dhcp_toggled(lab_settings.form.dhcp_enabled);
    }
}

void LabController::log_switch_changes(const LabFormValues& before, const LabFormValues& after) {
    const auto on_off = [](bool on) {
        return on ? QStringLiteral("BE") : QStringLiteral("KI");
    };
    if (before.dhcp_enabled != after.dhcp_enabled) {
        context.log(QStringLiteral("DHCP backend opció: %1").arg(on_off(after.dhcp_enabled)));
    }
    if (before.restore_on_stop != after.restore_on_stop) {
        context.log(QStringLiteral("Adapter visszaállítás leállításkor: %1")
                        .arg(on_off(after.restore_on_stop)));
    }
}

void LabController::set_lease_seconds(qint64 seconds) {
    lab_settings.lease_seconds = seconds;
    Q_EMIT settings_changed();
}

void LabController::apply_preset(const QString& name) {
    lab_settings.preset = name;
    if (const PresetDefinition* preset = find_preset(name)) {
        // Only the network fields; the option fields follow the host.
        set_form(apply_preset_to_form(*preset, lab_settings.form));
        lab_settings.lease_seconds =
            apply_preset_lease(*preset, static_cast<int>(lab_settings.lease_seconds));
        context.log(QStringLiteral("Preset betöltve: %1").arg(name));
        context.log(QStringLiteral("Preset lease idő: %1 mp").arg(lab_settings.lease_seconds));
    }
    Q_EMIT settings_changed();
    Q_EMIT preset_changed(name);
}

void LabController::select_preset(const QString& name) {
    if (!PRESET_ORDER.contains(name)) {
        context.log(QStringLiteral("Ismeretlen preset: %1").arg(name));
        return;
    }
    show_preset(name);
    apply_preset(name);
}

bool LabController::show_preset(const QString& name) {
    if (!PRESET_ORDER.contains(name)) {
        return false;
    }
    if (name != lab_settings.preset) {
        apply_preset(name);
    }
    return true;
}

bool LabController::running_lab_matches_settings() const {
    return lab.running_lab && lab_serves_settings(*lab.running_lab, lab_settings);
}

void LabController::load_default_profile() {
    const ProfileFormFill fill = lab_form_from_profile(context.documents.profile);
    lab_settings.lease_seconds = fill.lease_seconds;
    set_form(with_synced_option_fields(fill.form));
}

void LabController::set_selected_adapter(const QString& alias) {
    lab.status.adapter = alias;
    lab_settings.adapter_alias = alias;
    Q_EMIT settings_changed();
}

bool LabController::select_listed_adapter(const QString& alias) {
    if (!find_listed_adapter(lab.adapters, alias)) {
        return false;
    }
    if (alias != lab.status.adapter) {
        select_adapter(alias);
    }
    return true;
}

} // namespace korvane
