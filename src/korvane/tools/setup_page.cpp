#include "tools/setup_page.h"

#include "base/error.h"
#include "devices/session_target.h"
#include "kit/app_context.h"
#include "kit/widgets.h"
#include "lab/lab_controller.h"
#include "model/setup_checklist.h"
#include "model/tool_catalog.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString DHCP_TOOL_ID = QStringLiteral("opendhcpserver");

QLabel* bold_label(const QString& text) {
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return label;
}

} // namespace

SetupPage::SetupPage(AppContext& app_context, LabController& lab_controller,
                     const SessionTarget& session_target, QWidget* parent)
    : Page(app_context, parent)
    , lab(lab_controller)
    , target(session_target) {
    // The lab buttons and the running row follow the lab wherever it is started or stopped.
    connect(&lab, &LabController::lab_changed, this, &SetupPage::refresh);
    connect(&lab, &LabController::settings_changed, this, &SetupPage::refresh);
    connect(&lab, &LabController::busy_changed, this, &SetupPage::refresh);
    connect(&target, &SessionTarget::changed, this, &SetupPage::refresh);
}

void SetupPage::build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(10);

    auto* top = new Panel(QStringLiteral("Első indítás / üzembe helyezési segéd"));
    top->lbl_title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt;"));
    lbl_setup_summary = new QLabel(QStringLiteral("Állapot ellenőrzése..."));
    lbl_setup_summary->setObjectName(QStringLiteral("lbl_setup_summary"));
    lbl_setup_summary->setWordWrap(true);
    top->body->addWidget(lbl_setup_summary);
    layout->addWidget(top);

    auto* columns = new QHBoxLayout();
    columns->setSpacing(10);
    auto* checklist = new Panel(QStringLiteral("Ellenőrző lista"));
    checklist->lbl_title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    tbl_setup = new QTableWidget(0, static_cast<int>(SETUP_TABLE_HEADERS.size()));
    tbl_setup->setObjectName(QStringLiteral("tbl_setup"));
    tbl_setup->setHorizontalHeaderLabels(SETUP_TABLE_HEADERS);
    tbl_setup->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tbl_setup->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    tbl_setup->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    tbl_setup->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl_setup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl_setup->setAlternatingRowColors(true);
    tbl_setup->verticalHeader()->setVisible(false);
    tbl_setup->setStyleSheet(
        QStringLiteral("QTableWidget { background-color: #0f172a; alternate-background-color: "
                       "#111c33; color: #e5e7eb; gridline-color: #1e293b; }"));
    checklist->body->addWidget(tbl_setup, 1);
    columns->addWidget(checklist, 5);
    columns->addWidget(build_actions(), 4);
    layout->addLayout(columns, 1);
}

QWidget* SetupPage::build_actions() {
    auto* panel = new Panel(QStringLiteral("Gyors műveletek"));
    panel->lbl_title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    const ButtonRole secondary = ButtonRole::Secondary;
    auto* row1 = new QHBoxLayout();
    auto* tools = role_button(QStringLiteral("Eszközkönyvtár"), secondary, "btn_setup_tools");
    auto* matrix = role_button(QStringLiteral("Státusz mátrix"), secondary, "btn_setup_matrix");
    auto* refresh_button = role_button(QStringLiteral("Frissítés"), secondary, "btn_setup_refresh");
    auto* folder = role_button(QStringLiteral("Tools mappa"), secondary, "btn_setup_tools_folder");
    connect(tools, &QPushButton::clicked, this,
            [this] { Q_EMIT page_requested(QStringLiteral("tools")); });
    connect(matrix, &QPushButton::clicked, this,
            [this] { Q_EMIT page_requested(QStringLiteral("matrix")); });
    connect(refresh_button, &QPushButton::clicked, this, &SetupPage::refresh);
    connect(folder, &QPushButton::clicked, this, &SetupPage::open_tools_root);
    for (QPushButton* button : {tools, matrix, refresh_button, folder}) {
        row1->addWidget(button);
    }
    auto* row2 = new QHBoxLayout();
    const ButtonRole muted = ButtonRole::Muted;
    auto* export_button =
        role_button(QStringLiteral("Beállítás export (ZIP)"), muted, "btn_setup_export");
    auto* import_button =
        role_button(QStringLiteral("Beállítás import (ZIP)"), muted, "btn_setup_import");
    auto* reset_button = role_button(QStringLiteral("Gyári visszaállítás"), ButtonRole::Danger,
                                     "btn_setup_factory_reset");
    connect(export_button, &QPushButton::clicked, this, &SetupPage::export_requested);
    connect(import_button, &QPushButton::clicked, this, &SetupPage::import_requested);
    connect(reset_button, &QPushButton::clicked, this, &SetupPage::reset_requested);
    for (QPushButton* button : {export_button, import_button, reset_button}) {
        row2->addWidget(button);
    }
    auto* row3 = new QHBoxLayout();
    btn_setup_start =
        role_button(QStringLiteral("Lab indítása"), ButtonRole::Primary, "btn_setup_start");
    btn_setup_stop =
        role_button(QStringLiteral("Lab leállítása"), ButtonRole::Danger, "btn_setup_stop");
    connect(btn_setup_start, &QPushButton::clicked, this, [this] { lab.start_lab(); });
    connect(btn_setup_stop, &QPushButton::clicked, this, [this] { lab.stop_lab(); });
    row3->addWidget(btn_setup_start);
    row3->addWidget(btn_setup_stop);
    for (QHBoxLayout* row : {row1, row2, row3}) {
        row->addStretch(1);
        panel->body->addLayout(row);
    }
    panel->body->addWidget(bold_label(QStringLiteral("Következő javasolt lépés")));
    txt_setup_help = new QTextEdit();
    txt_setup_help->setObjectName(QStringLiteral("txt_setup_help"));
    txt_setup_help->setReadOnly(true);
    txt_setup_help->setMinimumHeight(240);
    panel->body->addWidget(txt_setup_help, 1);
    return panel;
}

