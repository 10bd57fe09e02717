#include "devices/leases_page.h"

#include "devices/device_table_model.h"
#include "devices/lease_table_model.h"
#include "kit/app_context.h"
#include "kit/flow_row.h"
#include "kit/widgets.h"
#include "model/action_availability.h"
#include "model/example_address.h"
#include "model/lab_status_line.h"
#include "model/mac_address.h"
#include "model/mini_portscan.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString TABLE_STYLE = QStringLiteral(
    "QTableView { background: #0b1730; color: #e5e7eb; }"
    "QHeaderView::section { background: #1e293b; color: #e5e7eb; font-weight: bold; }"
    "QTableView::item:selected { background: rgba(59,130,246,0.30); }");
const QString HINT_FOUND_STYLE =
    QStringLiteral("color: rgba(220,252,231,0.92); padding: 2px 2px 6px 2px;");
const QString HINT_EMPTY_STYLE =
    QStringLiteral("color: rgba(226,232,240,0.82); padding: 2px 2px 6px 2px;");

const QString RDP_PROGRAM = QStringLiteral("RDP (mstsc)");

constexpr int LEASE_ROW_HEIGHT = 28;
constexpr int DEVICE_ROW_HEIGHT = 26;

struct discovery_column {
    static constexpr int hostname = 1, ip = 2, mac = 3;
};
namespace reservation_column {
constexpr int hostname = 0, mac = 1, ip = 2;
}

