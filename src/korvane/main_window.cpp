#include "main_window.h"

#include "base/error.h"
#include "devices/leases_page.h"
#include "devices/session_target.h"
#include "kit/lab_keys.h"
#include "kit/style.h"
#include "kit/widgets.h"
#include "lab/lab_controller.h"
#include "lab/lab_page.h"
#include "lab_status_bar.h"
#include "log_page.h"
#include "model/platform_notes.h"
#include "model/presets.h"
#include "model/shell_navigation.h"
#include "model/tool_wizard.h"
#include "model/window_geometry.h"
#include "openvpn/openvpn_page.h"
#include "records/audit_page.h"
#include "records/config_archive.h"
#include "records/diagnostic_export_actions.h"
#include "services/file_write.h"
#include "services/mac_registry_files.h"
#include "sessions/lab_session_view.h"
#include "sessions/lab_wizard_view.h"
#include "sessions/profiles_page.h"
#include "static_pages/static_pages.h"
#include "tools/setup_page.h"
#include "tools/tool_install_wizard.h"
#include "tools/tool_library_page.h"
#include "tools/tool_matrix_page.h"
#include "tools/tool_matrix_panel.h"
#include "tools/tool_pack_choice.h"
#include "ui_state_keeper.h"
#include "version.h"
#include "workflows/one_click_view.h"
#include "workflows/quick_actions.h"
#include "workflows/workflow_panel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

namespace korvane {

namespace {

std::optional<QSize> primary_screen_available_size() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return std::nullopt;
    }
    return screen->availableGeometry().size();
}

std::optional<QStyle::StandardPixmap> standard_pixmap(SidebarIcon icon) {
    switch (icon) {
    case SidebarIcon::None:
        return std::nullopt;
    case SidebarIcon::FileDialogDetailedView:
        return QStyle::SP_FileDialogDetailedView;
    case SidebarIcon::DirOpen:
        return QStyle::SP_DirOpenIcon;
    case SidebarIcon::MediaPlay:
        return QStyle::SP_MediaPlay;
    case SidebarIcon::DriveNet:
        return QStyle::SP_DriveNetIcon;
    case SidebarIcon::MessageBoxInformation:
        return QStyle::SP_MessageBoxInformation;
    case SidebarIcon::DialogApplyButton:
        return QStyle::SP_DialogApplyButton;
    case SidebarIcon::File:
        return QStyle::SP_FileIcon;
    case SidebarIcon::Desktop:
        return QStyle::SP_DesktopIcon;
    case SidebarIcon::DriveHD:
        return QStyle::SP_DriveHDIcon;
    case SidebarIcon::FileDialogListView:
        return QStyle::SP_FileDialogListView;
    case SidebarIcon::FileDialogInfoView:
        return QStyle::SP_FileDialogInfoView;
    case SidebarIcon::BrowserReload:
        return QStyle::SP_BrowserReload;
    case SidebarIcon::DialogHelpButton:
        return QStyle::SP_DialogHelpButton;
    }
    return std::nullopt;
}

} // namespace

MainWindow::MainWindow(Environment environment, QWidget* parent)
    : QMainWindow(parent)
    , ctx(std::move(environment), [this](const QString& message) { log(message); }) {
    if (auto* qt_prompts = dynamic_cast<QtPrompts*>(ctx.env.prompts.get())) {
        qt_prompts->set_parent(this);
    }
    setWindowTitle(APP_NAME + QLatin1Char(' ') + APP_VERSION);
    setMinimumSize(1100, 700);
    resize(restored_window_size(primary_screen_available_size()));

    create_owners();
    build_ui();
    create_timers();
    wire_pages();
    lab_controller->load_default_profile();
    ui_state = new UiStateKeeper(ctx, *lab_controller, this);
    ui_state->restore();
    tab_tools->refresh_tools();
    tab_setup->refresh_setup_wizard();
    tab_setup->maybe_show_first_run_dialog();
    read_user_mac_registry_files();
    // Queries wait until the event loop runs, so the window is shown before any of them starts.
    QTimer::singleShot(0, this, &MainWindow::run_start_up_queries);
    // The silent tool check, after the first paint: it auto-detects and saves missing tools.
    QTimer::singleShot(0, tab_tools, [this] { tab_tools->tool_check_all(true); });
}

