#include "main_window.h"

#include "model/adapter_view.h"
#include "base/error.h"
#include "widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString DHCP_TOOL_ID = QStringLiteral("opendhcpserver");

StatusCard* status_card(const QString& title, const QString& initial, QLabel*& value_label) {
    auto* card = new StatusCard(title);
    value_label = card->value;
    value_label->setText(initial);
    return card;
}

QLabel* form_label(const QString& text) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QCheckBox* check_box(const QString& text, bool checked, const QString& tooltip) {
    auto* box = new QCheckBox(text);
    box->setChecked(checked);
    box->setToolTip(tooltip);
    return box;
}

// The address field of a DHCP option: disabled until its option is ticked.
QLineEdit* option_field() {
    auto* field = new QLineEdit();
    field->setPlaceholderText(QStringLiteral("alapból Host IP"));
    field->setEnabled(false);
    return field;
}

QPushButton* role_button(const QString& text, const QString& role) {
    auto* button = new QPushButton(text);
    tag_button(button, role);
    return button;
}

QHBoxLayout* row_of(std::initializer_list<QWidget*> widgets, int spacing, int stretch_at = -1) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    int index = 0;
    for (QWidget* widget : widgets) {
        row->addWidget(widget, index == stretch_at ? 1 : 0);
        ++index;
    }
    return row;
}

QTextEdit* read_only_text() {
    auto* text = new QTextEdit();
    text->setReadOnly(true);
    text->setAcceptRichText(false);
    return text;
}

// A lab sub-view page holding one titled panel.
Panel* view_panel(QWidget* page, const QString& title) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new Panel(title);
    layout->addWidget(panel);
    return panel;
}

const char* on_off(bool on) {
    return on ? "BE" : "KI";
}

} // namespace

// ---- Page ----

QGridLayout* MainWindow::_ui_lab_status_cards() {
    auto* grid = new QGridLayout();
    grid->setSpacing(10);
    card_admin = status_card(QStringLiteral("Admin mód"), QStringLiteral("-"), lbl_admin);
    card_lab = status_card(QStringLiteral("Lab adapter"), QStringLiteral("-"), lbl_lab);
    card_link = status_card(QStringLiteral("Link állapot"), QStringLiteral("-"), lbl_link);
    card_dhcp = status_card(QStringLiteral("DHCP"), QStringLiteral("Leállítva"), lbl_dhcp);
    card_backend = status_card(QStringLiteral("Backend"), QStringLiteral("nincs"), lbl_backend);
    grid->addWidget(card_admin, 0, 0);
    grid->addWidget(card_lab, 0, 1);
    grid->addWidget(card_link, 0, 2);
    grid->addWidget(card_dhcp, 1, 0);
    grid->addWidget(card_backend, 1, 1, 1, 2);
    for (int column = 0; column < 3; ++column) {
        grid->setColumnStretch(column, 1);
    }
    return grid;
}

