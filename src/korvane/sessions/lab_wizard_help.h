#pragma once

#include <QString>

namespace korvane {

struct AppContext;
class DevicesController;
class LabController;
class SessionTarget;

// The lab wizard's help text for the lab, the leases, the target and the tool paths as they
// stand: what the "Lab varázsló" view shows and the diagnostics report.
QString lab_wizard_help(const AppContext& context, const LabController& lab,
                        const DevicesController& devices, const SessionTarget& target);

} // namespace korvane
