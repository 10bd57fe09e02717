#include "lab/lab_controller.h"

#include "base/error.h"
#include "kit/app_context.h"
#include "model/reservations.h"
#include "services/dnsmasq_backend.h"
#include "services/platform_services.h"

#include <QFileInfo>
#include <QProcess>

// The lab controller's DHCP server (which program serves, its start with the form's options and
// reservations, its stop), the preset targets it stores, and the read-out the runtime panel
// draws from its state.

namespace korvane {

namespace {

const QString DHCP_TOOL_ID = QStringLiteral("opendhcpserver");

AdapterCacheView cache_view(const AdapterRuntimeState& runtime) {
    AdapterCacheView view;
    if (const auto* failure = std::get_if<AdapterQueryFailure>(&runtime)) {
        view.present = true;
        view.error = failure->error;
    } else if (const auto* live = std::get_if<AdapterState>(&runtime)) {
        view.present = true;
        for (const AdapterAddress& address : live->ips) {
            if (!address.ip_address.isEmpty()) {
                view.addresses << address.ip_address;
            }
        }
    }
    return view;
}

} // namespace

// ---- DHCP server ----

std::optional<QString> LabController::resolve_dhcp_exe() {
    if (!on_windows()) {
        return find_dnsmasq_executable();
    }
    ToolManager& tools = context.tools;
    if (const std::optional<QString> configured = tools.get(DHCP_TOOL_ID);
        configured && QFileInfo(*configured).isFile()) {
        return configured;
    }
    const std::optional<QString> found = tools.autodetect(QStringLiteral("dhcpsrv.exe"));
    if (!found) {
        return std::nullopt;
    }
    try {
        tools.set(DHCP_TOOL_ID, *found);
    } catch (const std::exception& error) {
        // The server can still run from the found path; only remembering it failed.
        context.log(QStringLiteral("Tool útvonal mentés hiba: %1").arg(error_text(error)));
    }
    return found;
}

void LabController::start_dhcp_backend(const LabInputs& inputs) {
    const std::optional<QString> exe = resolve_dhcp_exe();
    if (!exe) {
        lab.status.backend = BackendState::None;
        lab.status.dhcp = DhcpRunState::ServerMissing;
        context.env.prompts->warning(
            dhcp_server_missing_text(on_windows(), idle_dhcp->display_name()));
        return;
    }
    const LabDhcpPlan plan =
        lab_dhcp_plan(lab.status.adapter, inputs, int(lab_settings.lease_seconds),
                      normalize_reservations(context.documents.dhcp_reservations));
    for (const QString& line : plan.skipped) {
        context.log(line);
    }
    lab.dhcp = make_dhcp_backend(*context.env.platform, *exe, context.env.paths->runtime_dir);
    // On the GUI thread: the server's lifetime bond belongs to the thread that starts it.
    lab.dhcp->start(plan.config);
    lab.status.dhcp = DhcpRunState::Running;
    lab.status.backend = BackendState::Server;
    lab.status.backend_exe = *exe;
    context.log(lab.dhcp->display_name() + QStringLiteral(" elindítva: ") + *exe);
    context.log(
        QStringLiteral("DHCP foglalások betöltve: %1 db").arg(plan.config.reservations.size()));
    if (std::optional<LabMarker> marker = marker_store.load()) {
        marker->dhcp_started = true;
        try {
            save_marker(*marker);
        } catch (const std::exception& error) {
            // The marker still names the adapter, which is what a restore needs.
            context.log(QStringLiteral("Lab jelölő mentése sikertelen: ") + error_text(error));
        }
    }
}

void LabController::stop_dhcp_backend() {
    if (!lab.dhcp) {
        return;
    }
    try {
        lab.dhcp->stop();
        context.log(QStringLiteral("DHCP backend leállítva"));
    } catch (const std::exception& error) {
        context.log(QStringLiteral("DHCP leállítás hiba: ") + error_text(error));
    }
    lab.dhcp.reset();
}

// The server's program as the checks and the state view see it: on Windows only the path set in
// the tool library, as it always was (the start looks further, resolve_dhcp_exe).
std::optional<QString> LabController::known_dhcp_exe() const {
    return on_windows() ? context.tools.get(DHCP_TOOL_ID) : find_dnsmasq_executable();
}

// A refused action: the log tells the same as the box.
// ---- Preset targets ----

PresetTarget LabController::get_preset_target(const QString& name) const {
    return korvane::get_preset_target(context.documents.preset_targets, name);
}

std::optional<QString> LabController::set_preset_target(const QString& name, const QString& address,
                                                        int port) {
    Documents& documents = context.documents;
    if (korvane::set_preset_target(documents.preset_targets, name, address, port,
                                   context.env.clock->now_str())) {
        try {
            documents.preset_targets_store.save(documents.preset_targets);
        } catch (const std::exception& error) {
            // The targets stay in memory; the next change saves them again.
            context.log(QStringLiteral("Preset cél mentési hiba: %1 (%2)")
                            .arg(documents.preset_targets_store.path(), error_text(error)));
            return error_text(error);
        }
    }
    return std::nullopt;
}

// ---- State view ----

RuntimePanelInput LabController::runtime_panel_input(const LabFormValues& form) const {
    const AdapterLinkInfo link = selected_adapter_link_info();
    const DhcpBackend* dhcp = lab.dhcp.get();
    const DhcpBackend& files = dhcp ? *dhcp : *idle_dhcp;
    const bool backend_running = dhcp && dhcp->is_running();
    RuntimePanelInput in;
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
    in.backend_running = backend_running;
    if (backend_running && dhcp->process()) {
        in.backend_pid = dhcp->process()->processId();
    }
    in.dhcp_exe_path = known_dhcp_exe().value_or(QString());
    in.dhcp_program_label = dhcp_program_label(on_windows(), files.display_name());
    in.ini_path = files.config_path();
    in.ini_exists = QFileInfo::exists(in.ini_path);
    in.lease_path = files.lease_path();
    in.lease_exists = QFileInfo::exists(in.lease_path);
    const Json& reservations = context.documents.dhcp_reservations;
    in.reservation_count = reservations.is_array() ? int(reservations.size()) : 0;
    for (const MainTool& tool : runtime_panel_tools()) {
        in.tools.push_back({QString::fromUtf8(tool.label),
                            context.tools.get(QString::fromUtf8(tool.id)).value_or(QString())});
    }
    if (lab.unfinished_lab) {
        in.unfinished_lab = unfinished_lab_summary(*lab.unfinished_lab);
    }
    return in;
}

} // namespace korvane
