#include "workflows/lab_start_sequence.h"

namespace korvane {

void apply_host_ip_then_start_lab(LabController& lab, ActionDone done) {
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