void MainWindow::run_start_up_queries() {
    lab_controller->refresh_adapters([this](bool) {
        log(QStringLiteral("Indulás: %1 %2 (%3)")
                .arg(APP_NAME, APP_VERSION, ctx.env.platform->os_name()));
        if (!ctx.env.platform->is_windows()) {
            log(OFF_WINDOWS_START_UP_NOTE);
        }
        const auto finished = [this](bool) {
            start_up_done = true;
            Q_EMIT start_up_completed();
        };
        if (!lab_controller->offer_unfinished_lab_restore(finished)) {
            finished(true);
        }
    });
}

// Newer IEEE vendor lists the user placed in app/config/ieee/, read on a worker.
void MainWindow::read_user_mac_registry_files() {
    ctx.async.call(
        this,
        [folder = QDir(ctx.env.paths->config_dir).filePath(QStringLiteral("ieee"))] {
            return read_user_mac_registry(folder);
        },
        [this](const TaskResult<MacRegistryUpdate>& update) {
            if (!update.ok()) {
                log(QStringLiteral("MAC gyártó-adatbázis hiba: ") + update.error);
                return;
            }
            if (update.value->registry) {
                use_mac_registry(update.value->registry);
            }
            for (const QString& line : update.value->log_lines) {
                log(line);
            }
        });
}

MainWindow::~MainWindow() = default;

// The theme is the application's one style sheet. A second copy on the window would make every
// widget of it match both and polish each widget with a style of its own.
void MainWindow::apply_theme() {
    if (qApp->styleSheet() != APP_STYLESHEET) {
        qApp->setStyleSheet(APP_STYLESHEET);
    }
}

void MainWindow::build_ui() {
    apply_theme();
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(build_header());
    layout->addWidget(build_body(), 1);
    status_bar = new LabStatusBar(*lab_controller, *devices, this);
    setStatusBar(status_bar);
    create_pages();
    fill_sidebar();
    create_shortcuts();
}

QWidget* MainWindow::build_header() {
    auto* hero = new QFrame();
    hero->setObjectName(QStringLiteral("hero"));
    auto* row = new QHBoxLayout(hero);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);

    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    auto* title = new QLabel(APP_NAME);
    title->setObjectName(QStringLiteral("titleMain"));
    auto* subtitle =
        new QLabel(QStringLiteral("Mini lab hálózat indítás • DHCP • gyors eszközindítás"));
    subtitle->setObjectName(QStringLiteral("titleSub"));
    titles->addWidget(title);
    titles->addWidget(subtitle);
    row->addLayout(titles, 1);

    lbl_header_tool_summary = new QLabel(QStringLiteral("Státusz összesítés: –"));
    lbl_header_tool_summary->setObjectName(QStringLiteral("headerToolSummary"));
    lbl_header_tool_summary->setWordWrap(false);
    lbl_header_tool_summary->setToolTip(QStringLiteral(
        "Státusz mátrix gyors összesítés (összes / elérhető / hiányzik / készültség)."));
    lbl_header_tool_summary->hide();
    row->addWidget(lbl_header_tool_summary, 0, Qt::AlignVCenter);

    auto* badge = new QLabel(APP_VERSION);
    badge->setObjectName(QStringLiteral("versionBadge"));
    badge->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(badge, 0, Qt::AlignTop | Qt::AlignRight);
    return hero;
}

QWidget* MainWindow::build_body() {
    auto* splitter = new QSplitter(Qt::Horizontal, centralWidget());
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(6);

    auto* sidebar_frame = new QFrame(splitter);
    sidebar_frame->setObjectName(QStringLiteral("sidebarFrame"));
    auto* frame_layout = new QVBoxLayout(sidebar_frame);
    frame_layout->setContentsMargins(10, 10, 10, 10);
    frame_layout->setSpacing(8);
    sidebar = new QTreeWidget(sidebar_frame);
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setHeaderHidden(true);
    sidebar->setIndentation(14);
    sidebar->setAnimated(true);
    sidebar->setExpandsOnDoubleClick(false);
    sidebar->setMinimumWidth(220);
    sidebar->setMaximumWidth(300);
    frame_layout->addWidget(sidebar);

    pages = new QStackedWidget(splitter);
    pages->setObjectName(QStringLiteral("pages"));

    splitter->addWidget(sidebar_frame);
    splitter->addWidget(pages);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 9999});
    return splitter;
}