QLabel* wrapped_label(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

void show_hint(QLabel* label, const HintText& hint) {
    label->setText(hint.text);
    label->setStyleSheet(hint.tone == HintTone::Found ? HINT_FOUND_STYLE : HINT_EMPTY_STYLE);
}

// The look every table of the page shares: whole-row single selection, no editing, no row
// header, one column taking the spare width.
void style_table(QTableView* table, int row_height, int stretch_column) {
    table->setAlternatingRowColors(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(true);
    table->setGridStyle(Qt::SolidLine);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(row_height);
    table->setStyleSheet(TABLE_STYLE);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(stretch_column, QHeaderView::Stretch);
    // Columns fit the rows on screen: measuring every row of thousands of leases would stall.
    header->setResizeContentsPrecision(0);
}

QTableWidget* device_page_table(const char* name, const QStringList& headers, int row_height,
                                int stretch_column, int min_height) {
    auto* table = named(new QTableWidget(0, int(headers.size())), name);
    table->setHorizontalHeaderLabels(headers);
    style_table(table, row_height, stretch_column);
    table->setMinimumHeight(min_height);
    return table;
}

void clear_table(QTableWidget* table) {
    table->clearSpans();
    table->setRowCount(0);
}

// One enabled, unselectable row across every column: it can be clicked but never becomes a
// device, because its address and MAC cells are empty. Every cell needs an item of its own: an
// empty cell of a QTableWidget is selectable.
void show_placeholder(QTableWidget* table, const QString& text) {
    table->setRowCount(1);
    for (int column = 0; column < table->columnCount(); ++column) {
        auto* item = new QTableWidgetItem(column == 0 ? text : QString());
        item->setTextAlignment(Qt::AlignCenter);
        item->setFlags(Qt::ItemIsEnabled);
        table->setItem(0, column, item);
    }
    table->setSpan(0, 0, 1, table->columnCount());
}

void append_row(QTableWidget* table, const QStringList& cells) {
    const int row = table->rowCount();
    table->insertRow(row);
    for (int column = 0; column < cells.size(); ++column) {
        table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

// The trimmed text of a cell of the current row; empty without a current row or such a cell.
QString current_cell(const QTableWidget* table, int column) {
    if (!table) {
        return {};
    }
    const QTableWidgetItem* item = table->item(table->currentRow(), column);
    return item ? item->text().trimmed() : QString();
}

// The device of a row of a lease or discovery table.
template <class Columns> SelectedDevice device_of_row(const QTableWidget* table, int row) {
    const auto cell = [table, row](int column) {
        const QTableWidgetItem* item = table->item(row, column);
        return item ? item->text().trimmed() : QString();
    };
    return {cell(Columns::ip), cell(Columns::mac), cell(Columns::hostname)};
}

// Makes the row of `previous` current again after a rebuild, quietly: the selection did not
// change for the user, so no handler may act on it.
template <class Table>
void reselect(Table* table, const std::vector<RowIdentity>& rows, const RowIdentity& previous) {
    const std::optional<qsizetype> row = row_to_reselect(rows, previous);
    if (!row) {
        return;
    }
    const QSignalBlocker table_blocker(table);
    const QSignalBlocker selection_blocker(table->selectionModel());
    const QModelIndex index = table->model()->index(int(*row), 0);
    table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
}

bool opens_row_menu(const QKeyEvent& key) {
    return key.key() == Qt::Key_Menu ||
           (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier);
}

bool runs_default_action(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// Where a menu opened from the keyboard appears: under the current row's first cell.
QPoint below_current_row(const QAbstractItemView* table) {
    const QModelIndex current = table->currentIndex();
    return table->viewport()->mapToGlobal(
        table->visualRect(current.sibling(current.row(), 0)).bottomLeft());
}

} // namespace

LeasesPage::LeasesPage(AppContext& app_context, DevicesController& controller,
                       LabController& lab_controller, QWidget* parent)
    : Page(app_context, parent)
    , devices(controller)
    , lab(lab_controller) {
    const auto lab_state_changed = [this] {
        if (is_built()) {
            draw_lab_state();
        }
    };
    connect(&lab, &LabController::lab_changed, this, lab_state_changed);
    connect(&lab, &LabController::settings_changed, this, lab_state_changed);
    connect(&lab, &LabController::busy_changed, this, lab_state_changed);
    connect(&devices, &DevicesController::leases_changed, this, [this] {
        if (is_built()) {
            draw_lab_state();
            draw_leases();
            draw_devices();
        }
    });
    connect(&devices, &DevicesController::discovery_changed, this, [this] {
        if (is_built()) {
            draw_discovery();
            draw_devices();
        }
    });
    connect(&devices, &DevicesController::reservations_changed, this, [this] {
        if (is_built()) {
            draw_reservations();
            draw_devices();
        }
    });
    connect(&devices, &DevicesController::devices_changed, this, [this] {
        if (is_built()) {
            draw_devices();
        }
    });
    connect(&devices, &DevicesController::activity_changed, this, [this] {
        if (is_built()) {
            draw_activity();
        }
    });
    connect(&devices, &DevicesController::auto_refresh_changed, this, [this] {
        if (is_built()) {
            draw_auto_refresh();
        }
    });
    connect(&devices.lab_controller(), &LabController::settings_changed, this, [this] {
        if (is_built()) {
            draw_reservation_example();
        }
    });
}

// ---- Page ----

void LeasesPage::build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    build_lab_row(layout);
    build_leases_panel(layout);
    build_devices_panel(layout);
    build_discovery_panel(layout);
    build_reservations_panel(layout);
    build_actions_panel(layout);
    for (QAbstractItemView* table :
         std::initializer_list<QAbstractItemView*>{tbl, tbl_devices, tbl_disc}) {
        watch_row_table(table);
    }
}

void LeasesPage::redraw() {
    draw_lab_state();
    draw_reservation_example();
    draw_leases();
    draw_discovery();
    draw_reservations();
    draw_devices();
    draw_auto_refresh();
    draw_activity();
}

// The example address is one of the lab's pool, so it follows the preset.
void LeasesPage::draw_reservation_example() {
    ed_res_ip->setPlaceholderText(
        QStringLiteral("pl. ") +
        pool_example_address(devices.lab_controller().settings().form, 10));
}

// The lab's state with its start and stop, so a lease can be waited for without leaving the page.
void LeasesPage::build_lab_row(QVBoxLayout* layout) {
    lbl_leases_lab_state = named(new QLabel(), "lbl_leases_lab_state");
    btn_leases_start =
        role_button(QStringLiteral("Lab indítása"), ButtonRole::Success, "btn_leases_start");
    btn_leases_stop =
        role_button(QStringLiteral("Lab leállítása"), ButtonRole::Danger, "btn_leases_stop");
    layout->addLayout(widget_row({lbl_leases_lab_state, btn_leases_start, btn_leases_stop}, 0));
    connect(btn_leases_start, &QPushButton::clicked, this, [this] { lab.start_lab(); });
    connect(btn_leases_stop, &QPushButton::clicked, this, [this] { lab.stop_lab(); });
}

void LeasesPage::build_leases_panel(QVBoxLayout* layout) {
    auto* panel = new Panel(QStringLiteral("DHCP kiosztások / bérletek"));
    lbl_leases_hint = named(wrapped_label(QString()), "lbl_leases_hint");
    lease_model = new LeaseTableModel(this);
    tbl = named(new QTableView(), "tbl");
    tbl->setModel(lease_model);
    style_table(tbl, LEASE_ROW_HEIGHT, LeaseTableModel::Hostname);
    tbl->setMinimumHeight(220);
    panel->body->addWidget(lbl_leases_hint);
    panel->body->addWidget(tbl, 1);
    layout->addWidget(panel, 1);
    connect(tbl->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                const bool lease = current.isValid() && !lease_model->shows_placeholder();
                const LeaseRow chosen = lease ? lease_model->rows().at(current.row()) : LeaseRow{};
                devices.select_lease({chosen.ip, chosen.mac, chosen.hostname});
            });
}

void LeasesPage::build_devices_panel(QVBoxLayout* layout) {
    auto* panel = new Panel(QStringLiteral("Eszközök (összesített nézet)"));
    panel->body->addWidget(wrapped_label(
        QStringLiteral("Összevont lista a DHCP kiosztásokból, felderített (ARP) eszközökből és a "
                       "mentett DHCP foglalásokból.")));
    device_model = new DeviceTableModel(this);
    tbl_devices = named(new QTableView(), "tbl_devices");
    tbl_devices->setModel(device_model);
    style_table(tbl_devices, DEVICE_ROW_HEIGHT, DeviceTableModel::Hostname);
    tbl_devices->setMinimumHeight(180);
    panel->body->addWidget(tbl_devices);
    layout->addWidget(panel);
}

void LeasesPage::build_discovery_panel(QVBoxLayout* layout) {
    auto* panel = new Panel(QStringLiteral("Felderítés (DHCP nélkül is)"));
    panel->body->addWidget(wrapped_label(
        QStringLiteral("ARP alapú gyors felderítés az aktuális lab tartományban / DHCP poolban. "
                       "Hasznos, ha a kliens nem kér DHCP címet, de elérhető a lab portra "
                       "kötve.")));
    const ButtonRole muted = ButtonRole::Muted;
    btn_disc_arp = role_button(QStringLiteral("ARP lista"), muted, "btn_disc_arp");
    btn_disc_sweep =
        role_button(QStringLiteral("Ping sweep + ARP"), ButtonRole::Primary, "btn_disc_sweep");
    btn_disc_portscan = role_button(QStringLiteral("Mini portscan"), muted, "btn_disc_portscan");
    auto* btn_target = role_button(QStringLiteral("Cél IP <- kijelölt felderítés"), muted,
                                   "btn_disc_session_target");
    auto* btn_to_form =
        role_button(QStringLiteral("MAC/IP -> foglalás űrlap"), muted, "btn_disc_to_reservation");
    // The button rows continue on a further line when the page is narrower than they are.
    auto* buttons = new FlowRow(nullptr, 8);
    for (QPushButton* button :
         {btn_disc_arp, btn_disc_sweep, btn_disc_portscan, btn_target, btn_to_form}) {
        buttons->addWidget(button);
    }
    panel->body->addLayout(buttons);

    lbl_disc_busy = named(wrapped_label(QString()), "lbl_disc_busy");
    lbl_disc_busy->setStyleSheet(HINT_FOUND_STYLE);
    lbl_disc_hint = named(wrapped_label(QString()), "lbl_disc_hint");
    tbl_disc = device_page_table("tbl_disc",
                                 {QStringLiteral("Forrás"), QStringLiteral("Hostnév"),
                                  QStringLiteral("IP cím"), QStringLiteral("MAC cím"),
                                  QStringLiteral("Gyártó"), QStringLiteral("Utoljára látva")},
                                 DEVICE_ROW_HEIGHT, discovery_column::hostname, 180);
    panel->body->addWidget(lbl_disc_busy);
    panel->body->addWidget(lbl_disc_hint);
    panel->body->addWidget(tbl_disc);
    layout->addWidget(panel);

    connect(btn_disc_arp, &QPushButton::clicked, this,
            [this] { devices.refresh_discovery_arp(false); });
    connect(btn_disc_sweep, &QPushButton::clicked, this,
            [this] { devices.refresh_discovery_arp(true); });
    connect(btn_disc_portscan, &QPushButton::clicked, this, &LeasesPage::discovery_mini_portscan);
    connect(btn_target, &QPushButton::clicked, this,
            &LeasesPage::session_target_from_discovery_requested);
    connect(btn_to_form, &QPushButton::clicked, this,
            &LeasesPage::reservation_from_selected_discovery);
    connect(tbl_disc, &QTableWidget::currentCellChanged, this, [this](int row) {
        devices.select_discovery(device_of_row<discovery_column>(tbl_disc, row));
    });
}

void LeasesPage::build_reservations_panel(QVBoxLayout* layout) {
    auto* panel = new Panel(QStringLiteral("DHCP foglalások (fix IP)"));
    panel->body->addWidget(wrapped_label(
        QStringLiteral("Fix IP hozzárendelések MAC címhez. A beállítás a következő Lab "
                       "indításkor kerül a DHCP backendbe.")));
    tbl_res = device_page_table(
        "tbl_res", {QStringLiteral("Hostnév"), QStringLiteral("MAC cím"), QStringLiteral("Fix IP")},
        DEVICE_ROW_HEIGHT, reservation_column::hostname, 160);
    panel->body->addWidget(tbl_res);

    ed_res_host = named(new QLineEdit(), "ed_res_host");
    ed_res_host->setPlaceholderText(QStringLiteral("pl. raspberrypi"));
    ed_res_mac = named(new QLineEdit(), "ed_res_mac");
    ed_res_mac->setPlaceholderText(QStringLiteral("AA-BB-CC-DD-EE-FF"));
    ed_res_ip = named(new QLineEdit(), "ed_res_ip");
    auto* form = new QHBoxLayout();
    form->setSpacing(8);
    form->addWidget(new QLabel(QStringLiteral("Hostnév")));
    form->addWidget(ed_res_host, 1);
    form->addWidget(new QLabel(QStringLiteral("MAC cím")));
    form->addWidget(ed_res_mac, 1);
    form->addWidget(new QLabel(QStringLiteral("Fix IP")));
    form->addWidget(ed_res_ip, 1);
    panel->body->addLayout(form);

    auto* btn_from_lease = role_button(QStringLiteral("MAC/IP <- kijelölt kiosztás"),
                                       ButtonRole::Muted, "btn_res_from_lease");
    auto* btn_save =
        role_button(QStringLiteral("Foglalás mentése"), ButtonRole::Primary, "btn_res_save");
    auto* btn_delete =
        role_button(QStringLiteral("Kijelölt törlése"), ButtonRole::Danger, "btn_res_delete");
    auto* btn_clear =
        role_button(QStringLiteral("Űrlap törlése"), ButtonRole::Muted, "btn_res_clear");
    auto* buttons = new FlowRow(nullptr, 8);
    for (QPushButton* button : {btn_from_lease, btn_save, btn_delete, btn_clear}) {
        buttons->addWidget(button);
    }
    panel->body->addLayout(buttons);
    layout->addWidget(panel);

    connect(tbl_res, &QTableWidget::itemSelectionChanged, this,
            &LeasesPage::on_reservation_selected);
    connect(btn_from_lease, &QPushButton::clicked, this,
            &LeasesPage::reservation_from_selected_lease);
    connect(btn_save, &QPushButton::clicked, this, &LeasesPage::save_reservation);
    connect(btn_delete, &QPushButton::clicked, this, &LeasesPage::delete_selected_reservation);
    connect(btn_clear, &QPushButton::clicked, this, &LeasesPage::clear_reservation_form);
}

void LeasesPage::build_actions_panel(QVBoxLayout* layout) {
    auto* panel = new Panel(QStringLiteral("Gyors műveletek a kijelölt IP-re"));
    chk_auto_refresh =
        named(new QCheckBox(QStringLiteral("Auto frissítés (kiosztások)")), "chk_auto_refresh");
    spin_auto_refresh = named(new QSpinBox(), "spin_auto_refresh");
    spin_auto_refresh->setRange(AUTO_REFRESH_MIN_S, AUTO_REFRESH_MAX_S);
    spin_auto_refresh->setValue(AUTO_REFRESH_DEFAULT_S);
    auto* auto_row = new QHBoxLayout();
    auto_row->setSpacing(8);
    auto_row->addWidget(chk_auto_refresh);
    auto_row->addWidget(new QLabel(QStringLiteral("intervallum (mp):")));
    auto_row->addWidget(spin_auto_refresh);
    auto_row->addStretch(1);
    panel->body->addLayout(auto_row);

    auto* buttons = new FlowRow(nullptr, 8);
    auto* btn_refresh =
        role_button(QStringLiteral("Frissítés"), ButtonRole::Primary, "btn_refresh_leases");
    buttons->addWidget(btn_refresh);
    connect(btn_refresh, &QPushButton::clicked, this, [this] { refresh_leases(false); });
    for (const QuickActionButton& quick : quick_action_buttons()) {
        auto* button = new QPushButton(quick.text);
        button->setObjectName(quick.object_name);
        tag_button(button, quick.role);
        buttons->addWidget(button);
        const QuickAction action = quick.action;
        if (action == QuickAction::Rdp) {
            show_availability(button, windows_program_availability(
                                          context.env.platform->is_windows(), RDP_PROGRAM));
        }
        connect(button, &QPushButton::clicked, this, [this, action] {
            Q_EMIT quick_action_requested(action, devices.selected_lease().ip);
        });
    }
    panel->body->addLayout(buttons);
    layout->addWidget(panel);

    connect(chk_auto_refresh, &QCheckBox::toggled, &devices,
            &DevicesController::on_auto_refresh_toggled);
    connect(spin_auto_refresh, &QSpinBox::valueChanged, &devices,
            &DevicesController::on_auto_refresh_interval_changed);
}

// ---- Drawing ----

// The status bar's line, on the page where the leases arrive.
void LeasesPage::draw_lab_state() {
    const LabState& state = lab.state();
    lbl_leases_lab_state->setText(lab_status_line(lab_status_line_input(lab, devices)));
    const bool idle = !lab.current_action();
    show_availability(btn_leases_start, lab_start_availability(idle, state.status.lab_running,
                                                               lab.settings().adapter_alias));
    show_availability(btn_leases_stop, lab_stop_availability(idle, state.status.lab_running));
}

void LeasesPage::draw_leases() {
    const SelectedDevice previous = devices.selected_lease();
    show_hint(lbl_leases_hint, devices.lease_hint());
    lease_model->set_rows(devices.lease_rows());
    tbl->clearSpans();
    if (lease_model->shows_placeholder()) {
        tbl->setSpan(0, 0, 1, LeaseTableModel::ColumnCount);
        return;
    }
    reselect(tbl, row_identities(lease_model->rows()), {previous.ip, previous.mac});
}

void LeasesPage::draw_devices() {
    const QModelIndex current = tbl_devices->currentIndex();
    RowIdentity previous;
    if (current.isValid() && !device_model->shows_placeholder()) {
        const DeviceRow& row = device_model->rows()[size_t(current.row())];
        previous = {row.ip, row.mac};
    }
    device_model->set_rows(devices.device_rows());
    tbl_devices->clearSpans();
    if (device_model->shows_placeholder()) {
        tbl_devices->setSpan(0, 0, 1, DeviceTableModel::ColumnCount);
        return;
    }
    reselect(tbl_devices, row_identities(device_model->rows()), previous);
}

void LeasesPage::draw_discovery() {
    const SelectedDevice& previous = devices.selected_discovery();
    const std::vector<DiscoveryRow>& rows = devices.discovery_rows();
    const QSignalBlocker blocker(tbl_disc);
    clear_table(tbl_disc);
    show_hint(lbl_disc_hint, devices.discovery_hint());
    if (rows.empty()) {
        show_placeholder(tbl_disc, DISCOVERY_PLACEHOLDER);
        return;
    }
    for (const DiscoveryRow& row : rows) {
        append_row(tbl_disc,
                   {row.source, row.hostname, row.ip, row.mac, row.vendor, row.last_seen});
    }
    reselect(tbl_disc, row_identities(rows), {previous.ip, previous.mac});
}

void LeasesPage::draw_reservations() {
    const std::vector<DhcpReservation> list = devices.reservations();
    const QSignalBlocker blocker(tbl_res);
    clear_table(tbl_res);
    if (list.empty()) {
        show_placeholder(tbl_res, RESERVATIONS_PLACEHOLDER);
        return;
    }
    for (const DhcpReservation& reservation : list) {
        append_row(tbl_res, {reservation.hostname, reservation.mac, reservation.ip});
    }
}

void LeasesPage::draw_auto_refresh() {
    const QSignalBlocker check_blocker(chk_auto_refresh);
    const QSignalBlocker spin_blocker(spin_auto_refresh);
    chk_auto_refresh->setChecked(devices.auto_refresh_enabled());
    spin_auto_refresh->setValue(devices.auto_refresh_seconds());
}

void LeasesPage::draw_activity() {
    const bool busy = devices.busy();
    for (QPushButton* button : {btn_disc_arp, btn_disc_sweep, btn_disc_portscan}) {
        button->setEnabled(!busy);
    }
    lbl_disc_busy->setText(devices.busy_text());
    lbl_disc_busy->setVisible(busy);
    busy ? setCursor(Qt::WaitCursor) : unsetCursor();
}

// ---- Actions ----

void LeasesPage::refresh_leases(bool silent) {
    devices.refresh_leases(silent);
}

void LeasesPage::discovery_mini_portscan() {
    const QString target =
        mini_portscan_target(devices.selected_discovery().ip, devices.selected_lease().ip);
    if (target.isEmpty()) {
        context.env.prompts->info(MINI_PORTSCAN_NO_TARGET);
        return;
    }
    devices.mini_portscan(target);
}

// ---- Row actions ----

void LeasesPage::watch_row_table(QAbstractItemView* table) {
    table->installEventFilter(this);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QWidget::customContextMenuRequested, this, [this, table](const QPoint& pos) {
        const QModelIndex index = table->indexAt(pos);
        if (index.isValid()) {
            open_row_menu(table, index.row(), table->viewport()->mapToGlobal(pos));
        }
    });
    connect(table, &QAbstractItemView::doubleClicked, this,
            [this, table](const QModelIndex& index) { run_default_action(table, index.row()); });
}

bool LeasesPage::eventFilter(QObject* watched, QEvent* event) {
    auto* table = qobject_cast<QAbstractItemView*>(watched);
    if (!table) {
        return Page::eventFilter(watched, event);
    }
    // The menu key as the platform reports it (Windows, X11): the current row's menu, wherever
    // the event's position points.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<const QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        open_row_menu(table, table->currentIndex().row(), below_current_row(table));
        return true;
    }
    if (event->type() != QEvent::KeyPress) {
        return Page::eventFilter(watched, event);
    }
    const auto& key = *static_cast<const QKeyEvent*>(event);
    if (opens_row_menu(key)) {
        open_row_menu(table, table->currentIndex().row(), below_current_row(table));
        return true;
    }
    if (runs_default_action(key)) {
        run_default_action(table, table->currentIndex().row());
        return true;
    }
    return Page::eventFilter(watched, event);
}

