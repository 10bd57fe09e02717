#include "lab/lab_page.h"

#include "kit/app_context.h"
#include "kit/combo_select.h"
#include "kit/lab_keys.h"
#include "kit/widgets.h"
#include "lab/lab_views.h"
#include "model/action_availability.h"
#include "model/adapter_view.h"
#include "model/lab_status_line.h"
#include "model/presets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>
#include <utility>
#include <vector>

namespace korvane {

namespace {

StatusCard* status_card(const char* name, const QString& title, const QString& initial) {
    auto* card = named(new StatusCard(title), name);
    card->value->setText(initial);
    return card;
}

QLabel* form_label(const QString& text) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QCheckBox* check_box(const char* name, const QString& text, bool checked, const QString& tooltip) {
    auto* box = named(new QCheckBox(text), name);
    box->setChecked(checked);
    box->setToolTip(tooltip);
    return box;
}

// The address field of a DHCP option: disabled until its option is ticked.
QLineEdit* option_field(const char* name) {
    auto* field = named(new QLineEdit(), name);
    field->setPlaceholderText(QStringLiteral("alapból Host IP"));
    field->setEnabled(false);
    return field;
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

} // namespace

LabPage::LabPage(AppContext& app_context, LabController& controller, QWidget* parent)
    : Page(app_context, parent)
    , lab(controller) {
    connect(&lab, &LabController::lab_changed, this, &LabPage::refresh);
    connect(&lab, &LabController::settings_changed, this, [this] {
        if (is_built()) {
            draw_settings();
            show_status(lab.state().status);
        }
    });
    connect(&lab, &LabController::device_counts_changed, this, &LabPage::refresh_runtime_panel);
    connect(&lab, &LabController::busy_changed, this, [this] {
        if (is_built()) {
            show_busy_state();
        }
    });
    connect(&lab, &LabController::adapters_changed, this, &LabPage::fill_adapter_selector);
    connect(&lab, &LabController::preflight_reported, this, [this](const QString& report) {
        if (is_built()) {
            lab_views_panel->show_runtime_text(report);
        }
    });
}

// ---- Page ----

void LabPage::build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addLayout(build_status_cards());
    // Under the cards, so that every Lab view shows what runs.
    lbl_lab_busy = named(new QLabel(), "lbl_lab_busy");
    lbl_lab_busy->setVisible(false);
    layout->addWidget(lbl_lab_busy);
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    lab_cfg_wrap = named(new QWidget(), "lab_cfg_wrap");
    auto* cfg_layout = new QVBoxLayout(lab_cfg_wrap);
    cfg_layout->setContentsMargins(0, 0, 0, 0);
    cfg_layout->setSpacing(10);
    cfg_layout->addWidget(build_config_scroll(), 1);
    // Outside the scrolled form, so the actions stay in sight on a small screen.
    build_actions(cfg_layout);
    lab_views_panel = new LabViews();