template <class P> P* MainWindow::add_page(const QString& key, P* page) {
    page->setObjectName(QStringLiteral("tab_") + key);
    auto* scroll = new QScrollArea(pages);
    // Not a Tab stop: it would take the focus without showing it.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(page);
    page_map.insert(key, PageEntry{page_title(key), page, scroll});
    pages->addWidget(scroll);
    return page;
}

// The owners of the state several pages share, before the pages that observe them.
void MainWindow::create_owners() {
    lab_controller = std::make_unique<LabController>(ctx);
    devices = new DevicesController(ctx, *lab_controller, this);
    session_target = new SessionTarget(ctx, *lab_controller, *devices, this);
    session_target->setObjectName(QStringLiteral("session_target"));
    tool_pack = new ToolPackChoice(ctx.documents, this);
    tool_pack->setObjectName(QStringLiteral("tool_pack_choice"));
    quick_actions = new QuickActions(ctx, *lab_controller, *session_target, this);
    quick_actions->setObjectName(QStringLiteral("quick_actions"));
    config_archive = new ConfigArchive(ctx, *lab_controller, this);
    config_archive->setObjectName(QStringLiteral("config_archive"));
    diagnostics = new DiagnosticExportActions(
        ctx, {*lab_controller, *devices, *session_target, session_choice, *tool_pack}, this);
    diagnostics->setObjectName(QStringLiteral("diagnostics_export"));
}

// The page stack, in the sidebar's page order. A new page is one line here and its connections
// in wire_pages. Every page builds its widgets when show_page first shows it; the Lab page's
// sub-views are built when it first shows them (build_lab_view).
void MainWindow::create_pages() {
    LabController& lab = *lab_controller;
    tab_lab = add_page(QStringLiteral("lab"), new LabPage(ctx, lab));
    connect(tab_lab, &LabPage::view_needed, this, &MainWindow::build_lab_view);
    tab_setup = add_page(QStringLiteral("setup"), new SetupPage(ctx, lab, *session_target));
    tab_tools = add_page(QStringLiteral("tools"), new ToolLibraryPage(ctx, lab, *tool_pack));
    tab_matrix = add_page(QStringLiteral("matrix"), new ToolMatrixPage(ctx, *tab_tools));
    // The install wizard's tab and overview live in the tool library page (their parent until
    // the page is built and lays them out).
    install_wizard = new ToolInstallWizard(ctx, tab_tools);
    tab_tools->set_install_wizard_widget(install_wizard);
    install_overview = new ToolInstallOverview(ctx, tab_tools);
    tab_tools->set_install_overview_widget(install_overview);
    tab_leases = add_page(QStringLiteral("leases"), new LeasesPage(ctx, *devices, lab));
    tab_profiles = add_page(QStringLiteral("profiles"),
                            new ProfilesPage(ctx, lab, *session_target, *tool_pack));
    tab_audit = add_page(QStringLiteral("audit"), new AuditPage(ctx));
    tab_log = add_page(QStringLiteral("log"), new LogPage(ctx));
    for (const QString& line : std::exchange(early_log_lines, {})) {
        tab_log->append_line(line);
    }
    tab_about = add_page(QStringLiteral("about"), new AboutPage(ctx));
    tab_versions = add_page(QStringLiteral("versions"), new VersionsPage(ctx));
    tab_help = add_page(QStringLiteral("help"), new HelpPage(ctx));
}

void MainWindow::create_timers() {
    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer"));
    timer->setInterval(3000);
    leases_timer = new QTimer(this);
    leases_timer->setObjectName(QStringLiteral("leases_timer"));
    leases_timer->setInterval(3000);
}

