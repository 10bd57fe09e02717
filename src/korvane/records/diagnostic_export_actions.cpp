#include "records/diagnostic_export_actions.h"

#include "base/error.h"
#include "devices/devices_controller.h"
#include "devices/session_target.h"
#include "kit/app_context.h"
#include "lab/lab_controller.h"
#include "model/audit.h"
#include "model/diagnostic_export_rules.h"
#include "model/lab_profiles.h"
#include "services/diagnostic_export_files.h"
#include "services/file_write.h"
#include "services/log_tail.h"
#include "sessions/lab_session_choice.h"
#include "sessions/lab_wizard_help.h"
#include "sessions/profile_snapshot.h"
#include "workflows/workflow_status.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <variant>

namespace korvane {

namespace {

const QString REPORT_DIALOG_TITLE = QStringLiteral("Lab diagnosztikai riport export");
const QString REPORT_FILTERS = QStringLiteral("Szöveg riport (*.txt);;HTML riport (*.html)");
const QString REPORT_ERROR = QStringLiteral("Lab diagnosztikai riport export hiba");
const QString SNAPSHOT_DIALOG_TITLE = QStringLiteral("Lab pillanatkép export");
const QString SNAPSHOT_ERROR = QStringLiteral("Lab pillanatkép export hiba");
const QString ZIP_DIALOG_TITLE = QStringLiteral("Diagnosztika export (ZIP)");
const QString ZIP_ERROR = QStringLiteral("Diagnosztika export hiba");

Json runtime_state_json(const AdapterRuntimeState& state) {
    if (const auto* read = std::get_if<AdapterState>(&state)) {
        return read->to_json();
    }
    if (const auto* failed = std::get_if<AdapterQueryFailure>(&state)) {
        return Json{{"alias", ss(failed->alias)}, {"error", ss(failed->error)}};
    }
    return Json();
}

// The adapter's state read now; a failed read is recorded with its text.
Json live_ipv4_state(const AdapterControl& net, const QString& alias) {
    try {
        return net.get_ipv4_state(alias).to_json();
    } catch (const std::exception& error) {
        return Json{{"error", ss(error_text(error))}};
    }
}

// The lease table's cells, one row per lease, the lease end as the server wrote it.
QList<QStringList> lease_table(const QList<LeaseRow>& leases) {
    QList<QStringList> cells;
    for (const LeaseRow& lease : leases) {
        cells << QStringList{lease.hostname, lease.ip, lease.mac, lease.lease_end};
    }
    return cells;
}

Json discovery_json(const std::vector<DiscoveryRow>& rows) {
    Json list = Json::array();
    for (const DiscoveryRow& row : rows) {
        list.push_back(discovery_row_to_json(row));
    }
    return list;
}

DiagnosticInput::Sessions sessions_readout(const Json& sessions, const QString& selected) {
    DiagnosticInput::Sessions readout;
    readout.selected_name = selected;
    if (!sessions.is_object()) {
        return readout;
    }
    readout.count = int(sessions.size());
    for (const auto& item : sessions.items()) {
        readout.names << qs(item.key());
    }
    if (const Json* record = json_member(sessions, ss(selected).c_str())) {
        readout.selected_data = *record;
    }
    return readout;
}

Json tool_rows(const ToolManager& tools, const Json& catalog) {
    return diag_tool_rows(catalog_tool_defs(catalog),
                          {[&tools](const QString& id) { return tools.get(id); },
                           [&tools](const QString& id) {
                               return tools.default_tool_dir(id);
                           }});
}

QString file_stamp(const AppContext& context) {
    return export_file_stamp(context.env.clock->now_str());
}

} // namespace

DiagnosticExportActions::DiagnosticExportActions(AppContext& app_context, DiagnosticSources owners,
                                                 QObject* parent)
    : QObject(parent)
    , context(app_context)
    , sources(owners) {}

DiagnosticInput DiagnosticExportActions::diagnostic_input() const {
    const LabController& lab = sources.lab;
    const LabState& state = lab.state();

    DiagnosticInput input;
    input.active_view = active_view_name;
    input.exported_at = context.env.clock->now_str();
    input.system = {platform_description(), runtime_version_text(),
                    QCoreApplication::applicationFilePath(), admin_text(state.status.admin)};
    input.paths = diagnostic_paths(*context.env.paths);
    input.lab = lab_readout();
    input.form = form_readout();
    input.adapter.link = lab.selected_adapter_link_info();
    input.adapter.meta = lab.selected_adapter_meta();
    input.adapter.runtime_state_cache = runtime_state_json(state.adapter_runtime_state);
    const DevicesController& devices = sources.devices;
    input.lease_table = lease_table(devices.lease_rows());
    input.lease_end_is_unix_time =
        std::any_of(devices.lease_rows().cbegin(), devices.lease_rows().cend(),
                    [](const LeaseRow& lease) { return lease.lease_end_is_unix_time; });
    input.discovery = discovery_json(devices.discovery_rows());
    input.reservations = context.documents.dhcp_reservations;
    input.sessions = sessions_readout(context.documents.lab_sessions, sources.session.name);
    input.tool_rows = tool_rows(context.tools, context.documents.catalog);
    input.panels.runtime_panel_text = lab.runtime_panel_text();
    input.panels.workflow_panel_text = workflow_status_text(lab, devices, sources.session_target);
    input.panels.wizard_panel_text = lab_wizard_help(context, lab, devices, sources.session_target);
    input.panels.session_panel_text = sources.session.preview;
    return input;
}

DiagnosticInput::Lab DiagnosticExportActions::lab_readout() const {
    const LabState& state = sources.lab.state();
    const DhcpBackend* dhcp = sources.lab.running_dhcp();
    DiagnosticInput::Lab lab;
    lab.running = state.status.lab_running;
    lab.dhcp_backend_running = dhcp && dhcp->is_running();
    lab.dhcp_backend_pid = dhcp ? dhcp->pid() : std::nullopt;
    lab.dhcp_runtime_ini_exists = QFileInfo::exists(context.env.paths->dhcp_ini_path);
    lab.current_leases_count = sources.devices.current_leases_count();
    return lab;
}

DiagnosticInput::Form DiagnosticExportActions::form_readout() const {
    const LabController& lab = sources.lab;
    const DevicesController& devices = sources.devices;
    DiagnosticInput::Form form;
    form.preset = lab.settings().preset;
    const PresetTarget preset_target = lab.get_preset_target(form.preset);
    form.preset_target_ip = preset_target.ip;
    form.preset_target_port = preset_target.port;
    form.adapter_alias = lab.selected_adapter_alias();
    form.adapter_label = lab.selected_adapter_label();
    form.values = lab.settings().form;
    form.lease_time_seconds = int(lab.settings().lease_seconds);
    form.auto_refresh_leases = devices.auto_refresh_enabled();
    form.auto_refresh_interval_sec = devices.auto_refresh_seconds();
    form.session_target_ip = sources.session_target.session_target_ip_text();
    form.effective_target_ip = sources.session_target.effective_target_ip_for_wizard();
    form.selected_lease_ip = devices.selected_lease().ip;
    form.selected_lease_mac = devices.selected_lease().mac;
    form.selected_discovery_ip = devices.selected_discovery().ip;
    form.selected_discovery_mac = devices.selected_discovery().mac;
    return form;
}

bool DiagnosticExportActions::refused_while_busy() const {
    if (running) {
        context.env.prompts->info(diagnostic_export_busy_message());
    }
    return running;
}

void DiagnosticExportActions::finish(bool ok) {
    running = false;
    Q_EMIT export_finished(ok);
}

// ---- Report ----

void DiagnosticExportActions::export_lab_diagnostic_report(
    const std::optional<QString>& template_id) {
    try {
        start_report_export(template_id);
    } catch (const std::exception& error) {
        show_report_error(error_text(error));
    }
}

void DiagnosticExportActions::export_lab_diagnostic_report_with_template(
    const QString& template_id) {
    export_lab_diagnostic_report(template_id);
}

void DiagnosticExportActions::show_report_error(const QString& error) {
    context.log(QStringLiteral("%1: %2").arg(REPORT_ERROR, error));
    context.env.prompts->warning(REPORT_ERROR + u'\n' + error);
}

void DiagnosticExportActions::start_report_export(const std::optional<QString>& template_id) {
    if (refused_while_busy()) {
        return;
    }
    const QString default_path =
        QDir(context.env.paths->app_root)
            .filePath(QStringLiteral("lab_diagnostic_%1.txt").arg(file_stamp(context)));
    const SaveFileChoice choice = context.env.prompts->save_file_with_filter(
        REPORT_DIALOG_TITLE, default_path, REPORT_FILTERS);
    if (choice.path.isEmpty()) {
        return;
    }
    try {
        write_report(report_export_target(choice.path, choice.filter), template_id);
    } catch (const std::exception& error) {
        show_report_error(error_text(error));
        finish(false);
    }
}

void DiagnosticExportActions::write_report(const ReportExportTarget& target,
                                           const std::optional<QString>& template_id) {
    // The dialog asked about the chosen name only; the extension rule may name another file.
    if (target.renamed && QFileInfo::exists(target.path) &&
        !context.env.prompts->question(report_overwrite_question(target.path))) {
        return;
    }
    DiagnosticInput input = diagnostic_input();
    const bool read_live =
        context.env.platform->is_windows() && !input.form.adapter_alias.isEmpty();
    const AdapterControl* net = &context.net;
    const QString template_text = report_export_template_id(template_id);
    running = true;
    context.async.call(
        this,
        [input = std::move(input), read_live, net, target, template_text]() mutable {
            if (read_live) {
                input.adapter.live_ipv4_state = live_ipv4_state(*net, input.form.adapter_alias);
            }
            input.panels.log_tail =
                safe_tail_lines(input.paths.log_path, DIAGNOSTIC_LOG_TAIL_LINES);
            Json payload = build_lab_diagnostic_payload(input);
            payload["report_template"] = ss(template_text);
            write_diagnostic_report(target.path, target.html, payload);
        },
        [this, target, template_id](const TaskResult<std::monostate>& written) {
            if (!written.ok()) {
                show_report_error(written.error);
                return finish(false);
            }
            context.log(QStringLiteral("Lab diagnosztikai riport export (%1): %2")
                            .arg(report_export_kind(target), target.path));
            context.env.prompts->info(report_export_done_message(target, template_id));
            finish(true);
        });
}

// ---- Snapshot ----

void DiagnosticExportActions::export_lab_snapshot_json() {
    QString path;
    try {
        const QString default_path =
            QDir(context.env.paths->app_root)
                .filePath(QStringLiteral("lab_snapshot_%1.json").arg(file_stamp(context)));
        path = context.env.prompts
                   ->save_file_with_filter(SNAPSHOT_DIALOG_TITLE, default_path,
                                           QStringLiteral("JSON fájl (*.json)"))
                   .path;
        if (path.isEmpty()) {
            return;
        }
        const Json snapshot = build_lab_snapshot(diagnostic_input());
        write_file_atomically(path, QByteArray::fromStdString(dump_document(snapshot)));
    } catch (const std::exception& error) {
        const QString text = error_text(error);
        context.log(QStringLiteral("%1: %2").arg(SNAPSHOT_ERROR, text));
        context.env.prompts->warning(SNAPSHOT_ERROR + u'\n' + text);
        if (!path.isEmpty()) {
            Q_EMIT export_finished(false);
        }
        return;
    }
    context.log(QStringLiteral("Lab pillanatkép export: %1").arg(path));
    context.env.prompts->info(QStringLiteral("Lab pillanatkép export kész.\n\n%1").arg(path));
    Q_EMIT export_finished(true);
}

// ---- Diagnostic ZIP ----

void DiagnosticExportActions::export_diagnostic_zip() {
    try {
        start_diagnostic_zip();
    } catch (const std::exception& error) {
        show_zip_error(error_text(error));
    }
}

void DiagnosticExportActions::export_diagnostic_zip_quick() {
    try {
        start_diagnostic_zip();
    } catch (const std::exception&) {
        try {
            start_report_export(QStringLiteral("general"));
        } catch (const std::exception& error) {
            show_zip_error(error_text(error));
        }
    }
}

void DiagnosticExportActions::start_diagnostic_zip() {
    if (refused_while_busy()) {
        return;
    }
    const QString path =
        context.env.prompts
            ->save_file_with_filter(
                ZIP_DIALOG_TITLE,
                QStringLiteral("korvane_diagnostic_%1.zip").arg(file_stamp(context)),
                QStringLiteral("ZIP (*.zip)"))
            .path;
    if (path.isEmpty()) {
        return;
    }
    try {
        write_diagnostic_zip_file(path);
    } catch (const std::exception& error) {
        show_zip_error(error_text(error));
        finish(false);
    }
}

void DiagnosticExportActions::show_zip_error(const QString& error) {
    const QString text = QStringLiteral("%1: %2").arg(ZIP_ERROR, error);
    context.log(text);
    context.env.prompts->warning(text);
}

void DiagnosticExportActions::write_diagnostic_zip_file(const QString& path) {
    DiagnosticZipContent content;
    content.profile_snapshot = profile_snapshot_to_json(
        current_profile_snapshot(context, sources.lab, sources.session_target, sources.tool_pack));
    content.audit_entries = context.audit_log.to_json();
    content.app_log_path = context.env.paths->log_path;
    content.config_files = diagnostic_config_files(*context.env.paths);
    CommandRunner* runner = &context.async.sync_runner();
    running = true;
    context.async.call(
        this,
        [content = std::move(content), runner, path]() mutable {
            content.command_outputs = run_diagnostic_commands(*runner);
            return write_diagnostic_zip(path, content);
        },
        [this, path](const TaskResult<std::vector<SkippedMember>>& written) {
            if (!written.ok()) {
                show_zip_error(written.error);
                return finish(false);
            }
            for (const SkippedMember& skipped : *written.value) {
                context.log(QStringLiteral("Diagnosztika export: %1 kimaradt (%2)")
                                .arg(skipped.member, skipped.error));
            }
            context.audit({DIAG_EXPORT, AUDIT_INFO, Json{{"path", ss(path)}}});
            context.env.prompts->info(
                QStringLiteral("Diagnosztika export elkészült:\n%1").arg(path));
            finish(true);
        });
}

} // namespace korvane
