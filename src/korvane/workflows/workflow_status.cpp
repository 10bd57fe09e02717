#include "workflows/workflow_status.h"

#include "devices/devices_controller.h"
#include "devices/session_target.h"
#include "lab/lab_controller.h"
#include "model/workflow_panel.h"

namespace korvane {

namespace {

// The devices a lease or the discovery saw (a reservation alone is no device on the wire), with
// the makers the device table already looked up.
std::vector<SeenDevice> seen_devices(const DevicesController& devices) {
    std::vector<SeenDevice> seen;
    for (const DeviceRow& row : devices.device_rows()) {
        if (row.source != SOURCE_RESERVATION) {
            seen.push_back({row.ip, row.vendor});
        }
    }
    return seen;
}

} // namespace

QString workflow_status_text(const LabController& lab, const DevicesController& devices,
                             const SessionTarget& target) {
    const LabFormValues& form = lab.settings().form;
    const QString preset = lab.settings().preset;
    WorkflowPanelInput input;
    input.preset = preset.isEmpty() ? CUSTOM_PRESET_NAME : preset;
    input.adapter_alias = lab.selected_adapter_alias();
    input.link_label = lab.selected_adapter_link_info().label;
    input.host_ip = form.host_ip.trimmed();
    input.prefix = form.prefix;
    input.lab_running = lab.state().status.lab_running;
    input.lease_count = devices.current_leases_count();
    input.discovery_count = devices.discovery_count();
    input.session_target = target.session_target_ip_text();
    input.preset_target = lab.get_preset_target(input.preset);
    input.effective_target = target.effective_target_ip_for_wizard();
    input.profile = preset_workflow_profile(input.preset);
    input.preset_hint = preset_hint(seen_devices(devices), input.preset);
    return workflow_panel_text(input);
}

} // namespace korvane