std::optional<LeasesPage::ActionRow> LeasesPage::action_row(const QAbstractItemView* table,
                                                            int row) const {
    if (row < 0) {
        return std::nullopt;
    }
    if (table == tbl) {
        if (lease_model->shows_placeholder()) {
            return std::nullopt;
        }
        const LeaseRow& lease = lease_model->rows().at(row);
        return ActionRow{RowList::Leases, {lease.ip, lease.mac, lease.hostname}};
    }
    if (table == tbl_disc) {
        if (devices.discovery_rows().empty()) {
            return std::nullopt;
        }
        return ActionRow{RowList::Discovery, device_of_row<discovery_column>(tbl_disc, row)};
    }
    if (device_model->shows_placeholder()) {
        return std::nullopt;
    }
    const DeviceRow& device = device_model->rows().at(size_t(row));
    const RowIdentity identity{device.ip, device.mac};
    if (const auto lease = row_to_reselect(row_identities(lease_model->rows()), identity)) {
        const LeaseRow& listed = lease_model->rows().at(*lease);
        return ActionRow{RowList::Leases, {listed.ip, listed.mac, listed.hostname}};
    }
    const std::vector<DiscoveryRow>& discovered = devices.discovery_rows();
    if (const auto found = row_to_reselect(row_identities(discovered), identity)) {
        const DiscoveryRow& listed = discovered.at(size_t(*found));
        return ActionRow{RowList::Discovery, {listed.ip, listed.mac, listed.hostname}};
    }
    return ActionRow{};
}

