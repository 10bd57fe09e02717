#include "lab/lab_controller.h"

#include "app_context.h"
#include "base/error.h"
#include "model/adapter_backup.h"
#include "model/window_documents.h"

#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <algorithm>

namespace korvane {

namespace {

const QString DHCP_TOOL_ID = QStringLiteral("opendhcpserver");
const QString ACTION_APPLY_HOST_IP = QStringLiteral("Host IP beállítás");
const QString ACTION_START_LAB = QStringLiteral("Lab indítása");
const QString SELECT_ADAPTER = QStringLiteral("Válassz lab adaptert.");

// set_static_ip removes the old addresses before it adds the new one, so a refusal can leave the
// adapter without any address. This carries the refusal and what putting the backup back gave.
class StaticAddressError : public Error {
public:
    StaticAddressError(const QString& message, QString restore_outcome)
        : Error(message)
        , outcome(std::move(restore_outcome)) {}

    QString outcome;
};

AdminState admin_state(bool is_admin) {
    return is_admin ? AdminState::Yes : AdminState::No;
}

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

LabController::LabController(AppContext& app_context, QObject* parent)
    : QObject(parent)
    , context(app_context)
    , backup_store(app_context.env.paths->adapter_backup_path) {
    lab.current_lease_seconds = lease_seconds_of_profile(context.documents.profile);
}

LabController::~LabController() = default;

void LabController::set_lease_seconds(qint64 seconds) {
    lab.current_lease_seconds = seconds;
}

void LabController::publish() {
    lab.status.link = selected_adapter_link_info();
    Q_EMIT lab_changed(lab.status);
}

// ---- Adapters ----

void LabController::refresh_adapters() {
    lab.adapters.clear();
    if (context.env.platform->is_windows()) {
        try {
            lab.adapters = context.net.list_adapters();
        } catch (const std::exception& error) {
            context.log(QStringLiteral("Adapter hiba: %1").arg(error_text(error)));
        }
        lab.status.admin = admin_state(context.net.is_admin().is_admin);
    } else {
        lab.status.admin = AdminState::No;
    }
    lab.status.adapter.clear();
    Q_EMIT adapters_changed();
    refresh_adapter_runtime_state();
    publish();
    context.log(QStringLiteral("Adapterlista frissítve"));
}

void LabController::select_adapter(const QString& alias) {
    lab.status.adapter = alias;
    refresh_adapter_runtime_state();
    publish();
}

const AdapterListEntry* LabController::adapter_entry(const QString& alias) const {
    if (alias.isEmpty()) {
        return nullptr;
    }
    const auto found = std::find_if(
        lab.adapters.cbegin(), lab.adapters.cend(),
        [&alias](const AdapterListEntry& entry) { return json_text(entry, "Name") == alias; });
    return found == lab.adapters.cend() ? nullptr : &*found;
}

Json LabController::selected_adapter_meta() const {
    const AdapterListEntry* entry = adapter_entry(lab.status.adapter);
    return entry ? *entry : Json::object();
}

AdapterLinkInfo LabController::selected_adapter_link_info() const {
    if (lab.status.adapter.isEmpty()) {
        return adapter_link_info(nullptr);
    }
    const Json entry = selected_adapter_meta();
    return adapter_link_info(&entry);
}

bool LabController::require_win_admin() {
    if (!context.env.platform->is_windows()) {
        context.env.prompts->warning(QStringLiteral("Ez a funkció Windows alatt működik."));
        return false;
    }
    const AdminCheck check = context.net.is_admin();
    lab.status.admin = admin_state(check.is_admin);
    publish();
    if (!check.is_admin) {
        if (!check.error.isEmpty()) {
            context.log(QStringLiteral("Admin ellenőrzés hiba: %1").arg(check.error));
        }
        context.env.prompts->warning(QStringLiteral("Indítsd a programot rendszergazdaként."));
        return false;
    }
    return true;
}

std::optional<QString> LabController::resolve_dhcp_exe() {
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

void LabController::refresh_adapter_runtime_state() {
    lab.adapter_runtime_state = std::monostate{};
    const QString alias = lab.status.adapter;
    if (alias.isEmpty() || !context.env.platform->is_windows()) {
        return;
    }
    try {
        lab.adapter_runtime_state = context.net.get_ipv4_state(alias);
    } catch (const std::exception& error) {
        lab.adapter_runtime_state = AdapterQueryFailure{alias, error_text(error)};
    }
}

// ---- Checks ----

LabInputs LabController::validate_inputs(const LabFormValues& form) {
    const LabValidation validation = korvane::validate_inputs(form);
    if (!validation.ok()) {
        throw Error(validation.error);
    }
    return *validation.inputs;
}

bool LabController::confirm_adapter_link_for_action(const QString& action_label) {
    if (!context.env.platform->is_windows()) {
        return true;
    }
    const AdapterLinkInfo link = selected_adapter_link_info();
    if (!link.problem) {
        return true;
    }
    if (!context.env.prompts->question(
            link_confirmation_question(lab.status.adapter, link, action_label))) {
        context.log(
            QStringLiteral("Művelet megszakítva link figyelmeztetés miatt: %1").arg(action_label));
        return false;
    }
    context.log(QStringLiteral("Link figyelmeztetés felülbírálva: %1 (%2)")
                    .arg(action_label, link_question_status(link)));
    return true;
}

std::vector<OtherAdapterNetwork>
LabController::collect_other_adapter_networks(const QString& alias) const {
    if (!context.env.platform->is_windows()) {
        return {};
    }
    try {
        Json adapters = Json::array();
        for (const AdapterListEntry& entry : context.net.list_adapters()) {
            adapters.push_back(entry);
        }
        return korvane::collect_other_adapter_networks(adapters, context.net.list_ipv4_addresses(),
                                                       alias);
    } catch (const std::exception&) {
        // Without the other adapters' networks only the overlap check is left out.
        return {};
    }
}

PreflightReport LabController::build_lab_preflight(const LabFormValues& form) const {
    PreflightInput input;
    input.alias = lab.status.adapter;
    input.form = form;
    // The report stops before the adapter checks without an adapter or with a form error, so
    // the adapter is only queried when its answers are read.
    if (input.alias.isEmpty() || !korvane::validate_inputs(input.form).ok()) {
        return korvane::build_lab_preflight(input);
    }
    if (input.form.safety_guard) {
        input.other_networks = collect_other_adapter_networks(input.alias);
    }
    try {
        input.live_state = live_state_from_json(context.net.get_ipv4_state(input.alias).to_json());
    } catch (const std::exception&) {
        // An unreadable live state only leaves out the gateway and DNS warnings.
    }
    const AdapterListEntry* entry = adapter_entry(input.alias);
    const Json entry_or_empty = entry ? *entry : Json::object();
    input.link = adapter_link_summary(&entry_or_empty);
    input.dhcp_executable_exists = context.tools.get(DHCP_TOOL_ID).has_value();
    return korvane::build_lab_preflight(input);
}

bool LabController::run_lab_preflight(const LabFormValues& form, bool show_dialog,
                                      bool confirm_warnings, const QString& action_label) {
    const PreflightReport report = build_lab_preflight(form);
    Q_EMIT preflight_reported(report.lines.join(QLatin1Char('\n')));
    for (const QString& line : report.lines) {
        if (!line.isEmpty()) {
            context.log(line);
        }
    }
    const PreflightDialog dialog =
        preflight_dialog(report, show_dialog, confirm_warnings, action_label);
    switch (dialog.kind) {
    case PreflightDialog::Kind::None:
        break;
    case PreflightDialog::Kind::Warning:
        context.env.prompts->warning(dialog.text);
        break;
    case PreflightDialog::Kind::Question:
        return context.env.prompts->question(dialog.text);
    case PreflightDialog::Kind::Information:
        context.env.prompts->info(dialog.text);
        break;
    }
    return dialog.proceed;
}

bool LabController::safe_lab_warn_if_public_ip(const QString& address,
                                               const QString& /*context_label*/) {
    if (!safe_lab_needs_question(address, context.documents.safe_lab_mode)) {
        return true;
    }
    return context.env.prompts->warning_question(safe_lab_question(address));
}

// ---- Lifecycle ----

void LabController::apply_host_ip(const LabFormValues& form) {
    bool applied = false;
    const auto finished = qScopeGuard([&] { Q_EMIT host_ip_apply_finished(applied); });
    if (!require_win_admin()) {
        return;
    }
    const QString alias = lab.status.adapter;
    if (alias.isEmpty()) {
        context.env.prompts->warning(SELECT_ADAPTER);
        return;
    }
    try {
        if (!confirm_adapter_link_for_action(ACTION_APPLY_HOST_IP) ||
            !run_lab_preflight(form, false, true, ACTION_APPLY_HOST_IP)) {
            return;
        }
        const LabInputs inputs = validate_inputs(form);
        set_lab_address(alias, inputs);
        refresh_adapter_runtime_state();
        context.log(QStringLiteral("Host IP beállítva: %1 -> %2/%3")
                        .arg(alias, inputs.host)
                        .arg(inputs.prefix));
        applied = true;
        publish();
    } catch (const std::exception& error) {
        report_lab_error(QStringLiteral("Host IP hiba"), error);
    }
}

void LabController::restore_adapter() {
    if (!require_win_admin()) {
        return;
    }
    const Json backup = load_adapter_backup();
    if (backup.empty()) {
        context.env.prompts->info(QStringLiteral("Nincs mentett adapter állapot."));
        return;
    }
    try {
        const AdapterState state = AdapterState::from_json(backup);
        context.net.restore_state(state);
        lab.pre_lab_backup_alias.clear();
        refresh_adapter_runtime_state();
        context.log(QStringLiteral("Adapter visszaállítva: %1")
                        .arg(state.alias.isEmpty() ? QStringLiteral("?") : state.alias));
        publish();
    } catch (const std::exception& error) {
        report_lab_error(QStringLiteral("Visszaállítás hiba"), error);
    }
}

void LabController::start_lab(const LabFormValues& form) {
    const auto finished =
        qScopeGuard([this] { Q_EMIT lab_start_finished(lab.status.lab_running); });
    if (!require_win_admin()) {
        return;
    }
    const QString alias = lab.status.adapter;
    if (alias.isEmpty()) {
        context.env.prompts->warning(SELECT_ADAPTER);
        return;
    }
    if (lab.status.lab_running && lab.running_lab_alias != alias) {
        // The other adapter gets its own settings back before this one is checked: while it
        // still carries the lab network, the preflight would see the two overlap.
        stop_lab(form.restore_on_stop);
    }
    try {
        if (!confirm_adapter_link_for_action(ACTION_START_LAB) ||
            !run_lab_preflight(form, false, true, ACTION_START_LAB)) {
            return;
        }
        const LabInputs inputs = validate_inputs(form);
        // One server per lab: a repeated start replaces the held server instead of adding one.
        stop_dhcp_backend();
        set_lab_address(alias, inputs);
        refresh_adapter_runtime_state();
        context.log(QStringLiteral("Lab adapter előkészítve: %1 (%2/%3)")
                        .arg(alias, inputs.host)
                        .arg(inputs.prefix));
        if (form.dhcp_enabled) {
            start_dhcp_backend(inputs, form);
        } else {
            lab.status.dhcp = DhcpRunState::Disabled;
            lab.status.backend = BackendState::NotApplicable;
        }
        lab.status.lab_running = true;
        lab.running_lab_alias = alias;
        Q_EMIT runtime_polling(true);
        publish();
    } catch (const std::exception& error) {
        report_lab_error(QStringLiteral("Lab indítás hiba"), error);
    }
}

void LabController::stop_lab(bool restore_on_stop) {
    // First: a tick behind a box of the restore below would mark the stopped server "Leállt".
    Q_EMIT runtime_polling(false);
    stop_dhcp_backend();
    lab.status.dhcp = DhcpRunState::Stopped;
    lab.status.backend = BackendState::None;
    if (restore_on_stop) {
        try {
            restore_adapter();
        } catch (...) {
            // restore_adapter reports its own failures; nothing may keep the lab from stopping.
        }
    }
    lab.status.lab_running = false;
    lab.running_lab_alias.clear();
    refresh_adapter_runtime_state();
    publish();
}

void LabController::poll_runtime(bool dhcp_enabled) {
    if (lab.dhcp && lab.dhcp->is_running()) {
        lab.status.dhcp = DhcpRunState::Running;
    } else if (lab.status.lab_running && dhcp_enabled) {
        lab.status.dhcp = DhcpRunState::Ended;
    }
    refresh_adapter_runtime_state();
    publish();
}

void LabController::cleanup_on_close(bool restore_on_stop) {
    try {
        if (lab.dhcp) {
            lab.dhcp->stop();
            lab.dhcp.reset();
        }
        if (lab.status.lab_running && restore_on_stop && context.env.platform->is_windows()) {
            const Json backup = load_adapter_backup();
            if (!backup.empty()) {
                context.net.restore_state(AdapterState::from_json(backup));
                lab.pre_lab_backup_alias.clear();
            }
        }
    } catch (const std::exception& error) {
        context.log(QStringLiteral("Kilépési cleanup hiba: ") + error_text(error));
    }
}

std::vector<DhcpReservation>
LabController::reservations_for_current_network(const LabFormValues& form) {
    const ReservationFilter filter =
        reservations_in_network(context.documents.dhcp_reservations, form.host_ip, form.prefix);
    if (filter.left_out > 0) {
        context.log(
            QStringLiteral("DHCP foglalás szűrés: %1 db kívül esett az aktuális lab hálózaton (%2)")
                .arg(filter.left_out)
                .arg(filter.subnet));
    }
    return filter.kept;
}

Json LabController::load_adapter_backup() const {
    const Json backup = backup_store.load(Json::object());
    return backup.is_object() ? backup : Json::object();
}

AdapterState LabController::take_pre_lab_backup(const QString& alias, const LabInputs& inputs) {
    if (lab.pre_lab_backup_alias == alias) {
        // Already holds this adapter's state from before the lab; the adapter now carries ours.
        return AdapterState::from_json(load_adapter_backup());
    }
    const Json live = context.net.get_ipv4_state(alias).to_json();
    Json backup = load_adapter_backup();
    if (!is_backup_of_abandoned_lab(backup, alias, live, inputs.host, inputs.prefix)) {
        backup_store.save(live);
        backup = live;
    }
    lab.pre_lab_backup_alias = alias;
    return AdapterState::from_json(backup);
}

void LabController::set_lab_address(const QString& alias, const LabInputs& inputs) {
    const AdapterState backup = take_pre_lab_backup(alias, inputs);
    try {
        context.net.set_static_ip(alias, inputs.host, inputs.prefix);
    } catch (const std::exception& error) {
        QString outcome = QStringLiteral("Az adapter korábbi állapota visszaállítva.");
        try {
            context.net.restore_state(backup);
        } catch (const std::exception& restore_error) {
            outcome = QStringLiteral("Az adapter visszaállítása nem sikerült: ") +
                      error_text(restore_error);
        }
        throw StaticAddressError(error_text(error), outcome);
    }
}

void LabController::start_dhcp_backend(const LabInputs& inputs, const LabFormValues& form) {
    const std::optional<QString> exe = resolve_dhcp_exe();
    if (!exe) {
        lab.status.backend = BackendState::None;
        lab.status.dhcp = DhcpRunState::ServerMissing;
        context.env.prompts->warning(
            QStringLiteral("A host IP be lett állítva, de nincs beállítva az Open "
                           "DHCP Server (dhcpsrv.exe).\n\nEszközkönyvtár fül -> "
                           "Open DHCP Server -> EXE útvonal"));
        return;
    }
    const std::vector<DhcpReservation> reservations = reservations_for_current_network(form);
    lab.dhcp = std::make_unique<OpenDhcpBackend>(*exe, context.env.paths->runtime_dir);
    const std::optional<QString> router = dhcp_offer_router_value(form);
    const std::optional<QString> dns = dhcp_offer_dns_value(form);
    DhcpConfig config;
    config.bind_ip = inputs.host;
    config.subnet_mask = inputs.netmask;
    config.pool_start = inputs.pool_start;
    config.pool_end = inputs.pool_end;
    config.lease_time_seconds = int(lab.current_lease_seconds);
    config.include_router = router.has_value();
    config.include_dns = dns.has_value();
    config.router_ip = router.value_or(QString());
    config.dns_ip = dns.value_or(QString());
    config.reservations = reservations_to_json(reservations);
    lab.dhcp->start(config);
    lab.status.dhcp = DhcpRunState::Running;
    lab.status.backend = BackendState::Server;
    lab.status.backend_exe = *exe;
    context.log(QStringLiteral("Open DHCP Server elindítva: ") + *exe);
    context.log(QStringLiteral("DHCP foglalások betöltve: %1 db").arg(reservations.size()));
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

void LabController::report_lab_error(const QString& prefix, const std::exception& error) {
    QString text = error_text(error);
    context.log(prefix + QStringLiteral(": ") + text);
    if (const auto* address_error = dynamic_cast<const StaticAddressError*>(&error)) {
        context.log(address_error->outcome);
        text += QLatin1Char('\n') + address_error->outcome;
    }
    context.env.prompts->critical(text);
}

// ---- Preset targets ----

PresetTarget LabController::get_preset_target(const QString& name) const {
    return korvane::get_preset_target(context.documents.preset_targets, name);
}

void LabController::set_preset_target(const QString& name, const QString& address, int port) {
    Documents& documents = context.documents;
    if (korvane::set_preset_target(documents.preset_targets, name, address, port,
                                   context.env.clock->now_str())) {
        try {
            documents.preset_targets_store.save(documents.preset_targets);
        } catch (...) {
            // The targets stay in memory; the next change saves them again.
        }
    }
}

// ---- State view ----

RuntimePanelInput LabController::runtime_panel_input(const LabFormValues& form) const {
    const AdapterLinkInfo link = selected_adapter_link_info();
    const OpenDhcpBackend* dhcp = lab.dhcp.get();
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
    in.dhcp_exe_path = context.tools.get(DHCP_TOOL_ID).value_or(QString());
    in.ini_path = dhcp ? dhcp->ini_path() : context.env.paths->dhcp_ini_path;
    in.ini_exists = QFileInfo::exists(in.ini_path);
    const Json& reservations = context.documents.dhcp_reservations;
    in.reservation_count = reservations.is_array() ? int(reservations.size()) : 0;
    for (const MainTool& tool : runtime_panel_tools()) {
        in.tools.push_back({QString::fromUtf8(tool.label),
                            context.tools.get(QString::fromUtf8(tool.id)).value_or(QString())});
    }
    return in;
}

} // namespace korvane
