#pragma once

#include "model/lab_profiles.h"

namespace korvane {

struct AppContext;
class LabController;
class SessionTarget;
class ToolPackChoice;

// A lab profile of the set-up as it stands: the lab's adapter and preset, the session target,
// the tool pack, the Safe Lab switch and the preset targets.
ProfileSnapshot current_profile_snapshot(const AppContext& context, const LabController& lab,
                                         const SessionTarget& target,
                                         const ToolPackChoice& tool_pack);

} // namespace korvane