// Where the subsystems meet: each block connects an owner's signals to the views of other
// subsystems that show its state, and the views' requests to the owners that carry them out.
void MainWindow::wire_pages() {
    LabController& lab = *lab_controller;

    // Lab: the runtime poll follows the lab's lifecycle; the runtime panel counts the devices
    // and lists the main tools' paths.
    connect(&lab, &LabController::runtime_polling, timer,
            [this](bool active) { active ? timer->start() : timer->stop(); });
    connect(timer, &QTimer::timeout, &lab, &LabController::poll_runtime);
    for (auto changed : {&DevicesController::leases_changed, &DevicesController::discovery_changed,
                         &DevicesController::reservations_changed}) {
        connect(devices, changed, &lab,
                [this] { lab_controller->set_device_counts(devices->counts()); });
    }
    connect(tab_tools, &ToolLibraryPage::tool_paths_changed, tab_lab, &LabPage::refresh);
    connect(devices, &DevicesController::leases_changed, tab_lab, [this] {
        tab_lab->show_leases(devices->current_leases_count(), devices->newest_lease());
    });
    connect(tab_lab, &LabPage::leases_page_requested, this,
            [this] { goto_page(QStringLiteral("leases")); });

    // Devices: the leases and the device table follow the lab (start, stop, adapter change,
    // every poll tick) and the lease timer.
    devices->use_leases_timer(leases_timer);
    connect(&lab, &LabController::lab_changed, devices, [this] {
        devices->refresh_leases(true);
        devices->refresh_devices();
    });
    connect(tab_leases, &LeasesPage::session_target_from_discovery_requested, session_target,
            &SessionTarget::session_target_from_selected_discovery);
    connect(tab_leases, &LeasesPage::quick_action_requested, quick_actions,
            &QuickActions::run_quick_action);
    // What a quick action found out (the ping's answers) shows on every page.
    connect(quick_actions, &QuickActions::quick_action_reported, this,
            &MainWindow::show_status_message);
    devices->refresh_reservations_ui();
    devices->refresh_leases(true);

    // Lab profiles: an activation sets the lab, the preset targets, the session target and the
    // tool pack.
    connect(tab_profiles, &ProfilesPage::select_adapter_requested, &lab,
            &LabController::select_listed_adapter);
    connect(tab_profiles, &ProfilesPage::select_preset_requested, &lab,
            [this](const QString& name) {
                // An unknown name applies the preset shown before again.
                PRESET_ORDER.contains(name)
                    ? lab_controller->select_preset(name)
                    : lab_controller->apply_preset(lab_controller->settings().preset);
            });
    connect(tab_profiles, &ProfilesPage::preset_target_store_requested, &lab,
            &LabController::set_preset_target);
    connect(tab_profiles, &ProfilesPage::session_target_requested, session_target,
            &SessionTarget::set_field_text);
    connect(tab_profiles, &ProfilesPage::tool_pack_requested, tool_pack, &ToolPackChoice::select);

    // Workflows: the workflow actions' labels follow the preset.
    connect(&lab, &LabController::preset_changed, quick_actions,
            &QuickActions::update_workflow_action_buttons);
    quick_actions->update_workflow_action_buttons();

    // Records: the profiles page's export button; the exports and the status matrix name the
    // view on screen.
    connect(tab_profiles, &ProfilesPage::diagnostic_zip_requested, diagnostics,
            &DiagnosticExportActions::export_diagnostic_zip);
    connect(this, &MainWindow::view_changed, diagnostics,
            &DiagnosticExportActions::set_active_view_name);
    connect(this, &MainWindow::view_changed, tab_tools->matrix_panel(),
            &ToolMatrixPanel::set_active_view_name);

    wire_setup_page();
    wire_tool_pages();
}

