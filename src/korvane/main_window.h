#pragma once

#include "kit/app_context.h"
#include "sessions/lab_session_choice.h"

#include <QMainWindow>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class QCloseEvent;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace korvane {

class AboutPage;
class ConfigArchive;
class DevicesController;
class DiagnosticExportActions;
class AuditPage;
class HelpPage;
class LabController;
class LabPage;
class LabStatusBar;
class LeasesPage;
class LabSessionView;
class LabWizardView;
class LogPage;
class OneClickView;
class OpenVpnPage;
class Page;
class QuickActions;
class SessionTarget;
class SetupPage;
class ProfilesPage;
class ToolLibraryPage;
class ToolInstallOverview;
class ToolInstallWizard;
class ToolMatrixPage;
class ToolPackChoice;
class UiStateKeeper;
class VersionsPage;
class WorkflowPanel;

// The one top-level window: header, sidebar, the page stack and the timers. It owns the
// context every page is handed and the pages; wire_pages makes every connection between pages.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(Environment env = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    AppContext& context() { return ctx; }
    // The diagnostic exports, for the buttons of other pages.
    DiagnosticExportActions& diagnostics_export() { return *diagnostics; }

    void log(const QString& message);
    void apply_theme();
    void goto_page(const QString& key);
    // The key of the page on screen; empty before the first page is shown.
    QString current_page_key() const;
    QString current_view_name() const;
    // True once the start-up queries (adapters, admin check, a lab left behind) have ended;
    // they begin when the event loop first runs, after the window was shown.
    bool start_up_finished() const { return start_up_done; }
    // The owners of the lab's and the devices' state.
    LabController& lab() { return *lab_controller; }
    DevicesController& devices_controller() { return *devices; }

public Q_SLOTS:
    // A quick action's outcome in the status bar, for a few seconds beside the lab's state.
    void show_status_message(const QString& text);

Q_SIGNALS:
    void start_up_completed();
    // Another page or Lab view is on screen, named as current_view_name() names it.
    void view_changed(const QString& name);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter and Space on a sidebar item with children open or close it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PageEntry {
        QString title;
        Page* page = nullptr;
        QScrollArea* scroll = nullptr;
    };

    void create_owners();
    void build_ui();
    QWidget* build_header();
    QWidget* build_body();
    void create_pages();
    template <class P> P* add_page(const QString& key, P* page);
    void create_timers();
    void wire_pages();
    void wire_setup_page();
    void wire_tool_pages();
    void build_lab_view(int view);
    template <class V> void follow_lab_progress(V* view, void (V::*redraw)());
    void build_session_view();
    void build_wizard_view();
    void build_workflow_panel();
    void build_one_click_view();
    void build_openvpn_view();
    void fill_sidebar();
    void on_sidebar_item_clicked(QTreeWidgetItem* item);
    void highlight_sidebar_page(const QString& key);
    void create_shortcuts();
    Page* current_page() const;
    void show_page(const PageEntry& entry);
    void run_start_up_queries();
    void read_user_mac_registry_files();
    void write_log_file_line(const QString& line);
    void show_log_line(const QString& line);

    // Before the context: loading its documents may log already. Lines logged before the log
    // page exists wait in early_log_lines.
    LogPage* tab_log = nullptr;
    QStringList early_log_lines;
    bool log_file_failed = false;
    // First, so that every page can use it while being built.
    AppContext ctx;
    // The owners of shared state outlive their pages' widgets, which are built when first shown.
    std::unique_ptr<LabController> lab_controller;
    DevicesController* devices = nullptr;
    SessionTarget* session_target = nullptr;
    ToolPackChoice* tool_pack = nullptr;
    LabSessionChoice session_choice;
    QMap<QString, PageEntry> page_map;
    bool start_up_done = false;

    QLabel* lbl_header_tool_summary = nullptr;
    QTreeWidget* sidebar = nullptr;
    QStackedWidget* pages = nullptr;
    QTimer* timer = nullptr;
    QTimer* leases_timer = nullptr;
    LabStatusBar* status_bar = nullptr;
    // Brings the last adapter and preset back and remembers their changes.
    UiStateKeeper* ui_state = nullptr;

    LabPage* tab_lab = nullptr;
    OpenVpnPage* tab_ovpn = nullptr;
    SetupPage* tab_setup = nullptr;
    ToolLibraryPage* tab_tools = nullptr;
    ToolMatrixPage* tab_matrix = nullptr;
    ToolInstallWizard* install_wizard = nullptr;
    ToolInstallOverview* install_overview = nullptr;
    LeasesPage* tab_leases = nullptr;
    ProfilesPage* tab_profiles = nullptr;
    AuditPage* tab_audit = nullptr;
    AboutPage* tab_about = nullptr;
    VersionsPage* tab_versions = nullptr;
    HelpPage* tab_help = nullptr;

    // Quick tool actions and workflow actions; the sessions and the wizard in the Lab's views.
    QuickActions* quick_actions = nullptr;
    LabSessionView* lab_session_view = nullptr;
    LabWizardView* lab_wizard_view = nullptr;
    // Configuration export, import and factory reset (the setup page's buttons).
    ConfigArchive* config_archive = nullptr;
    // The Lab's "Lab workflow" and "One-Click (4.0)" views.
    WorkflowPanel* workflow_panel = nullptr;
    OneClickView* one_click_view = nullptr;
    // The diagnostic report, snapshot and ZIP exports.
    DiagnosticExportActions* diagnostics = nullptr;
};

} // namespace korvane