void LeasesPage::open_row_menu(QAbstractItemView* table, int row, const QPoint& global_pos) {
    // The platform may send its own context-menu event after the key that opened this one.
    if (row_menu && row_menu->isVisible()) {
        return;
    }
    const std::optional<ActionRow> target = action_row(table, row);
    if (!target) {
        return;
    }
    row_menu = named(new QMenu(this), "menu_row_actions");
    row_menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool windows = context.env.platform->is_windows();
    for (const RowMenuEntry& entry :
         row_menu_entries(target->device.ip, target->device.mac, windows)) {
        QAction* action = row_menu->addAction(entry.text);
        action->setObjectName(entry.object_name);
        action->setEnabled(entry.enabled);
        connect(action, &QAction::triggered, this,
                [this, row = *target, entry] { act_on_row(row, entry); });
    }
    row_menu->popup(global_pos);
}

void LeasesPage::run_default_action(const QAbstractItemView* table, int row) {
    const std::optional<ActionRow> target = action_row(table, row);
    if (!target) {
        return;
    }
    const bool windows = context.env.platform->is_windows();
    for (const RowMenuEntry& entry :
         row_menu_entries(target->device.ip, target->device.mac, windows)) {
        if (entry.action == default_row_action() && entry.enabled) {
            act_on_row(*target, entry);
        }
    }
}

