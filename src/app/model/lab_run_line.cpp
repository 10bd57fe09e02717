#include "model/lab_run_line.h"

namespace korvane {

QString lab_run_line(const LabRunLineInput& input) {
    if (input.busy_action) {
        return QStringLiteral("Folyamatban: %1…").arg(*input.busy_action);
    }
    if (!input.lab_running) {
        return QStringLiteral("Nincs futó lab");
    }
    return QStringLiteral("Lab fut: %1 · %2/%3")
        .arg(input.adapter, input.host.trimmed(), QString::number(input.prefix));
}

} // namespace korvane
