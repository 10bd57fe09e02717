#include "lab/lab_dhcp_server.h"

#include "base/error.h"
#include "kit/app_context.h"
#include "model/dhcp_config.h"
#include "services/dnsmasq_backend.h"
#include "services/platform_services.h"

#include <QFileInfo>
#include <QProcess>

namespace korvane {

namespace {

const QString DHCP_TOOL_ID = QStringLiteral("opendhcpserver");

} // namespace

LabDhcpServer::LabDhcpServer(AppContext& app_context)
    : context(app_context)
    , idle(make_dhcp_backend(*app_context.env.platform, QString(),
                             app_context.env.paths->runtime_dir)) {}

bool LabDhcpServer::on_windows() const {
    return context.env.platform->is_windows();
}

std::optional<QString> LabDhcpServer::resolve_exe() {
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

std::optional<QString> LabDhcpServer::known_exe() const {
    return on_windows() ? context.tools.get(DHCP_TOOL_ID) : find_dnsmasq_executable();
}

std::optional<QString> LabDhcpServer::start(const QString& interface_name, const LabInputs& inputs,
                                            int lease_seconds) {
    const std::optional<QString> exe = resolve_exe();
    if (!exe) {
        context.env.prompts->warning(dhcp_server_missing_text(on_windows(), name()));
        return std::nullopt;
    }
    const LabDhcpPlan plan =
        lab_dhcp_plan(interface_name, inputs, lease_seconds,
                      normalize_reservations(context.documents.dhcp_reservations));
    for (const QString& line : plan.skipped) {
        context.log(line);
    }
    backend = make_dhcp_backend(*context.env.platform, *exe, context.env.paths->runtime_dir);
    backend->start(plan.config);
    context.log(backend->display_name() + QStringLiteral(" elindítva: ") + *exe);
    context.log(
        QStringLiteral("DHCP foglalások betöltve: %1 db").arg(plan.config.reservations.size()));
    return exe;
}

void LabDhcpServer::stop() {
    if (!backend) {
        return;
    }
    try {
        shut_down();
        context.log(QStringLiteral("DHCP backend leállítva"));
    } catch (const std::exception& error) {
        context.log(QStringLiteral("DHCP leállítás hiba: ") + error_text(error));
        backend.reset();
    }
}

void LabDhcpServer::shut_down() {
    if (backend) {
        backend->stop();
        backend.reset();
    }
}

RuntimePanelInput LabDhcpServer::runtime_panel_input() const {
    const DhcpBackend& files = backend ? *backend : *idle;
    RuntimePanelInput in;
    in.backend_running = is_running();
    if (in.backend_running && backend->process()) {
        in.backend_pid = backend->process()->processId();
    }
    in.dhcp_exe_path = known_exe().value_or(QString());
    in.dhcp_program_label = dhcp_program_label(on_windows(), files.display_name());
    in.ini_path = files.config_path();
    in.ini_exists = QFileInfo::exists(in.ini_path);
    in.lease_path = files.lease_path();
    in.lease_exists = QFileInfo::exists(in.lease_path);
    const Json& reservations = context.documents.dhcp_reservations;
    in.reservation_count = reservations.is_array() ? int(reservations.size()) : 0;
    return in;
}

} // namespace korvane