void LeasesPage::act_on_row(const ActionRow& row, const RowMenuEntry& entry) {
    const auto& [ip, mac, hostname] = row.device;
    const RowIdentity identity{ip, mac};
    if (row.list == RowList::Leases) {
        devices.select_lease(row.device);
        reselect(tbl, row_identities(lease_model->rows()), identity);
    } else if (row.list == RowList::Discovery) {
        devices.select_discovery(row.device);
        reselect(tbl_disc, row_identities(devices.discovery_rows()), identity);
    } else {
        return;
    }
    const bool lease = row.list == RowList::Leases;
    if (!entry.action) {
        lease ? reservation_from_selected_lease() : reservation_from_selected_discovery();
        return;
    }
    Q_EMIT quick_action_requested(
        *entry.action, (lease ? devices.selected_lease() : devices.selected_discovery()).ip);
}

// ---- Reservation panel ----

void LeasesPage::fill_reservation_form(const QString& hostname, const QString& mac,
                                       const QString& ip) {
    ed_res_host->setText(hostname);
    ed_res_mac->setText(mac);
    ed_res_ip->setText(ip);
}

void LeasesPage::save_reservation() {
    devices.save_reservation({ed_res_host->text(), ed_res_mac->text(), ed_res_ip->text()});
}

void LeasesPage::delete_selected_reservation() {
    const QString mac = current_cell(tbl_res, reservation_column::mac);
    if (mac.isEmpty()) {
        context.env.prompts->info(QStringLiteral("Válassz ki egy foglalást a táblázatból."));
        return;
    }
    if (devices.delete_reservation(mac)) {
        clear_reservation_form();
    }
}

