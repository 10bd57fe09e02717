#include "workflows/lab_start_sequence.h"

#include "lab/lab_page.h"

namespace korvane {

void apply_host_ip_then_start_lab(LabPage& lab, ActionDone done) {
    const auto applied = [&lab, done](bool ok) {
        LabController& controller = lab.controller();
        if (!ok || controller.state().status.lab_running) {
            done(ok);
            return;
        }
        if (!controller.start_lab(lab.lab_form_values(), done)) {
            done(false);
        }
    };
    if (!lab.controller().apply_host_ip(lab.lab_form_values(), applied)) {
        done(false);
    }
}

} // namespace korvane
