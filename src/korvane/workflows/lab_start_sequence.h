#pragma once

#include "lab/lab_controller.h"

namespace korvane {

// The host address, then the lab unless one runs already, each step once the lab controller has
// reported the end of the one before, with the settings as they stand then. A refused, declined
// or failed apply ends it: the start would only ask or fail the same way again. `done` hears
// whether every step did its part; it runs at once when the controller refuses the apply.
void apply_host_ip_then_start_lab(LabController& lab, ActionDone done);

} // namespace korvane