void MainWindow::_ui_lab_config(QVBoxLayout* column) {
    auto* config = new Panel(QStringLiteral("Lab konfiguráció"));
    config->setMaximumWidth(1350);
    auto* grid = new QGridLayout();
    grid->setSpacing(8);
    // Column 1 holds the option rows' address labels, so both address fields line up.
    grid->setColumnStretch(2, 1);

    cmb_adapter = new QComboBox();
    cmb_adapter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmb_adapter->setMinimumContentsLength(30);
    btn_adapters = new QPushButton(QStringLiteral("Frissítés"));
    grid->addWidget(form_label(QStringLiteral("Lab adapter:")), 0, 0);
    grid->addLayout(row_of({cmb_adapter, btn_adapters}, 8, 0), 0, 1, 1, 2);

    cmb_preset = new QComboBox();
    cmb_preset->addItems(PRESET_ORDER);
    cmb_preset->setCurrentText(CUSTOM_PRESET_NAME);
    grid->addWidget(form_label(QStringLiteral("Preset:")), 1, 0);
    grid->addWidget(cmb_preset, 1, 1, 1, 2);

    ed_host_ip = new QLineEdit();
    spin_prefix = new QSpinBox();
    spin_prefix->setRange(LAB_PREFIX_MIN, LAB_PREFIX_MAX);
    spin_prefix->setValue(24);
    grid->addWidget(form_label(QStringLiteral("Host IP:")), 2, 0);
    grid->addLayout(row_of({ed_host_ip, new QLabel(QStringLiteral("/")), spin_prefix}, 8, 0), 2, 1,
                    1, 2);

    ed_pool_start = new QLineEdit();
    ed_pool_end = new QLineEdit();
    grid->addWidget(form_label(QStringLiteral("DHCP pool start:")), 3, 0);
    grid->addWidget(ed_pool_start, 3, 1, 1, 2);
    grid->addWidget(form_label(QStringLiteral("DHCP pool end:")), 4, 0);
    grid->addWidget(ed_pool_end, 4, 1, 1, 2);

    chk_dhcp_offer_router = check_box(
        QStringLiteral("Gateway opció küldése (Router)"), false,
        QStringLiteral("Bekapcsolva a DHCP kliens átjáróként ezt az IP-t kapja (Router opció)."));
    ed_dhcp_router = option_field();
    grid->addWidget(chk_dhcp_offer_router, 5, 0);
    grid->addWidget(form_label(QStringLiteral("Gateway IP:")), 5, 1);
    grid->addWidget(ed_dhcp_router, 5, 2);

    chk_dhcp_offer_dns =
        check_box(QStringLiteral("DNS opció küldése"), false,
                  QStringLiteral("Bekapcsolva a DHCP kliens DNS szerverként ezt az IP-t kapja."));
    ed_dhcp_dns = option_field();
    grid->addWidget(chk_dhcp_offer_dns, 6, 0);
    grid->addWidget(form_label(QStringLiteral("DNS IP:")), 6, 1);
    grid->addWidget(ed_dhcp_dns, 6, 2);

    chk_dhcp = check_box(
        QStringLiteral("DHCP backend (Open DHCP Server)"), true,
        QStringLiteral("Lab indításakor elindítja az Open DHCP Server backendet (dhcpsrv.exe)."));
    chk_restore = check_box(
        QStringLiteral("Adapter visszaállítás leállításkor"), true,
        QStringLiteral("Leállításkor visszaállítja az adapter korábbi IP/DNS beállításait."));
    chk_safety_guard = check_box(
        QStringLiteral("Biztonsági ellenőrzés (privát tartomány + ütközés figyelés)"), true,
        QStringLiteral("Indítás előtt ellenőrzi a tartományt, ütközéseket és tipikus hibákat. "
                       "Laikus használathoz ajánlott bekapcsolva hagyni."));
    grid->addWidget(chk_dhcp, 7, 0, 1, 3);
    grid->addWidget(chk_restore, 8, 0, 1, 3);
    grid->addWidget(chk_safety_guard, 9, 0, 1, 3);
    config->body->addLayout(grid);

    auto* quick = new QHBoxLayout();
    quick->setSpacing(6);
    quick->addWidget(new QLabel(QStringLiteral("Gyors profil:")));
    const std::pair<QString, QString> quick_presets[] = {
        {QStringLiteral("Egyéni"), CUSTOM_PRESET_NAME},
        {QStringLiteral("Raspberry"), QStringLiteral("Raspberry (SSH/SFTP)")},
        {QStringLiteral("ESP32"), QStringLiteral("ESP32 (Serial/Net)")},
        {QStringLiteral("Router recovery"), QStringLiteral("Router recovery (DHCP/TFTP)")},
    };
    for (const auto& [label, preset] : quick_presets) {
        QPushButton* button = role_button(label, QStringLiteral("muted"));
        connect(button, &QPushButton::clicked, this, [this, preset] { select_preset(preset); });
        quick->addWidget(button);
    }
    quick->addStretch(1);
    config->body->addLayout(quick);
    column->addWidget(config);

    auto* actions = new Panel(QStringLiteral("Műveletek"));
    btn_preflight = role_button(QStringLiteral("Előellenőrzés"), QStringLiteral("muted"));
    btn_apply = role_button(QStringLiteral("Host IP beállítás"), QStringLiteral("primary"));
    btn_start = role_button(QStringLiteral("Lab indítása"), QStringLiteral("success"));
    btn_stop = role_button(QStringLiteral("Lab leállítása"), QStringLiteral("danger"));
    btn_stop->setEnabled(false);
    btn_restore = role_button(QStringLiteral("Adapter visszaállítása"), QStringLiteral("muted"));
    auto* buttons = row_of({btn_preflight, btn_apply, btn_start, btn_stop, btn_restore}, 8);
    buttons->addStretch(1);
    actions->body->addLayout(buttons);
    column->addWidget(actions);

    connect(cmb_adapter, &QComboBox::currentIndexChanged, this,
            [this] { on_adapter_combo_changed(cmb_adapter->currentText()); });
    connect(btn_adapters, &QPushButton::clicked, this, &MainWindow::refresh_adapters);
    connect(cmb_preset, &QComboBox::currentIndexChanged, this, &MainWindow::apply_preset);
    connect(ed_host_ip, &QLineEdit::textChanged, this, &MainWindow::_sync_dhcp_option_fields);
    connect(chk_dhcp_offer_router, &QCheckBox::toggled, this,
            &MainWindow::_sync_dhcp_option_fields);
    connect(chk_dhcp_offer_dns, &QCheckBox::toggled, this, &MainWindow::_sync_dhcp_option_fields);
    connect(chk_dhcp, &QCheckBox::toggled, this, &MainWindow::on_dhcp_toggle);
    connect(chk_restore, &QCheckBox::toggled, this, &MainWindow::on_restore_toggle);
    connect(btn_preflight, &QPushButton::clicked, this,
            [this] { run_lab_preflight(true, false, QStringLiteral("Előellenőrzés")); });
    connect(btn_apply, &QPushButton::clicked, this, &MainWindow::apply_host_ip);
    connect(btn_start, &QPushButton::clicked, this, &MainWindow::start_lab);
    connect(btn_stop, &QPushButton::clicked, this, &MainWindow::stop_lab);
    connect(btn_restore, &QPushButton::clicked, this, &MainWindow::restore_adapter);
}