// The setup page's shortcuts reach other pages and the configuration archive, whose import and
// reset redraw every view of the documents they replace.
void MainWindow::wire_setup_page() {
    connect(tab_setup, &SetupPage::page_requested, this, &MainWindow::goto_page);
    connect(tab_tools, &ToolLibraryPage::tool_paths_changed, tab_setup, &SetupPage::refresh);
    connect(tab_setup, &SetupPage::export_requested, config_archive,
            &ConfigArchive::export_app_config_zip);
    connect(tab_setup, &SetupPage::import_requested, config_archive,
            &ConfigArchive::import_app_config_zip);
    connect(tab_setup, &SetupPage::reset_requested, config_archive, &ConfigArchive::factory_reset);
    connect(config_archive, &ConfigArchive::configuration_replaced, this, [this](bool after_reset) {
        tab_tools->refresh_tools();
        tab_tools->matrix_panel()->refresh_tool_pack_combo();
        tab_profiles->refresh();
        devices->refresh_reservations_ui();
        if (!after_reset) {
            // The import returns the form to the default profile's values.
            lab_controller->load_default_profile();
        }
        tab_setup->refresh();
        install_wizard->refresh_tool_wizard_ui();
        install_overview->refresh_tool_install_overview();
        tab_tools->tool_check_all(true);
    });
}

// Tool library and status matrix: the summary lines, and the missing-tools text following the
// preset, the profiles and the tool paths; the install wizard follows the selected tool and runs
// the library's actions.
void MainWindow::wire_tool_pages() {
    ToolMatrixPanel* matrix = tab_tools->matrix_panel();
    connect(matrix, &ToolMatrixPanel::summary_changed, tab_matrix,
            &ToolMatrixPage::set_summary_text);
    connect(matrix, &ToolMatrixPanel::summary_changed, lbl_header_tool_summary, &QLabel::setText);
    connect(lab_controller.get(), &LabController::preset_changed, matrix,
            &ToolMatrixPanel::refresh_missing_tools_panel);
    connect(tab_tools, &ToolLibraryPage::tool_paths_changed, matrix,
            &ToolMatrixPanel::refresh_missing_tools_panel);
    connect(tab_profiles, &ProfilesPage::profile_applied, matrix,
            &ToolMatrixPanel::refresh_missing_tools_panel);

    // The library's actions and the tool check tick the wizard's steps.
    connect(tab_tools, &ToolLibraryPage::current_tool_changed, install_wizard,
            &ToolInstallWizard::set_current_tool);
    connect(tab_tools, &ToolLibraryPage::wizard_step_reached, install_wizard,
            [this](const QString& tool_id, int step) {
                install_wizard->wizard_mark_step(tool_id, wizard_steps().at(step - 1).key);
            });
    for (auto changed :
         {&ToolLibraryPage::tool_paths_changed, &ToolLibraryPage::tool_check_finished}) {
        connect(tab_tools, changed, install_wizard, &ToolInstallWizard::refresh_tool_wizard_ui);
        connect(tab_tools, changed, install_overview,
                &ToolInstallOverview::refresh_tool_install_overview);
    }
    connect(install_wizard, &ToolInstallWizard::download_requested, tab_tools,
            &ToolLibraryPage::tool_download_page);
    connect(install_wizard, &ToolInstallWizard::folder_requested, tab_tools,
            &ToolLibraryPage::tool_open_folder);
    connect(install_wizard, &ToolInstallWizard::check_requested, tab_tools,
            [this] { tab_tools->tool_check_all(false); });
    connect(install_wizard, &ToolInstallWizard::pick_requested, tab_tools,
            &ToolLibraryPage::tool_pick);
    connect(install_wizard, &ToolInstallWizard::launch_requested, tab_tools,
            &ToolLibraryPage::tool_launch);
}

// The Lab page's sub-views are built when the Lab page first shows them. Each is wired as it is
// built and draws itself from the owners, which hold every state it shows.
void MainWindow::build_lab_view(int view) {
    switch (view) {
    case LAB_VIEW_SESSION:
        return lab_session_view ? void() : build_session_view();
    case LAB_VIEW_WIZARD:
        return lab_wizard_view ? void() : build_wizard_view();
    case LAB_VIEW_WORKFLOW:
        return workflow_panel ? void() : build_workflow_panel();
    case LAB_VIEW_ONE_CLICK:
        return one_click_view ? void() : build_one_click_view();
    case LAB_VIEW_OPENVPN:
        return tab_ovpn ? void() : build_openvpn_view();
    default:
        // The note and the state view are the Lab page's own.
        return;
    }
}

