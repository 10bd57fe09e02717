#pragma once

#include "lab/lab_controller.h"

namespace korvane {

struct AppContext;

// The host address, then the lab unless one runs already, each step once the lab controller has
// reported the end of the one before, with the settings as they stand then. A refused, declined
// or failed apply ends it: the start would only ask or fail the same way again. A running lab
// that serves other settings than the form's is started again with them instead (its server
// would keep serving the old network); the log says so. `done` hears whether every step did its
// part; it runs at once when the controller refuses the first step.
void apply_host_ip_then_start_lab(AppContext& context, LabController& lab, ActionDone done);

} // namespace korvane
