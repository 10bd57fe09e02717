#include "workflows/lab_start_sequence.h"

#include "kit/app_context.h"

namespace korvane {

namespace {

void restart_with_the_settings(AppContext& context, LabController& lab, const ActionDone& done) {
    const LabSettings wanted = lab.settings();
    const auto restarted = [&context, wanted, done](bool ok) {
        if (ok) {
            context.log(QStringLiteral("Lab újraindítva az új beállításokkal: %1 (%2/%3)")
                            .arg(wanted.adapter_alias, wanted.form.host_ip.trimmed(),
                                 QString::number(wanted.form.prefix)));
        }
        done(ok);
    };
    if (!lab.start_lab(restarted)) {
        done(false);
    }
}

} // namespace

void apply_host_ip_then_start_lab(AppContext& context, LabController& lab, ActionDone done) {
    if (lab.state().status.lab_running && !lab.running_lab_matches_settings()) {
        restart_with_the_settings(context, lab, done);
        return;
    }
    const auto applied = [&lab, done](bool ok) {
        if (!ok || lab.state().status.lab_running) {
            done(ok);
            return;
        }
        if (!lab.start_lab(done)) {
            done(false);
        }
    };
    if (!lab.apply_host_ip(applied)) {
        done(false);
    }
}

} // namespace korvane
