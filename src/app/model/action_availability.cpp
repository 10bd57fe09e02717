#include "model/action_availability.h"

namespace korvane {

Availability lab_start_availability(bool idle, bool lab_running, const QString& adapter) {
    if (adapter.trimmed().isEmpty()) {
        return {false, NO_ADAPTER_REASON};
    }
    return {idle && !lab_running, {}};
}

Availability lab_stop_availability(bool idle, bool lab_running) {
    return {idle && lab_running, {}};
}

Availability windows_program_availability(bool windows, const QString& program) {
    if (windows) {
        return {};
    }
    return {false, QStringLiteral("A(z) %1 csak Windows alatt érhető el.").arg(program)};
}

} // namespace korvane
