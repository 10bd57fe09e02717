#include "sessions/lab_wizard_help.h"

#include "devices/devices_controller.h"
#include "devices/session_target.h"
#include "kit/app_context.h"
#include "lab/lab_controller.h"
#include "model/lab_wizard.h"

namespace korvane {

QString lab_wizard_help(const AppContext& context, const LabController& lab,
                        const DevicesController& devices, const SessionTarget& target) {
    const LabFormValues& form = lab.settings().form;
    LabWizardInput input;
    input.preset = lab.settings().preset;
    input.adapter_alias = lab.selected_adapter_alias();
    input.link_label = lab.selected_adapter_link_info().label;
    input.host_ip = form.host_ip;
    input.prefix = form.prefix;
    input.pool_start = form.pool_start;
    input.pool_end = form.pool_end;
    input.dhcp_enabled = form.dhcp_enabled;
    input.lab_running = lab.state().status.lab_running;
    input.lease_count = devices.current_leases_count();
    input.session_target = target.session_target_ip_text();
    input.effective_target = target.effective_target_ip_for_wizard();
    input.tftpd64_ok = context.tools.get(QStringLiteral("tftpd64")).has_value();
    input.tcpview_ok = context.tools.get(QStringLiteral("tcpview")).has_value();
    return lab_wizard_help_text(input);
}

} // namespace korvane