void MainWindow::_ui_lab_views() {
    txt_hint = read_only_text();
    view_panel(lab_tab_note, QStringLiteral("Működési jegyzet"))->body->addWidget(txt_hint);
    txt_runtime = read_only_text();
    txt_runtime->setMinimumHeight(220);
    view_panel(lab_tab_state, QStringLiteral("Lab állapot"))->body->addWidget(txt_runtime);
}

// ---- Adapters ----

QString MainWindow::selected_adapter_alias() const {
    return cmb_adapter ? cmb_adapter->currentData().toString() : QString();
}

void MainWindow::refresh_adapters() {
    if (!cmb_adapter) {
        return;
    }
    {
        // The selection handler runs once below, for the final selection.
        const QSignalBlocker blocker(cmb_adapter);
        cmb_adapter->clear();
        adapter_meta_by_alias = Json::object();
        if (env.platform->is_windows()) {
            std::vector<AdapterListEntry> adapters;
            try {
                adapters = net->list_adapters();
            } catch (const std::exception& error) {
                log(QStringLiteral("Adapter hiba: %1").arg(error_text(error)));
            }
            cmb_adapter->addItem(ADAPTER_PLACEHOLDER, QString());
            for (const AdapterListEntry& entry : adapters) {
                const QString alias = json_text(entry, "Name");
                if (!alias.isEmpty()) {
                    adapter_meta_by_alias[ss(alias)] = entry;
                }
                cmb_adapter->addItem(adapter_selector_label(entry), alias);
            }
            lbl_admin->setText(net->is_admin().is_admin ? QStringLiteral("igen")
                                                        : QStringLiteral("nem"));
        } else {
            cmb_adapter->addItem(ADAPTER_PLACEHOLDER_NOT_WINDOWS, QString());
            lbl_admin->setText(QStringLiteral("nem"));
        }
    }
    const QString alias = selected_adapter_alias();
    lbl_lab->setText(alias.isEmpty() ? QStringLiteral("-") : alias);
    refresh_adapter_runtime_state();
    _refresh_status_cards();
    log(QStringLiteral("Adapterlista frissítve"));
}

bool MainWindow::require_win_admin() {
    if (!env.platform->is_windows()) {
        env.prompts->warning(QStringLiteral("Ez a funkció Windows alatt működik."));
        return false;
    }
    const AdminCheck check = net->is_admin();
    lbl_admin->setText(check.is_admin ? QStringLiteral("igen") : QStringLiteral("nem"));
    _refresh_status_cards();
    if (!check.is_admin) {
        if (!check.error.isEmpty()) {
            log(QStringLiteral("Admin ellenőrzés hiba: %1").arg(check.error));
        }
        env.prompts->warning(QStringLiteral("Indítsd a programot rendszergazdaként."));
        return false;
    }
    return true;
}