// The lab wizard's help and the workflow status say what to do next from the lab, the leases,
// the chosen device, the session target and the tool paths; both follow each of them.
template <class V> void MainWindow::follow_lab_progress(V* view, void (V::*redraw)()) {
    connect(lab_controller.get(), &LabController::lab_changed, view, redraw);
    connect(lab_controller.get(), &LabController::settings_changed, view, redraw);
    connect(devices, &DevicesController::leases_changed, view, redraw);
    connect(devices, &DevicesController::selection_changed, view, redraw);
    connect(session_target, &SessionTarget::changed, view, redraw);
    connect(tab_tools, &ToolLibraryPage::tool_paths_changed, view, redraw);
}

// Sessions: the quick starts go to the quick actions; an import or a reset redraws the list.
void MainWindow::build_session_view() {
    lab_session_view =
        new LabSessionView(ctx, *lab_controller, *devices, *session_target, session_choice);
    tab_lab->set_view_content(LAB_VIEW_SESSION, lab_session_view);
    lab_session_view->refresh_lab_sessions_ui();
    connect(lab_session_view, &LabSessionView::wireshark_requested, quick_actions,
            &QuickActions::quick_wireshark);
    connect(lab_session_view, &LabSessionView::tftpd64_requested, quick_actions,
            &QuickActions::quick_tftpd64);
    connect(lab_session_view, &LabSessionView::tcpview_requested, quick_actions,
            &QuickActions::quick_tcpview);
    connect(lab_session_view, &LabSessionView::session_loaded, devices,
            &DevicesController::refresh_devices);
    connect(config_archive, &ConfigArchive::configuration_replaced, lab_session_view,
            &LabSessionView::refresh_lab_sessions_ui);
}

// The lab wizard: its text follows everything it shows; its jump and quick starts go to the
// leases page and the quick actions.
void MainWindow::build_wizard_view() {
    lab_wizard_view = new LabWizardView(ctx, *lab_controller, *devices, *session_target);
    tab_lab->set_view_content(LAB_VIEW_WIZARD, lab_wizard_view);
    lab_wizard_view->update_lab_wizard_help();
    follow_lab_progress(lab_wizard_view, &LabWizardView::update_lab_wizard_help);
    connect(lab_wizard_view, &LabWizardView::leases_page_requested, this,
            [this] { goto_page(QStringLiteral("leases")); });
    connect(lab_wizard_view, &LabWizardView::ssh_requested, quick_actions,
            &QuickActions::wizard_quick_ssh);
    connect(lab_wizard_view, &LabWizardView::wireshark_requested, quick_actions,
            &QuickActions::quick_wireshark);
}

// The workflow panel: the action buttons follow the preset; the status text follows the lab's
// progress, the discovery, the profile start, a profile's activation and the Safe Lab switch;
// its exports go to the diagnostics. An import or a reset shows the saved targets again.
void MainWindow::build_workflow_panel() {
    workflow_panel =
        new WorkflowPanel(ctx, *lab_controller, *devices, *session_target, *quick_actions);
    tab_lab->set_view_content(LAB_VIEW_WORKFLOW, workflow_panel);
    workflow_panel->show_workflow_action_buttons(quick_actions->workflow_buttons());
    connect(quick_actions, &QuickActions::workflow_buttons_changed, workflow_panel,
            &WorkflowPanel::show_workflow_action_buttons);
    follow_lab_progress(workflow_panel, &WorkflowPanel::update_workflow_panel);
    connect(tab_profiles, &ProfilesPage::profile_applied, workflow_panel,
            &WorkflowPanel::update_workflow_panel);
    connect(tab_profiles, &ProfilesPage::safe_lab_mode_changed, workflow_panel,
            &WorkflowPanel::update_workflow_panel);
    connect(devices, &DevicesController::discovery_changed, workflow_panel,
            &WorkflowPanel::update_workflow_panel);
    connect(quick_actions, &QuickActions::profile_start_finished, workflow_panel,
            &WorkflowPanel::update_workflow_panel);
    connect(workflow_panel, &WorkflowPanel::report_export_requested, diagnostics,
            &DiagnosticExportActions::export_lab_diagnostic_report_with_template);
    connect(workflow_panel, &WorkflowPanel::snapshot_export_requested, diagnostics,
            &DiagnosticExportActions::export_lab_snapshot_json);
    connect(config_archive, &ConfigArchive::configuration_replaced, workflow_panel, [this] {
        workflow_panel->show_saved_targets();
        workflow_panel->update_workflow_panel();
    });
}