void SetupPage::open_tools_root() {
    try {
        context.tools.open_folder(context.tools.tools_root());
    } catch (const std::exception& error) {
        context.log(QStringLiteral("Tools mappa megnyitási hiba: ") + error_text(error));
    }
}

void SetupPage::set_setup_table_item(int row, int column, const QString& text,
                                     const SetupCheckRow& check) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setToolTip(text); // a long detail is elided in the narrow column
    const QString colour = setup_status_colour(check.state);
    if (column == 1 && !colour.isEmpty()) {
        item->setForeground(QColor(colour));
    }
    tbl_setup->setItem(row, column, item);
}

// The server the lab would start. On Windows the library's path as it is set: the lab's own
// search would save a path it finds, which a redraw must not do.
std::optional<QString> SetupPage::dhcp_server_exe(bool windows) {
    return windows ? context.tools.get(DHCP_TOOL_ID) : lab.resolve_dhcp_exe();
}

void SetupPage::redraw() {
    const LabStatus& status = lab.state().status;
    const LabFormValues& form = lab.settings().form;
    const bool windows = context.env.platform->is_windows();
    SetupInput input{.admin = status.admin,
                     .admin_error = status.admin_error,
                     .adapter_alias = status.adapter,
                     .host_ip = form.host_ip,
                     .pool_start = form.pool_start,
                     .pool_end = form.pool_end,
                     .dhcp_enabled = form.dhcp_enabled,
                     .windows = windows,
                     .dhcp_server_name = lab.dhcp_server_name(),
                     .dhcp_server_path = dhcp_server_exe(windows),
                     .tools = {},
                     .lab_running = status.lab_running,
                     .session_target_ip = target.session_target_ip_text(),
                     .preset = lab.settings().preset};
    for (const ToolDef& def : catalog_tool_defs(context.documents.catalog)) {
        count_setup_tool(input.tools, def, context.tools.get(def.id).has_value());
    }
    const SetupChecklist checklist = setup_checklist(input);
    tbl_setup->setRowCount(static_cast<int>(checklist.rows.size()));
    for (int row = 0; row < static_cast<int>(checklist.rows.size()); ++row) {
        const SetupCheckRow& check = checklist.rows[static_cast<std::size_t>(row)];
        set_setup_table_item(row, 0, check.label, check);
        set_setup_table_item(row, 1, check.status, check);
        set_setup_table_item(row, 2, check.detail, check);
    }
    lbl_setup_summary->setText(setup_summary_text(checklist, input.preset));
    txt_setup_help->setPlainText(setup_help_text(checklist, status.lab_running));
    show_availability(btn_setup_start,
                      lab_start_availability(!lab.busy(), status.lab_running, status.adapter));
    show_availability(btn_setup_stop, lab_stop_availability(!lab.busy(), status.lab_running));
}

void SetupPage::maybe_show_first_run_dialog() {
    if (first_run_dialog_due(context.documents.setup_wizard_state)) {
        QTimer::singleShot(350, this, &SetupPage::show_first_run_dialog);
    }
}

void SetupPage::show_first_run_dialog() {
    if (json_truthy(context.documents.setup_wizard_state, "completed", false)) {
        return;
    }
    const FirstRunAnswer answer = context.env.prompts->first_run_dialog();
    if (answer == FirstRunAnswer::GoToSetup) {
        Q_EMIT page_requested(QStringLiteral("setup"));
        refresh();
        return;
    }
    const std::optional<Json> next =
        first_run_state_after(context.documents.setup_wizard_state, answer);
    if (!next) {
        return;
    }
    context.documents.setup_wizard_state = *next;
    try {
        context.documents.setup_wizard_store.save(*next);
    } catch (const std::exception& error) {
        context.log(QStringLiteral("Üzembe helyezés állapot mentési hiba: ") + error_text(error));
    }
}

} // namespace korvane