std::optional<QString> MainWindow::resolve_dhcp_exe() {
    if (const std::optional<QString> configured = tools->get(DHCP_TOOL_ID);
        configured && QFileInfo(*configured).isFile()) {
        return configured;
    }
    const std::optional<QString> found = tools->autodetect(QStringLiteral("dhcpsrv.exe"));
    if (!found) {
        return std::nullopt;
    }
    try {
        tools->set(DHCP_TOOL_ID, *found);
    } catch (const std::exception& error) {
        // The server can still run from the found path; only remembering it failed.
        log(QStringLiteral("Tool útvonal mentés hiba: %1").arg(error_text(error)));
    }
    return found;
}

// ---- Presets ----

void MainWindow::apply_preset() {
    if (!cmb_preset) {
        return;
    }
    const QString name = cmb_preset->currentText().trimmed();
    if (const PresetDefinition* preset = find_preset(name)) {
        // Only the network fields: the option fields follow the host through its change signal.
        set_lab_network_fields(apply_preset_to_form(*preset, lab_form_values()));
        current_lease_seconds =
            apply_preset_lease(*preset, static_cast<int>(current_lease_seconds));
        log(QStringLiteral("Preset betöltve: %1").arg(name));
        log(QStringLiteral("Preset lease idő: %1 mp").arg(current_lease_seconds));
    }
    update_preset_help();
    refresh_runtime_panel();
}

void MainWindow::select_preset(const QString& name) {
    if (!cmb_preset) {
        return;
    }
    const int index = cmb_preset->findText(name);
    if (index < 0) {
        log(QStringLiteral("Ismeretlen preset: %1").arg(name));
        return;
    }
    cmb_preset->setCurrentIndex(index);
    apply_preset();
}

void MainWindow::update_preset_help() {
    if (!txt_hint) {
        return;
    }
    const QString name = cmb_preset ? cmb_preset->currentText().trimmed() : CUSTOM_PRESET_NAME;
    txt_hint->setPlainText(preset_note(name));
}

PresetTarget MainWindow::get_preset_target(const QString& name) const {
    return korvane::get_preset_target(preset_targets, name);
}

void MainWindow::set_preset_target(const QString& name, const QString& address, int port) {
    if (korvane::set_preset_target(preset_targets, name, address, port, env.clock->now_str())) {
        _save_preset_targets();
    }
}

void MainWindow::_save_preset_targets() {
    try {
        preset_targets_store.save(preset_targets);
    } catch (...) {
        // The targets stay in memory; the next change saves them again.
    }
}

// ---- Form ----

LabFormValues MainWindow::lab_form_values() const {
    LabFormValues form;
    if (!ed_host_ip) {
        return form;
    }
    form.host_ip = ed_host_ip->text();
    form.prefix = spin_prefix->value();
    form.pool_start = ed_pool_start->text();
    form.pool_end = ed_pool_end->text();
    form.offer_router = chk_dhcp_offer_router->isChecked();
    form.router_ip = ed_dhcp_router->text();
    form.offer_dns = chk_dhcp_offer_dns->isChecked();
    form.dns_ip = ed_dhcp_dns->text();
    form.dhcp_enabled = chk_dhcp->isChecked();
    form.restore_on_stop = chk_restore->isChecked();
    form.safety_guard = _safe_guard_enabled();
    return form;
}

void MainWindow::set_lab_network_fields(const LabFormValues& form) {
    if (!ed_host_ip) {
        return;
    }
    ed_host_ip->setText(form.host_ip);
    spin_prefix->setValue(form.prefix);
    ed_pool_start->setText(form.pool_start);
    ed_pool_end->setText(form.pool_end);
}

void MainWindow::set_lab_form_values(const LabFormValues& form) {
    if (!ed_host_ip) {
        return;
    }
    // The option fields before their check boxes, so that ticking a box finds the field's
    // own text and does not copy the host address over it.
    set_lab_network_fields(form);
    ed_dhcp_router->setText(form.router_ip);
    ed_dhcp_dns->setText(form.dns_ip);
    chk_dhcp_offer_router->setChecked(form.offer_router);
    chk_dhcp_offer_dns->setChecked(form.offer_dns);
    chk_dhcp->setChecked(form.dhcp_enabled);
    chk_restore->setChecked(form.restore_on_stop);
    chk_safety_guard->setChecked(form.safety_guard);
}

void MainWindow::load_profile_ui() {
    const ProfileFormFill fill = lab_form_from_profile(profile);
    set_lab_form_values(fill.form);
    current_lease_seconds = fill.lease_seconds;
    update_preset_help();
    _sync_dhcp_option_fields();
    _refresh_status_cards();
}