// One-Click tells the workflow panel's next step, so that panel is built first.
void MainWindow::build_one_click_view() {
    build_lab_view(LAB_VIEW_WORKFLOW);
    one_click_view = new OneClickView(ctx, *lab_controller, *quick_actions, *workflow_panel);
    tab_lab->set_view_content(LAB_VIEW_ONE_CLICK, one_click_view);
    connect(one_click_view, &OneClickView::quick_diagnostic_export_requested, diagnostics,
            &DiagnosticExportActions::export_diagnostic_zip_quick);
}

// OpenVPN: its path buttons use the tool library's picker; new paths redraw its file list.
void MainWindow::build_openvpn_view() {
    tab_ovpn = new OpenVpnPage(ctx);
    tab_lab->set_view_content(LAB_VIEW_OPENVPN, tab_ovpn);
    tab_ovpn->ensure_built();
    connect(tab_ovpn, &OpenVpnPage::tool_path_requested, tab_tools,
            &ToolLibraryPage::pick_tool_path_for_id);
    connect(tab_tools, &ToolLibraryPage::tool_paths_changed, tab_ovpn, &OpenVpnPage::refresh);
}

void MainWindow::fill_sidebar() {
    QTreeWidgetItem* lab_item = nullptr;
    for (const SidebarEntry& entry : sidebar_entries()) {
        auto* item = entry.lab_child && lab_item ? new QTreeWidgetItem(lab_item)
                                                 : new QTreeWidgetItem(sidebar);
        const QString label = sidebar_label(entry.emoji, entry.text);
        item->setText(0, label);
        item->setData(0, Qt::UserRole,
                      QVariantMap{{QStringLiteral("page"), entry.page},
                                  {QStringLiteral("lab_view"), entry.lab_view}});
        if (const auto pixmap = standard_pixmap(sidebar_icon(label))) {
            // One 16 px image each: the standard icons would decode every size they ship.
            item->setIcon(0, readable_on_dark(QIcon(style()->standardPixmap(*pixmap))));
        }
        if (!entry.lab_child && entry.page == QLatin1String("lab")) {
            lab_item = item;
        }
    }
    if (lab_item && lab_item->childCount() > 0) {
        lab_item->setExpanded(true);
        QTreeWidgetItem* start_item = lab_item->child(0);
        sidebar->setCurrentItem(start_item);
        on_sidebar_item_clicked(start_item);
    }
    // The page follows the current item, so arrows, Home/End and type-ahead navigate too; a
    // click on the item that is already current shows its page again.
    connect(sidebar, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { on_sidebar_item_clicked(current); });
    connect(sidebar, &QTreeWidget::itemClicked, this, &MainWindow::on_sidebar_item_clicked);
    sidebar->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sidebar && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QTreeWidgetItem* item = sidebar->currentItem();
        const bool opens = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        if (opens && item && item->childCount() > 0) {
            item->setExpanded(!item->isExpanded());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// F5 reads the current page's data again; Ctrl+F focuses its search field. F9 and Shift+F9 start
// and stop the lab from every page, as the Lab page's buttons would while they are enabled.
void MainWindow::create_shortcuts() {
    auto* reload = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(reload, &QShortcut::activated, this, [this] {
        if (Page* page = current_page()) {
            page->reload_data();
        }
    });
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        Page* page = current_page();
        if (QWidget* field = page ? page->search_field() : nullptr) {
            field->setFocus(Qt::ShortcutFocusReason);
        }
    });
    auto* start = new QShortcut(start_lab_keys(), this);
    connect(start, &QShortcut::activated, lab_controller.get(), [this] {
        if (!lab_controller->state().status.lab_running) {
            lab_controller->start_lab();
        }
    });
    auto* stop = new QShortcut(stop_lab_keys(), this);
    connect(stop, &QShortcut::activated, lab_controller.get(), [this] {
        if (lab_controller->state().status.lab_running) {
            lab_controller->stop_lab();
        }
    });
}