    row->addWidget(lab_cfg_wrap, 3);
    row->addWidget(lab_views_panel, 2);
    // The row takes the page's height: the form scrolls in it and "Lab állapot" grows with it.
    layout->addLayout(row, 1);
    set_tab_order();
}

// Adapter, preset, addresses, options, actions: the order the form is filled in; the note last.
void LabPage::set_tab_order() {
    std::vector<QWidget*> order{cmb_adapter, btn_adapters, cmb_preset};
    for (const auto& entry : quick_preset_buttons) {
        order.push_back(entry.first);
    }
    order.insert(order.end(), {ed_host_ip, spin_prefix, ed_pool_start, ed_pool_end,
                               chk_dhcp_offer_router, ed_dhcp_router, chk_dhcp_offer_dns,
                               ed_dhcp_dns, chk_dhcp, chk_restore, chk_safety_guard, btn_preflight,
                               btn_apply, btn_start, btn_stop, btn_restore, txt_hint});
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void LabPage::redraw() {
    draw_settings();
    show_status(lab.state().status);
    draw_leases();
}

QGridLayout* LabPage::build_status_cards() {
    auto* grid = new QGridLayout();
    grid->setSpacing(10);
    card_admin = status_card("card_admin", QStringLiteral("Admin mód"), QStringLiteral("-"));
    card_lab = status_card("card_lab", QStringLiteral("Lab adapter"), QStringLiteral("-"));
    card_link = status_card("card_link", QStringLiteral("Link állapot"), QStringLiteral("-"));
    card_dhcp = status_card("card_dhcp", QStringLiteral("DHCP"), QStringLiteral("Leállítva"));
    card_backend = status_card("card_backend", QStringLiteral("Backend"), QStringLiteral("nincs"));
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

// The configuration form with the preset note beside it, scrolled on its own when the window is
// too low for both.
QScrollArea* LabPage::build_config_scroll() {
    auto* content = new QWidget();
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(10);
    auto* form_column = new QVBoxLayout();
    form_column->setSpacing(10);
    build_config(form_column);
    form_column->addStretch(1);
    columns->addLayout(form_column, 3);
    auto* note = new Panel(QStringLiteral("Működési jegyzet"));
    txt_hint = named(new QTextEdit(), "txt_hint");
    txt_hint->setReadOnly(true);
    txt_hint->setAcceptRichText(false);
    note->body->addWidget(txt_hint);
    columns->addWidget(note, 2);

    auto* scroll = named(new QScrollArea(), "lab_cfg_scroll");
    // Not a Tab stop of its own: it would take the focus without showing it.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // It takes the height that is left: were its content's height its wish, the page would grow
    // past a 720-pixel window (and scroll "Műveletek" away) instead of this scrolling the form.
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    scroll->setMinimumHeight(120);
    scroll->setWidget(content);
    return scroll;
}

void LabPage::build_config(QVBoxLayout* column) {
    auto* config = new Panel(QStringLiteral("Lab konfiguráció"));
    config->setMaximumWidth(1350);
    auto* grid = new QGridLayout();
    grid->setSpacing(8);
    // Labels in column 0, every field in column 1: the option fields line up with the others,
    // their check boxes after them.
    grid->setColumnStretch(1, 1);

    cmb_adapter = named(new QComboBox(), "cmb_adapter");
    cmb_adapter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmb_adapter->setMinimumContentsLength(30);
    btn_adapters = named(new QPushButton(QStringLiteral("Frissítés")), "btn_adapters");
    grid->addWidget(form_label(QStringLiteral("Lab adapter:")), 0, 0);
    grid->addLayout(row_of({cmb_adapter, btn_adapters}, 8, 0), 0, 1);

    cmb_preset = named(new QComboBox(), "cmb_preset");
    cmb_preset->addItems(PRESET_ORDER);
    cmb_preset->setCurrentText(CUSTOM_PRESET_NAME);
    grid->addWidget(form_label(QStringLiteral("Preset:")), 1, 0);
    grid->addWidget(cmb_preset, 1, 1);

    ed_host_ip = named(new QLineEdit(), "ed_host_ip");
    spin_prefix = named(new QSpinBox(), "spin_prefix");
    spin_prefix->setRange(LAB_PREFIX_MIN, LAB_PREFIX_MAX);
    spin_prefix->setValue(24);
    grid->addWidget(form_label(QStringLiteral("Host IP:")), 2, 0);
    grid->addLayout(row_of({ed_host_ip, new QLabel(QStringLiteral("/")), spin_prefix}, 8, 0), 2, 1);

    ed_pool_start = named(new QLineEdit(), "ed_pool_start");
    ed_pool_end = named(new QLineEdit(), "ed_pool_end");
    grid->addWidget(form_label(QStringLiteral("DHCP pool start:")), 3, 0);
    grid->addWidget(ed_pool_start, 3, 1);
    grid->addWidget(form_label(QStringLiteral("DHCP pool end:")), 4, 0);
    grid->addWidget(ed_pool_end, 4, 1);

    chk_dhcp_offer_router = check_box(
        "chk_dhcp_offer_router", QStringLiteral("Gateway opció küldése (Router)"), false,
        QStringLiteral("Bekapcsolva a DHCP kliens átjáróként ezt az IP-t kapja (Router opció)."));
    ed_dhcp_router = option_field("ed_dhcp_router");
    grid->addWidget(form_label(QStringLiteral("Gateway IP:")), 5, 0);
    grid->addLayout(row_of({ed_dhcp_router, chk_dhcp_offer_router}, 8, 0), 5, 1);

    chk_dhcp_offer_dns =
        check_box("chk_dhcp_offer_dns", QStringLiteral("DNS opció küldése"), false,
                  QStringLiteral("Bekapcsolva a DHCP kliens DNS szerverként ezt az IP-t kapja."));
    ed_dhcp_dns = option_field("ed_dhcp_dns");
    grid->addWidget(form_label(QStringLiteral("DNS IP:")), 6, 0);
    grid->addLayout(row_of({ed_dhcp_dns, chk_dhcp_offer_dns}, 8, 0), 6, 1);

    const QString server = lab.dhcp_server_name();
    chk_dhcp = check_box("chk_dhcp", dhcp_checkbox_text(server), true,
                         dhcp_checkbox_tooltip(context.env.platform->is_windows(), server));
    chk_restore = check_box(
        "chk_restore", QStringLiteral("Adapter visszaállítás leállításkor"), true,
        QStringLiteral("Leállításkor visszaállítja az adapter korábbi IP/DNS beállításait."));
    chk_safety_guard = check_box(
        "chk_safety_guard",
        QStringLiteral("Biztonsági ellenőrzés (privát tartomány + ütközés figyelés)"), true,
        QStringLiteral("Indítás előtt ellenőrzi a tartományt, ütközéseket és tipikus hibákat. "
                       "Laikus használathoz ajánlott bekapcsolva hagyni."));
    grid->addWidget(chk_dhcp, 7, 0, 1, 2);
    grid->addWidget(chk_restore, 8, 0, 1, 2);
    grid->addWidget(chk_safety_guard, 9, 0, 1, 2);
    config->body->addLayout(grid);

    auto* quick = new QHBoxLayout();
    quick->setSpacing(6);
    quick->addWidget(new QLabel(QStringLiteral("Gyors profil:")));
    struct QuickPreset {
        const char* name;
        QString label;
        QString preset;
    };
    const QuickPreset quick_presets[] = {
        {"btn_quick_preset_custom", QStringLiteral("Egyéni"), CUSTOM_PRESET_NAME},
        {"btn_quick_preset_raspberry", QStringLiteral("Raspberry"),
         QStringLiteral("Raspberry (SSH/SFTP)")},
        {"btn_quick_preset_esp32", QStringLiteral("ESP32"), QStringLiteral("ESP32 (Serial/Net)")},
        {"btn_quick_preset_router", QStringLiteral("Router recovery"),
         QStringLiteral("Router recovery (DHCP/TFTP)")},
    };
    for (const auto& [name, label, preset] : quick_presets) {
        QPushButton* button = role_button(label, ButtonRole::Muted, name);
        // Checked while its preset is on show (draw_settings).
        button->setCheckable(true);
        connect(button, &QPushButton::clicked, this, [this, preset] { lab.select_preset(preset); });
        quick->addWidget(button);
        quick_preset_buttons.push_back({button, preset});
    }
    quick->addStretch(1);
    config->body->addLayout(quick);
    column->addWidget(config);

    connect(cmb_adapter, &QComboBox::currentIndexChanged, this,
            [this] { lab.select_adapter(cmb_adapter->currentData().toString()); });
    connect(btn_adapters, &QPushButton::clicked, this, [this] { lab.refresh_adapters(); });
    connect(cmb_preset, &QComboBox::currentIndexChanged, this, [this] {
        if (!drawing_settings) {
            lab.apply_preset(cmb_preset->currentText().trimmed());
        }
    });
    for (QLineEdit* field : {ed_host_ip, ed_pool_start, ed_pool_end, ed_dhcp_router, ed_dhcp_dns}) {
        watch_ipv4_field(field);
        connect(field, &QLineEdit::textChanged, this, &LabPage::edit_form);
    }
    connect(spin_prefix, &QSpinBox::valueChanged, this, &LabPage::edit_form);
    for (QCheckBox* box :
         {chk_dhcp_offer_router, chk_dhcp_offer_dns, chk_dhcp, chk_restore, chk_safety_guard}) {
        connect(box, &QCheckBox::toggled, this, &LabPage::edit_form);
    }
}

void LabPage::build_actions(QVBoxLayout* column) {
    auto* actions = new Panel(QStringLiteral("Műveletek"));
    btn_preflight =
        role_button(QStringLiteral("Előellenőrzés"), ButtonRole::Muted, "btn_preflight");
    btn_apply = role_button(QStringLiteral("Host IP beállítás"), ButtonRole::Primary, "btn_apply");
    btn_start = role_button(QStringLiteral("Lab indítása"), ButtonRole::Success, "btn_start");
    btn_stop = role_button(QStringLiteral("Lab leállítása"), ButtonRole::Danger, "btn_stop");
    btn_stop->setEnabled(false);
    btn_restore =
        role_button(QStringLiteral("Adapter visszaállítása"), ButtonRole::Muted, "btn_restore");
    auto* buttons = row_of({btn_preflight, btn_apply, btn_start, btn_stop, btn_restore}, 8);
    buttons->addStretch(1);
    actions->body->addLayout(buttons);
    column->addWidget(actions);

    // The running lab's leases; the newest one opens the Kiosztások page.
    auto* leases = new Panel(QStringLiteral("Kiosztások"));
    lbl_lab_lease_count = named(new QLabel(), "lbl_lab_lease_count");
    btn_lab_newest_lease = role_button(NO_LEASE_YET, ButtonRole::Muted, "btn_lab_newest_lease");
    btn_lab_newest_lease->setToolTip(QStringLiteral("A Kiosztások oldal megnyitása"));
    auto* lease_row = row_of({lbl_lab_lease_count, btn_lab_newest_lease}, 8);
    lease_row->addStretch(1);
    leases->body->addLayout(lease_row);
    column->addWidget(leases);
    connect(btn_lab_newest_lease, &QPushButton::clicked, this, &LabPage::leases_page_requested);

    connect(btn_preflight, &QPushButton::clicked, this,
            [this] { lab.run_lab_preflight(true, false, QStringLiteral("Előellenőrzés")); });
    connect(btn_apply, &QPushButton::clicked, this, [this] { lab.apply_host_ip(); });
    connect(btn_start, &QPushButton::clicked, this, [this] { lab.start_lab(); });
    connect(btn_stop, &QPushButton::clicked, this, [this] { lab.stop_lab(); });
    connect(btn_restore, &QPushButton::clicked, this, [this] { lab.restore_adapter(); });
}

// ---- Adapters ----

void LabPage::reload_data() {
    lab.refresh_adapters();
}

void LabPage::fill_adapter_selector() {
    if (!is_built()) {
        return;
    }
    // The controller already holds the new selection (none); the change handler stays quiet.
    const QSignalBlocker blocker(cmb_adapter);
    cmb_adapter->clear();
    cmb_adapter->addItem(ADAPTER_PLACEHOLDER, QString());
    for (const AdapterListEntry& entry : lab.state().adapters) {
        cmb_adapter->addItem(adapter_selector_label(entry), entry.name);
    }
}

// ---- Form ----

LabFormValues LabPage::form_from_widgets() const {
    LabFormValues form;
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
    form.safety_guard = chk_safety_guard->isChecked();
    return form;
}

void LabPage::edit_form() {
    if (!drawing_settings) {
        lab.set_form(form_from_widgets());
    }
}

void LabPage::draw_settings() {
    const QScopedValueRollback guard(drawing_settings, true);
    const LabSettings& settings = lab.settings();
    const LabFormValues& form = settings.form;
    const auto set_text = [](QLineEdit* field, const QString& text) {
        if (field->text() != text) {
            field->setText(text);
        }
    };
    set_text(ed_host_ip, form.host_ip);
    spin_prefix->setValue(form.prefix);
    set_text(ed_pool_start, form.pool_start);
    set_text(ed_pool_end, form.pool_end);
    set_text(ed_dhcp_router, form.router_ip);
    set_text(ed_dhcp_dns, form.dns_ip);
    chk_dhcp_offer_router->setChecked(form.offer_router);
    chk_dhcp_offer_dns->setChecked(form.offer_dns);
    ed_dhcp_router->setEnabled(form.offer_router);
    ed_dhcp_dns->setEnabled(form.offer_dns);
    chk_dhcp->setChecked(form.dhcp_enabled);
    chk_restore->setChecked(form.restore_on_stop);
    chk_safety_guard->setChecked(form.safety_guard);
    if (cmb_preset->currentText().trimmed() != settings.preset) {
        combo_set_by_text(cmb_preset, settings.preset);
    }
    for (const auto& [button, preset] : quick_preset_buttons) {
        button->setChecked(preset == settings.preset);
    }
    if (const QString note = preset_note(settings.preset); txt_hint->toPlainText() != note) {
        txt_hint->setPlainText(note);
    }
}

// ---- State view ----

void LabPage::show_status(const LabStatus& status) {
    if (cmb_adapter->currentData().toString() != status.adapter) {
        // A selection the controller refused while busy: the selector shows the one in effect.
        const QSignalBlocker blocker(cmb_adapter);
        cmb_adapter->setCurrentIndex(std::max(0, cmb_adapter->findData(status.adapter)));
    }
    card_admin->show_value(admin_text(status.admin), admin_card_state(status.admin));
    card_lab->show_value(lab_adapter_text(status.adapter), lab_adapter_card_state(status.adapter));
    card_link->show_value(status.link.label, status.link.state);
    const QString program =
        dhcp_program_label(context.env.platform->is_windows(), lab.dhcp_server_name());
    card_dhcp->show_value(dhcp_text(status.dhcp, program), dhcp_card_state(status.dhcp));
    card_backend->show_value(backend_text(status.backend, status.backend_exe),
                             backend_card_state(status.backend, lab.settings().form.dhcp_enabled));
    show_busy_state();
    refresh_runtime_panel();
}

void LabPage::show_busy_state() {
    const std::optional<LabAction> action = lab.current_action();
    const bool idle = !action;
    const bool running = lab.state().status.lab_running;
    if (action) {
        park_focus();
    }
    for (QWidget* control : idle_only_controls()) {
        control->setEnabled(idle);
    }
    // The tooltips name the keys that start and stop the lab from every page.
    show_availability(btn_start,
                      lab_start_availability(idle, running, lab.settings().adapter_alias),
                      lab_keys_tooltip(start_lab_keys()));
    show_availability(btn_stop, lab_stop_availability(idle, running),
                      lab_keys_tooltip(stop_lab_keys()));
    lbl_lab_busy->setVisible(!idle);
    if (action) {
        lbl_lab_busy->setText(lab_busy_text(lab.busy_text()));
        setCursor(Qt::WaitCursor);
    } else {
        unsetCursor();
        return_focus();
    }
}

QList<QWidget*> LabPage::idle_only_controls() const {
    return {cmb_adapter, btn_adapters, btn_preflight, btn_apply, btn_restore};
}

// A control about to be disabled for an action keeps the focus on the page, so that neither the
// next control (Qt's choice) nor the sidebar takes the keys meant for it.
void LabPage::park_focus() {
    QWidget* focused = focusWidget();
    const bool disabled_now =
        focused == btn_start || focused == btn_stop || idle_only_controls().contains(focused);
    if (!focused || !focused->hasFocus() || !disabled_now) {
        return;
    }
    focus_before_busy = focused;
    setFocus(Qt::OtherFocusReason);
}

// The parked focus goes back when the action ends, unless the user moved it meanwhile; the start
// button that stays disabled under a running lab hands it to the stop button, and back.
void LabPage::return_focus() {
    QWidget* target = std::exchange(focus_before_busy, nullptr);
    if (!target || !hasFocus()) {
        return;
    }
    if (!target->isEnabled() && (target == btn_start || target == btn_stop)) {
        target = target == btn_start ? btn_stop : btn_start;
    }
    if (target->isEnabled() && target->isVisible()) {
        target->setFocus(Qt::OtherFocusReason);
    }
}

void LabPage::show_leases(int count, const std::optional<LeaseSighting>& newest) {
    leases_listed = count;
    newest_lease = newest;
    if (is_built()) {
        draw_leases();
    }
}

void LabPage::draw_leases() {
    lbl_lab_lease_count->setText(lease_count_text(leases_listed));
    btn_lab_newest_lease->setText(newest_lease_text(newest_lease));
}

void LabPage::refresh_runtime_panel() {
    if (is_built()) {
        lab_views_panel->show_runtime_text(lab.runtime_panel_text());
    }
}

void LabPage::show_view(const LabViewSelection& selection) {
    if (!lab_views_panel->has_view_content(selection.tab)) {
        Q_EMIT view_needed(selection.tab);
    }
    lab_views_panel->select_view(selection.tab);
    lab_cfg_wrap->setVisible(selection.config_visible);
    lab_views_panel->setVisible(selection.views_visible);
}

void LabPage::set_view_content(int view, QWidget* content) {
    ensure_built();
    lab_views_panel->set_view_content(view, content);
}

QString LabPage::current_view_title() const {
    return lab_views_panel->current_view_title();
}

} // namespace korvane