void MainWindow::_sync_dhcp_option_fields() {
    if (!ed_host_ip) {
        return;
    }
    const QString host = ed_host_ip->text();
    const std::pair<QCheckBox*, QLineEdit*> options[] = {
        {chk_dhcp_offer_router, ed_dhcp_router},
        {chk_dhcp_offer_dns, ed_dhcp_dns},
    };
    for (const auto& [box, field] : options) {
        const OptionFieldState state = sync_option_field(box->isChecked(), field->text(), host);
        field->setEnabled(state.enabled);
        if (field->text() != state.text) {
            field->setText(state.text);
        }
    }
    refresh_runtime_panel();
}

std::optional<QString> MainWindow::_dhcp_offer_router_value() const {
    return dhcp_offer_router_value(lab_form_values());
}

std::optional<QString> MainWindow::_dhcp_offer_dns_value() const {
    return dhcp_offer_dns_value(lab_form_values());
}

void MainWindow::on_dhcp_toggle(bool checked) {
    _refresh_status_cards();
    log(QStringLiteral("DHCP backend opció: %1").arg(QLatin1String(on_off(checked))));
}

void MainWindow::on_restore_toggle(bool checked) {
    log(QStringLiteral("Adapter visszaállítás leállításkor: %1")
            .arg(QLatin1String(on_off(checked))));
}

void MainWindow::on_adapter_combo_changed(const QString& /*text*/) {
    const QString alias = selected_adapter_alias();
    if (lbl_lab) {
        lbl_lab->setText(alias.isEmpty() ? QStringLiteral("-") : alias);
    }
    refresh_adapter_runtime_state();
    _refresh_status_cards();
}

Json MainWindow::_adapter_meta(const QString& alias) const {
    const Json* entry = json_member(adapter_meta_by_alias, ss(alias).c_str());
    return entry ? *entry : Json::object();
}

Json MainWindow::selected_adapter_meta() const {
    const QString alias = selected_adapter_alias();
    return alias.isEmpty() ? Json::object() : _adapter_meta(alias);
}

AdapterLinkInfo MainWindow::selected_adapter_link_info() const {
    const QString alias = selected_adapter_alias();
    if (alias.isEmpty()) {
        return adapter_link_info(nullptr);
    }
    const Json entry = _adapter_meta(alias);
    return adapter_link_info(&entry);
}

AdapterLinkSummary MainWindow::_adapter_link_summary(const QString& alias) const {
    if (alias.isEmpty()) {
        return adapter_link_summary(nullptr);
    }
    const Json entry = _adapter_meta(alias);
    return adapter_link_summary(&entry);
}

bool MainWindow::confirm_adapter_link_for_action(const QString& action_label) {
    if (!env.platform->is_windows()) {
        return true;
    }
    const AdapterLinkInfo link = selected_adapter_link_info();
    if (link.problem == QLatin1String("0")) {
        return true;
    }
    if (!env.prompts->question(
            link_confirmation_question(selected_adapter_alias(), link, action_label))) {
        log(QStringLiteral("Művelet megszakítva link figyelmeztetés miatt: %1").arg(action_label));
        return false;
    }
    log(QStringLiteral("Link figyelmeztetés felülbírálva: %1 (%2)")
            .arg(action_label, link_question_status(link)));
    return true;
}

LabInputs MainWindow::validate_inputs() const {
    const LabValidation validation = korvane::validate_inputs(lab_form_values());
    if (!validation.ok()) {
        throw Error(validation.error);
    }
    return *validation.inputs;
}

// ---- Preflight ----

bool MainWindow::_safe_guard_enabled() const {
    return chk_safety_guard && chk_safety_guard->isChecked();
}

std::vector<OtherAdapterNetwork>
MainWindow::_collect_other_adapter_networks(const QString& alias) const {
    if (!env.platform->is_windows()) {
        return {};
    }
    try {
        Json adapters = Json::array();
        for (const AdapterListEntry& entry : net->list_adapters()) {
            adapters.push_back(entry);
        }
        return collect_other_adapter_networks(adapters, net->list_ipv4_addresses(), alias);
    } catch (const std::exception&) {
        // Without the other adapters' networks only the overlap check is left out.
        return {};
    }
}