void MainWindow::show_status_message(const QString& text) {
    status_bar->show_message(text);
}

Page* MainWindow::current_page() const {
    const auto entry = page_map.constFind(current_page_key());
    return entry == page_map.cend() ? nullptr : entry->page;
}

void MainWindow::on_sidebar_item_clicked(QTreeWidgetItem* item) {
    QString page = QStringLiteral("lab");
    int lab_view = LAB_VIEW_NONE;
    if (item) {
        const QVariantMap item_data = item->data(0, Qt::UserRole).toMap();
        page = item_data.value(QStringLiteral("page"), page).toString();
        bool ok = false;
        lab_view = item_data.value(QStringLiteral("lab_view")).toInt(&ok);
        if (!ok) {
            lab_view = LAB_VIEW_NONE;
        }
    }
    if (const auto entry = page_map.constFind(page); entry != page_map.cend()) {
        show_page(*entry);
    }
    if (const auto selection = lab_view_selection(page, lab_view)) {
        tab_lab->show_view(*selection);
    }
    Q_EMIT view_changed(current_view_name());
}

void MainWindow::show_page(const PageEntry& entry) {
    entry.page->ensure_built();
    pages->setCurrentWidget(entry.scroll);
}

void MainWindow::goto_page(const QString& key) {
    if (const auto entry = page_map.constFind(key.trimmed()); entry != page_map.cend()) {
        show_page(*entry);
        highlight_sidebar_page(entry.key());
        Q_EMIT view_changed(current_view_name());
    }
}

// A page opened from a button: the sidebar's highlight moves to that page's item, unless the
// current item already belongs to it (a Lab sub-view, for example).
void MainWindow::highlight_sidebar_page(const QString& key) {
    const auto page_of = [](const QTreeWidgetItem* item) {
        return item ? item->data(0, Qt::UserRole).toMap().value(QStringLiteral("page")).toString()
                    : QString();
    };
    if (page_of(sidebar->currentItem()) == key) {
        return;
    }
    for (int index = 0; index < sidebar->topLevelItemCount(); ++index) {
        QTreeWidgetItem* item = sidebar->topLevelItem(index);
        if (page_of(item) == key) {
            const QSignalBlocker blocker(sidebar);
            sidebar->setCurrentItem(item);
            return;
        }
    }
}

QString MainWindow::current_page_key() const {
    const QWidget* current = pages->currentWidget();
    for (auto entry = page_map.cbegin(); entry != page_map.cend(); ++entry) {
        if (entry->scroll == current) {
            return entry.key();
        }
    }
    return {};
}

QString MainWindow::current_view_name() const {
    const QString key = current_page_key();
    if (key.isEmpty()) {
        return {};
    }
    const QString title = page_map.value(key).title;
    if (key == QLatin1String("lab")) {
        const QString tab = tab_lab->current_view_title();
        return tab.isEmpty() ? title : QStringLiteral("Lab / ") + tab;
    }
    return title;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Waits for a running step of a lab action, then undoes the lab.
    lab_controller->cleanup_on_close();
    event->accept();
}

void MainWindow::log(const QString& message) {
    try {
        const QString stamp = QLatin1Char('[') + ctx.env.clock->now_str() + QStringLiteral("] ");
        const QString line = stamp + message;
        try {
            write_log_file_line(line);
        } catch (const std::exception& error) {
            // Said once on the page (never into the file) until a line reaches the file again.
            if (!log_file_failed) {
                log_file_failed = true;
                show_log_line(stamp + QStringLiteral("Naplófájl írási hiba: ") + error_text(error));
            }
        }
        show_log_line(line);
    } catch (...) {
        // Logging is best effort and must never end the action that logs.
    }
}

void MainWindow::show_log_line(const QString& line) {
    if (tab_log) {
        tab_log->append_line(line);
    } else {
        early_log_lines << line;
    }
}

// Appended per line, so the file is complete after every message.
void MainWindow::write_log_file_line(const QString& line) {
    QDir().mkpath(ctx.env.paths->log_dir);
    append_text(ctx.env.paths->log_path, line + QLatin1Char('\n'));
    log_file_failed = false;
}

} // namespace korvane
