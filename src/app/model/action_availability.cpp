#include "model/action_availability.h"

#include <QHash>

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

Availability tool_launch_availability(bool windows, const QString& tool_id) {
    static const QHash<QString, QString> windows_tools{
        {QStringLiteral("opendhcpserver"), QStringLiteral("Open DHCP Server")},
        {QStringLiteral("openvpn_gui"), QStringLiteral("OpenVPN GUI")},
    };
    const auto tool = windows_tools.constFind(tool_id.trimmed());
    return tool == windows_tools.cend() ? Availability{}
                                        : windows_program_availability(windows, *tool);
}

} // namespace korvane
