#include "model/lab_status_line.h"

namespace korvane {

QString lab_busy_text(const QString& action_label) {
    return QStringLiteral("Folyamatban: %1…").arg(action_label);
}

QString lab_status_line(const LabStatusLineInput& input) {
    if (input.busy_action) {
        return lab_busy_text(*input.busy_action);
    }
    if (!input.lab_running) {
        return QStringLiteral("Nincs futó lab");
    }
    return QStringLiteral("Lab fut: %1 · %2/%3 · %4 kiosztás")
        .arg(input.adapter, input.host.trimmed(), QString::number(input.prefix),
             QString::number(input.leases));
}

} // namespace korvane
