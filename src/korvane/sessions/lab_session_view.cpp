#include "sessions/lab_session_view.h"

#include "base/error.h"
#include "devices/devices_controller.h"
#include "devices/session_target.h"
#include "kit/app_context.h"
#include "kit/launch_steps.h"
#include "kit/widgets.h"
#include "lab/lab_controller.h"
#include "model/example_address.h"
#include "model/ipv4.h"
#include "model/lab_wizard.h"
#include "model/quick_actions.h"
#include "sessions/lab_session_choice.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

// The selected adapter's live state as a session stores it: the state's map, or the alias and
// the error of a failed query; nothing when there is no state.
std::optional<Json> runtime_state_map(const AdapterRuntimeState& runtime) {
    if (const auto* live = std::get_if<AdapterState>(&runtime)) {
        return live->to_json();
    }
    if (const auto* failure = std::get_if<AdapterQueryFailure>(&runtime)) {
        Json map = Json::object();
        map["alias"] = ss(failure->alias);
        map["error"] = ss(failure->error);
        return map;
    }
    return std::nullopt;
}

// The file's text parsed as JSON; throws with the reason when it cannot be read or parsed.
Json read_json_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(u"Nem olvasható: %1 (%2)"_s.arg(path, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    return parse_document(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace

LabSessionView::LabSessionView(AppContext& app_context, LabController& lab_controller,
                               DevicesController& devices_controller, SessionTarget& session_target,
                               LabSessionChoice& session_choice, QWidget* parent)
    : QWidget(parent)
    , context(app_context)
    , lab(lab_controller)
    , devices(devices_controller)
    , target(session_target)
    , choice(session_choice) {
    setObjectName(u"lab_session_view"_s);
    build_ui();
    show_target_example();
    connect(&lab, &LabController::settings_changed, this, &LabSessionView::show_target_example);
}

// The example address is one of the lab's pool, so it follows the preset.
void LabSessionView::show_target_example() {
    ed_session_target_ip->setPlaceholderText(
        u"Session cél IP (opcionális, pl. %1)"_s.arg(pool_example_address(lab.settings().form, 1)));
}

QString LabSessionView::now() const {
    return context.env.clock->now_str();
}

void LabSessionView::build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new Panel(u"Lab sessionök (mentés / visszatöltés)"_s);
    layout->addWidget(panel);
    QVBoxLayout* body = panel->body;

    ed_session_name = new QLineEdit();
    ed_session_name->setObjectName(u"ed_session_name"_s);
    ed_session_name->setPlaceholderText(u"Session név (pl. Raspberry szervizport)"_s);
    body->addLayout(widget_row({new QLabel(u"Név:"_s), ed_session_name}, 1));

    QPushButton* save = role_button(u"Mentés"_s, ButtonRole::Primary, "btn_session_save");
    QPushButton* load = role_button(u"Betöltés"_s, ButtonRole::Muted, "btn_session_load");
    QPushButton* load_start =
        role_button(u"Betölt + Lab indítás"_s, ButtonRole::Success, "btn_session_load_start");
    QPushButton* remove = role_button(u"Törlés"_s, ButtonRole::Danger, "btn_session_delete");
    QPushButton* refresh = role_button(u"Frissítés"_s, ButtonRole::Muted, "btn_session_refresh");
    body->addLayout(widget_row({save, load, load_start, remove, refresh}));

    ed_session_target_ip = new QLineEdit(target.field_text());
    ed_session_target_ip->setObjectName(u"ed_session_target_ip"_s);
    QPushButton* from_lease = role_button(u"Cél IP <- kijelölt kiosztás"_s, ButtonRole::Muted,
                                          "btn_session_target_from_lease");
    QPushButton* clear = role_button(u"Törlés"_s, ButtonRole::Muted, "btn_session_target_clear");
    body->addLayout(
        widget_row({new QLabel(u"Cél IP:"_s), ed_session_target_ip, from_lease, clear}, 1));

    lst_sessions = new QListWidget();
    lst_sessions->setObjectName(u"lst_sessions"_s);
    lst_sessions->setMinimumHeight(120);
    body->addWidget(lst_sessions);

    QPushButton* export_button =
        role_button(u"Export JSON"_s, ButtonRole::Muted, "btn_session_export");
    QPushButton* import_button =
        role_button(u"Import JSON"_s, ButtonRole::Muted, "btn_session_import");
    body->addLayout(widget_row({export_button, import_button}));

    QPushButton* ssh = role_button(u"PuTTY SSH"_s, ButtonRole::Muted, "btn_session_ssh");
    QPushButton* sftp = role_button(u"WinSCP"_s, ButtonRole::Muted, "btn_session_sftp");
    QPushButton* wireshark =
        role_button(u"Wireshark"_s, ButtonRole::Muted, "btn_session_wireshark");
    QPushButton* nmap = role_button(u"Nmap sweep"_s, ButtonRole::Muted, "btn_session_nmap");
    QPushButton* tftpd64 = role_button(u"Tftpd64"_s, ButtonRole::Muted, "btn_session_tftpd64");
    QPushButton* tcpview = role_button(u"TCPView"_s, ButtonRole::Muted, "btn_session_tcpview");
    body->addLayout(widget_row(
        {new QLabel(u"Session gyorsindítás:"_s), ssh, sftp, wireshark, nmap, tftpd64, tcpview}));

    txt_session = new QTextEdit();
    txt_session->setObjectName(u"txt_session"_s);
    txt_session->setReadOnly(true);
    txt_session->setAcceptRichText(false);
    txt_session->setMinimumHeight(180);
    body->addWidget(txt_session, 1);

    connect(save, &QPushButton::clicked, this, &LabSessionView::save_lab_session_current);
    connect(load, &QPushButton::clicked, this, [this] { load_selected_lab_session(false); });
    connect(load_start, &QPushButton::clicked, this, [this] { load_selected_lab_session(true); });
    connect(remove, &QPushButton::clicked, this, &LabSessionView::delete_selected_lab_session);
    connect(refresh, &QPushButton::clicked, this, &LabSessionView::refresh_lab_sessions_ui);
    connect(ed_session_target_ip, &QLineEdit::textChanged, &target, &SessionTarget::set_field_text);
    connect(&target, &SessionTarget::changed, this, [this] {
        if (ed_session_target_ip->text() != target.field_text()) {
            ed_session_target_ip->setText(target.field_text());
        }
    });
    connect(from_lease, &QPushButton::clicked, &target,
            &SessionTarget::session_target_from_selected_lease);
    connect(clear, &QPushButton::clicked, &target, &SessionTarget::session_target_clear);
    connect(lst_sessions, &QListWidget::currentItemChanged, this,
            &LabSessionView::on_lab_session_selected);
    connect(export_button, &QPushButton::clicked, this, &LabSessionView::export_lab_sessions_json);
    connect(import_button, &QPushButton::clicked, this, &LabSessionView::import_lab_sessions_json);
    connect(ssh, &QPushButton::clicked, this, &LabSessionView::session_quick_ssh);
    connect(sftp, &QPushButton::clicked, this, &LabSessionView::session_quick_sftp);
    connect(wireshark, &QPushButton::clicked, this, &LabSessionView::session_quick_wireshark);
    connect(nmap, &QPushButton::clicked, this, &LabSessionView::session_quick_nmap_sweep);
    connect(tftpd64, &QPushButton::clicked, this, &LabSessionView::tftpd64_requested);
    connect(tcpview, &QPushButton::clicked, this, &LabSessionView::tcpview_requested);
}

// ---- Store and list ----

bool LabSessionView::save_lab_sessions(const QString& failure_prefix) {
    try {
        context.documents.lab_sessions_store.save(context.documents.lab_sessions);
        return true;
    } catch (const std::exception& error) {
        const QString text = error_text(error);
        context.log(failure_prefix + u": "_s + text);
        context.env.prompts->warning(text);
        return false;
    }
}

void LabSessionView::normalize_lab_sessions() {
    NormalizedSessions normalized =
        korvane::normalize_lab_sessions(context.documents.lab_sessions, now());
    context.documents.lab_sessions = std::move(normalized.sessions);
    if (normalized.changed) {
        try {
            context.documents.lab_sessions_store.save(context.documents.lab_sessions);
        } catch (const std::exception& error) {
            // Only tidying: the list still shows the tidied map, and the next save writes it.
            context.log(u"Lab session mentés hiba: "_s + error_text(error));
        }
    }
}

void LabSessionView::refresh_lab_sessions_ui() {
    const QListWidgetItem* current = lst_sessions->currentItem();
    QString remembered;
    if (current) {
        remembered = current->data(Qt::UserRole).toString();
        if (remembered.isEmpty()) {
            remembered = current->text();
        }
    }
    rebuild_list(remembered);
}

void LabSessionView::rebuild_list(const QString& name) {
    normalize_lab_sessions();
    const std::vector<SessionListItem> items = lab_session_list(context.documents.lab_sessions);
    {
        const QSignalBlocker blocker(lst_sessions);
        lst_sessions->clear();
        for (const SessionListItem& entry : items) {
            auto* item = new QListWidgetItem(entry.label, lst_sessions);
            item->setData(Qt::UserRole, entry.name);
        }
        lst_sessions->setCurrentRow(lab_session_row(items, name));
    }
    on_lab_session_selected(lst_sessions->currentItem());
}

void LabSessionView::on_lab_session_selected(QListWidgetItem* current) {
    const QString name = current ? current->data(Qt::UserRole).toString().trimmed() : QString();
    const Json* record =
        current ? json_member(context.documents.lab_sessions, ss(name).c_str()) : nullptr;
    const bool readable = record && record->is_object();
    show_chosen_session(name, !current    ? lab_session_empty_preview()
                              : !readable ? lab_session_preview(name, Json())
                                          : lab_session_preview(name, *record));
    if (!readable) {
        return;
    }
    if (ed_session_name->text().trimmed().isEmpty()) {
        ed_session_name->setText(name);
    }
    Q_EMIT preview_shown();
}

void LabSessionView::show_chosen_session(const QString& name, const QString& preview) {
    choice = {name, preview};
    txt_session->setPlainText(preview);
}

QString LabSessionView::selected_lab_session_name() const {
    return choice.name;
}

std::optional<SelectedLabSession> LabSessionView::selected_lab_session_data() const {
    const QString name = selected_lab_session_name();
    if (name.isEmpty()) {
        context.env.prompts->info(NO_SESSION_SELECTED);
        return std::nullopt;
    }
    const Json* record = json_member(context.documents.lab_sessions, ss(name).c_str());
    if (!record || !record->is_object()) {
        context.env.prompts->warning(SESSION_DAMAGED);
        return std::nullopt;
    }
    return SelectedLabSession{name, *record};
}

// ---- Save ----

LabSessionSource LabSessionView::snapshot_source() const {
    const LabState& state = lab.state();
    const LabSettings& settings = lab.settings();
    LabSessionSource source;
    source.adapter_alias = lab.selected_adapter_alias();
    source.adapter_label = lab.selected_adapter_label();
    source.preset = settings.preset;
    source.form = settings.form;
    source.target_ip = target.session_target_ip_text();
    source.lease_seconds = int(settings.lease_seconds);
    source.auto_refresh_leases = devices.auto_refresh_enabled();
    source.auto_refresh_seconds = devices.auto_refresh_seconds();
    source.lab_running = state.status.lab_running;
    source.adapter_runtime_state = runtime_state_map(state.adapter_runtime_state);
    return source;
}

void LabSessionView::save_lab_session_current() {
    QString name = ed_session_name->text().trimmed();
    if (name.isEmpty()) {
        name = default_lab_session_name(lab.settings().preset, lab.selected_adapter_alias());
        ed_session_name->setText(name);
    }
    const LabSessionSource source = snapshot_source();
    const LabValidation validation = validate_inputs(source.form);
    const QString time = now();
    store_lab_session(context.documents.lab_sessions, name, lab_session_snapshot(source, time),
                      time);
    const bool written = save_lab_sessions(u"Lab session mentés hiba"_s);
    rebuild_list(name);
    if (!written) {
        return;
    }
    if (!validation.ok()) {
        context.env.prompts->warning(session_saved_with_warning_message(validation.error));
        context.log(u"Lab session mentve figyelmeztetéssel: %1 (%2)"_s.arg(name, validation.error));
        return;
    }
    context.log(u"Lab session mentve: "_s + name);
}

// ---- Load ----

void LabSessionView::apply_session_to_lab(const LabSession& session) {
    // The preset is applied first; the session's values overwrite its fields.
    lab.show_preset(session.preset);
    LabFormValues form;
    form.host_ip = session.host_ip;
    form.prefix = session.prefix;
    form.pool_start = session.pool_start;
    form.pool_end = session.pool_end;
    form.offer_router = session.dhcp_offer_router;
    form.router_ip = session.dhcp_router_ip;
    form.offer_dns = session.dhcp_offer_dns;
    form.dns_ip = session.dhcp_dns_ip;
    form.dhcp_enabled = session.dhcp_enabled;
    form.restore_on_stop = session.restore_on_stop;
    form.safety_guard = session.safety_guard;
    target.set_field_text(session.target_ip);
    lab.set_form(with_synced_option_fields(form));
    lab.set_lease_seconds(session.lease_time_seconds);
    if (session.auto_refresh_seconds) {
        devices.on_auto_refresh_interval_changed(*session.auto_refresh_seconds);
    }
    devices.on_auto_refresh_toggled(session.auto_refresh_leases);
}

void LabSessionView::load_selected_lab_session(bool start_after) {
    const std::optional<SelectedLabSession> selected = selected_lab_session_data();
    if (!selected) {
        return;
    }
    const LabSession session = lab_session_from_json(selected->record);
    apply_session_to_lab(session);
    bool adapter_missing = false;
    if (!session.adapter_alias.isEmpty() && !lab.select_listed_adapter(session.adapter_alias)) {
        adapter_missing = true;
        context.log(session_adapter_missing_message(session.adapter_alias));
    }
    Q_EMIT session_loaded();
    ed_session_name->setText(selected->name);
    context.log(u"Lab session betöltve: "_s + selected->name);
    if (!start_after) {
        return;
    }
    if (adapter_missing) {
        // Whatever adapter is selected now may be the uplink: the lab must not start on it.
        context.env.prompts->warning(session_adapter_missing_message(session.adapter_alias));
        return;
    }
    // Selecting the session's adapter reads its state first: the start waits for that.
    lab.when_idle([this] { lab.start_lab(); });
}

// ---- Delete, export, import ----

void LabSessionView::delete_selected_lab_session() {
    const QString name = selected_lab_session_name();
    if (name.isEmpty()) {
        context.env.prompts->info(NO_SESSION_SELECTED);
        return;
    }
    Json& sessions = context.documents.lab_sessions;
    if (!sessions.is_object() || !sessions.contains(ss(name))) {
        return;
    }
    sessions.erase(ss(name));
    const bool written = save_lab_sessions(u"Lab session törlés hiba"_s);
    refresh_lab_sessions_ui();
    if (ed_session_name->text().trimmed() == name) {
        ed_session_name->clear();
    }
    if (written) {
        context.log(u"Lab session törölve: "_s + name);
    }
}

void LabSessionView::export_lab_sessions_json() {
    normalize_lab_sessions();
    const QString exports = context.env.paths->exports_dir;
    QDir().mkpath(exports);
    const QString time = now();
    const QString path = context.env.prompts->save_file(
        u"Lab session export"_s, QDir(exports).filePath(lab_sessions_export_file_name(time)),
        u"JSON fájl (*.json)"_s);
    if (path.isEmpty()) {
        return;
    }
    try {
        JsonStore(path).save(lab_sessions_export(context.documents.lab_sessions, time));
    } catch (const std::exception& error) {
        context.log(u"Lab session export hiba: "_s + error_text(error));
        context.env.prompts->warning(u"Export hiba\n"_s + error_text(error));
        return;
    }
    context.log(u"Lab session export: "_s + path);
    context.env.prompts->info(u"Lab session export kész.\n\n"_s + path);
}

void LabSessionView::import_lab_sessions_json() {
    const QString path =
        context.env.prompts->open_file(u"Lab session import"_s, context.env.paths->app_root,
                                       u"JSON fájl (*.json);;Minden fájl (*.*)"_s);
    if (path.isEmpty()) {
        return;
    }
    Json document;
    try {
        document = read_json_file(path);
    } catch (const std::exception& error) {
        context.log(u"Lab session import hiba (olvasás): "_s + error_text(error));
        context.env.prompts->warning(u"Import hiba (JSON olvasás)\n"_s + error_text(error));
        return;
    }
    SessionImportCounts counts;
    try {
        counts = import_lab_sessions(context.documents.lab_sessions, document, path, now());
    } catch (const std::exception& error) {
        context.env.prompts->warning(error_text(error));
        return;
    }
    const bool written = save_lab_sessions(u"Lab session import hiba"_s);
    refresh_lab_sessions_ui();
    if (!written) {
        return;
    }
    context.log(session_import_log_line(path, counts));
    context.env.prompts->info(session_import_summary(counts));
}

// ---- Quick launches against the selected session ----

void LabSessionView::session_quick_ssh() {
    if (const std::optional<SelectedLabSession> selected = selected_lab_session_data()) {
        run_launch_step(context,
                        [&] { return session_quick_ssh_plan(selected->name, selected->record); });
    }
}

void LabSessionView::session_quick_sftp() {
    if (const std::optional<SelectedLabSession> selected = selected_lab_session_data()) {
        run_launch_step(context,
                        [&] { return session_quick_sftp_plan(selected->name, selected->record); });
    }
}

void LabSessionView::session_quick_wireshark() {
    const std::optional<SelectedLabSession> selected = selected_lab_session_data();
    if (!selected) {
        return;
    }
    const QString alias = session_text(selected->record, "adapter_alias");
    if (!alias.isEmpty()) {
        // An adapter missing today is passed over: the capture takes the current one.
        lab.select_listed_adapter(alias);
    }
    Q_EMIT wireshark_requested();
    context.log(session_wireshark_log_line(selected->name, alias));
}

void LabSessionView::session_quick_nmap_sweep() {
    const std::optional<SelectedLabSession> selected = selected_lab_session_data();
    if (!selected) {
        return;
    }
    const std::optional<QString> nmap = context.tools.get(u"nmap"_s);
    const bool windows = context.env.platform->is_windows();
    std::optional<LaunchPlan> plan;
    try {
        plan = session_quick_nmap_sweep_plan(selected->name, selected->record, nmap, windows);
    } catch (const std::exception& error) {
        context.env.prompts->warning(error_text(error));
        return;
    }
    // A session saved on another network (the office LAN) is swept only when asked for.
    const QString network = session_sweep_network(selected->record);
    if (!lab_runs_on(network) && !context.env.prompts->question(session_sweep_question(network))) {
        context.log(u"Session Nmap sweep kihagyva: %1 -> %2"_s.arg(selected->name, network));
        return;
    }
    run_launch_step(context, [&] { return LaunchStep(*plan); });
}

bool LabSessionView::lab_runs_on(const QString& network) const {
    const std::optional<LabSettings>& running = lab.state().running_lab;
    if (!lab.state().status.lab_running || !running) {
        return false;
    }
    const LabValidation validation = validate_inputs(running->form);
    return validation.ok() &&
           network == lab_subnet(*parse_ipv4(validation.inputs->host), validation.inputs->prefix);
}

} // namespace korvane