PreflightReport MainWindow::build_lab_preflight() const {
    PreflightInput input;
    input.alias = selected_adapter_alias();
    input.form = lab_form_values();
    // The report stops before the adapter checks without an adapter or with a form error, so
    // the adapter is only queried when its answers are read.
    if (input.alias.isEmpty() || !korvane::validate_inputs(input.form).ok()) {
        return korvane::build_lab_preflight(input);
    }
    if (input.form.safety_guard) {
        input.other_networks = _collect_other_adapter_networks(input.alias);
    }
    try {
        input.live_state = live_state_from_json(net->get_ipv4_state(input.alias).to_json());
    } catch (const std::exception&) {
        // An unreadable live state only leaves out the gateway and DNS warnings.
    }
    input.link = _adapter_link_summary(input.alias);
    input.dhcp_executable_exists = tools->get(DHCP_TOOL_ID).has_value();
    return korvane::build_lab_preflight(input);
}

bool MainWindow::run_lab_preflight(bool show_dialog, bool confirm_warnings,
                                   const QString& action_label) {
    const PreflightReport report = build_lab_preflight();
    if (txt_runtime) {
        txt_runtime->setPlainText(report.lines.join(QLatin1Char('\n')));
    }
    for (const QString& line : report.lines) {
        if (!line.isEmpty()) {
            log(line);
        }
    }
    const PreflightDialog dialog =
        preflight_dialog(report, show_dialog, confirm_warnings, action_label);
    switch (dialog.kind) {
    case PreflightDialog::Kind::None:
        break;
    case PreflightDialog::Kind::Warning:
        env.prompts->warning(dialog.text);
        break;
    case PreflightDialog::Kind::Question:
        return env.prompts->question(dialog.text);
    case PreflightDialog::Kind::Information:
        env.prompts->info(dialog.text);
        break;
    }
    return dialog.proceed;
}

bool MainWindow::safe_lab_warn_if_public_ip(const QString& address, const QString& /*context*/) {
    if (!safe_lab_needs_question(address, safe_lab_mode)) {
        return true;
    }
    return env.prompts->warning_question(safe_lab_question(address));
}

// ---- State view ----

void MainWindow::refresh_adapter_runtime_state() {
    adapter_runtime_state = nullptr;
    const QString alias = selected_adapter_alias();
    if (alias.isEmpty() || !env.platform->is_windows()) {
        return;
    }
    try {
        adapter_runtime_state = net->get_ipv4_state(alias).to_json();
    } catch (const std::exception& error) {
        adapter_runtime_state = Json{{"alias", ss(alias)}, {"error", ss(error_text(error))}};
    }
}

void MainWindow::_refresh_status_cards() {
    if (!card_admin) {
        return;
    }
    card_admin->set_state(admin_card_state(lbl_admin->text()));
    card_lab->set_state(lab_adapter_card_state(lbl_lab->text()));
    const AdapterLinkInfo link = selected_adapter_link_info();
    lbl_link->setText(link.label);
    card_link->set_state(link.state);
    card_dhcp->set_state(dhcp_card_state(lbl_dhcp->text()));
    card_backend->set_state(backend_card_state(lbl_backend->text(), chk_dhcp->isChecked()));
    refresh_runtime_panel();
}

void MainWindow::refresh_runtime_panel() {
    if (!txt_runtime || !ed_host_ip) {
        return;
    }
    const LabFormValues form = lab_form_values();
    const AdapterLinkInfo link = selected_adapter_link_info();
    const bool backend_running = dhcp && dhcp->is_running();
    RuntimePanelInput in;
    in.lab_running = lab_running;
    in.alias = selected_adapter_alias();
    in.admin_value = lbl_admin ? lbl_admin->text() : QString();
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
    in.cache = adapter_cache_view(adapter_runtime_state);
    in.backend_running = backend_running;
    if (backend_running && dhcp->process()) {
        in.backend_pid = dhcp->process()->processId();
    }
    in.dhcp_exe_path = tools->get(DHCP_TOOL_ID).value_or(QString());
    in.ini_path = dhcp ? dhcp->ini_path() : env.paths->dhcp_ini_path;
    in.ini_exists = QFileInfo::exists(in.ini_path);
    in.lease_count = current_leases_count;
    in.reservation_count = dhcp_reservations.is_array() ? int(dhcp_reservations.size()) : 0;
    in.discovery_count = discovery_rows.is_array() ? int(discovery_rows.size()) : 0;
    for (const MainTool& tool : runtime_panel_tools()) {
        in.tools.push_back({QString::fromUtf8(tool.label),
                            tools->get(QString::fromUtf8(tool.id)).value_or(QString())});
    }
    txt_runtime->setPlainText(runtime_panel_text(in));
}

} // namespace korvane
