#pragma once

#include <QString>

namespace korvane {

class DevicesController;
class LabController;
class SessionTarget;

// The "Lab workflow" status text for the lab, the devices and the target as they stand: what
// the workflow panel shows and the diagnostics report.
QString workflow_status_text(const LabController& lab, const DevicesController& devices,
                             const SessionTarget& target);

} // namespace korvane