void LeasesPage::clear_reservation_form() {
    fill_reservation_form({}, {}, {});
    const QSignalBlocker blocker(tbl_res);
    tbl_res->clearSelection();
    tbl_res->setCurrentItem(nullptr);
}

void LeasesPage::on_reservation_selected() {
    const QString mac = current_cell(tbl_res, reservation_column::mac);
    if (mac.isEmpty()) {
        return;
    }
    fill_reservation_form(current_cell(tbl_res, reservation_column::hostname), mac,
                          current_cell(tbl_res, reservation_column::ip));
}

void LeasesPage::reservation_from_selected_lease() {
    const auto& [ip, mac, hostname] = devices.selected_lease();
    if (ip.isEmpty() || mac.isEmpty()) {
        context.env.prompts->info(
            QStringLiteral("Válassz ki egy kiosztás sort a fenti táblázatban."));
        return;
    }
    fill_reservation_form(hostname, mac, ip);
    context.log(QStringLiteral("Foglalás űrlap feltöltve kiosztásból: %1 -> %2").arg(mac, ip));
}

void LeasesPage::reservation_from_selected_discovery() {
    const auto& [ip, mac, hostname] = devices.selected_discovery();
    if (ip.isEmpty() || mac.isEmpty()) {
        context.env.prompts->info(QStringLiteral("Válassz ki egy sort a Felderítés táblából."));
        return;
    }
    fill_reservation_form(hostname, mac, ip);
    context.log(QStringLiteral("Foglalás űrlap feltöltve felderítésből: %1 -> %2").arg(mac, ip));
}

} // namespace korvane
