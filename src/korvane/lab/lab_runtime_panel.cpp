#include "lab/lab_controller.h"

#include "kit/app_context.h"
#include "model/admin_rights.h"

// The lab controller's read-out for "Lab állapot": the lab, its adapter and server, the tools'
// paths and the devices' counts.

namespace korvane {

namespace {

AdapterCacheView cache_view(const AdapterRuntimeState& runtime) {
    AdapterCacheView view;
    view.present = !std::holds_alternative<std::monostate>(runtime);
    if (const auto* failure = std::get_if<AdapterQueryFailure>(&runtime)) {
        view.error = failure->error;
    } else if (const auto* live = std::get_if<AdapterState>(&runtime)) {
        for (const AdapterAddress& address : live->ips) {
            if (!address.ip_address.isEmpty()) {
                view.addresses << address.ip_address;
            }
        }
    }
    return view;
}

} // namespace

QString LabController::runtime_panel_text() const {
    RuntimePanelInput input = runtime_panel_input(lab_settings.form);
    input.lease_count = device_counts.leases;
    input.discovery_count = device_counts.discovered;
    return korvane::runtime_panel_text(input);
}

void LabController::set_device_counts(const DeviceCounts& counts) {
    device_counts = counts;
    Q_EMIT device_counts_changed();
}

RuntimePanelInput LabController::runtime_panel_input(const LabFormValues& form) const {
    const AdapterLinkInfo link = selected_adapter_link_info();
    RuntimePanelInput in = dhcp_server.runtime_panel_input();
    in.lab_running = lab.status.lab_running;
    in.alias = lab.status.adapter;
    in.admin_value = admin_text(lab.status.admin);
    in.dhcp_checked = form.dhcp_enabled;
    in.offer_router = form.offer_router;
    in.router_field = form.router_ip;
    in.offer_dns = form.offer_dns;
    in.dns_field = form.dns_ip;
    in.host_field = form.host_ip;
    in.prefix = form.prefix;
    in.link_label = link.label;
    in.link_status_raw = link.status_raw;
    in.link_speed = link.speed;
    in.cache = cache_view(lab.adapter_runtime_state);
    for (const MainTool& tool : runtime_panel_tools()) {
        in.tools.push_back({QString::fromUtf8(tool.label),
                            context.tools.get(QString::fromUtf8(tool.id)).value_or(QString())});
    }
    if (lab.unfinished_lab) {
        in.unfinished_lab = unfinished_lab_summary(*lab.unfinished_lab);
    }
    // While the list is read again it is empty: only a list read to its end tells.
    if (adapter_list_read && lab.status.lab_running && lab.running_lab &&
        !find_listed_adapter(lab.adapters, lab.running_lab->adapter_alias)) {
        in.vanished_lab_adapter = lab.running_lab->adapter_alias;
    }
    if (lab.status.lab_running) {
        in.port_guard_lines << (lab.serving_guard_off.isEmpty()
                                    ? QStringLiteral("Port-őr: figyeli a lab portot (másik DHCP "
                                                     "szerver)")
                                    : QStringLiteral("Port-őr: kikapcsolva – ") +
                                          lab.serving_guard_off);
        in.port_guard_lines << lab.guard_warnings;
    }
    return in;
}

} // namespace korvane
