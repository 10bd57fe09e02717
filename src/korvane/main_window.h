#pragma once

#include "environment.h"
#include "services/json.h"
#include "services/json_store.h"
#include "services/tool_manager.h"

#include <QMainWindow>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

class QCloseEvent;
class QLabel;
class QListWidget;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QTextBrowser;
class QTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace korvane {

class Panel;

// The one top-level window. It owns every loaded document, the services and all widgets;
// its methods are implemented in one source file per subsystem (main_window_*.cpp).
class MainWindow : public QMainWindow {
    Q_OBJECT

    // First, so that every member below can use the seams while being constructed.
    Environment env;

public:
    explicit MainWindow(Environment env = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    const Environment& environment() const { return env; }

    // ---- Shell, navigation and log (main_window.cpp) ----
    void log(const QString& message);
    void apply_theme();
    void goto_page(const QString& key);
    QString current_view_name() const;

    struct PageEntry {
        QString title;
        QWidget* page = nullptr;
        QScrollArea* scroll = nullptr;
    };
    QMap<QString, PageEntry> page_map;

    Json profile;
    Json catalog;

    QLabel* lbl_header_tool_summary = nullptr;
    QTreeWidget* sidebar = nullptr;
    QStackedWidget* pages = nullptr;
    QTimer* timer = nullptr;
    QTimer* leases_timer = nullptr;

    QWidget* tab_lab = nullptr;
    QWidget* tab_setup = nullptr;
    QWidget* tab_tools = nullptr;
    QWidget* tab_matrix = nullptr;
    QWidget* tab_leases = nullptr;
    QWidget* tab_profiles = nullptr;
    QWidget* tab_audit = nullptr;
    QWidget* tab_log = nullptr;
    QWidget* tab_about = nullptr;
    QWidget* tab_versions = nullptr;
    QWidget* tab_help = nullptr;

    QTextEdit* txt_log = nullptr;

    // ---- Lab: adapters, presets, form, preflight, lifecycle, state view (main_window_lab.cpp)
    // ----
    // The adapter control service (`net`, a NetworkManager) is created here by its own branch.
    JsonStore backup_store;
    bool lab_running = false;
    qint64 current_lease_seconds = 86400;

    // The lab page frame: the configuration column and the "Lab nézetek" panel with the
    // sub-view tabs (tab bar hidden; the sidebar selects them).
    QWidget* lab_cfg_wrap = nullptr;
    Panel* lab_views_panel = nullptr;
    QTabWidget* lab_state_tabs = nullptr;
    QWidget* lab_tab_note = nullptr;
    QWidget* lab_tab_state = nullptr;
    QWidget* lab_tab_session = nullptr;
    QWidget* lab_tab_wizard = nullptr;
    QWidget* lab_tab_one_click = nullptr;
    QWidget* lab_tab_workflow = nullptr;
    QWidget* lab_tab_openvpn = nullptr;

    void poll_runtime();
    void _cleanup_lab_on_close();

    // ---- Devices and leases (main_window_devices.cpp) ----
    JsonStore reservations_store;
    Json dhcp_reservations;
    int current_leases_count = 0;
    Json discovery_rows = Json::array();
    Json discovery_seen_map = Json::object();
    Json adapter_meta_by_alias = Json::object();

    void refresh_leases(bool silent = false);

    // ---- Target actions and workflows (main_window_workflows.cpp) ----
    JsonStore preset_targets_store;
    Json preset_targets;

    // ---- Tool library (main_window_tools.cpp) ----
    std::unique_ptr<ToolManager> tools;
    JsonStore tool_wizard_store;
    Json tool_wizard_state;
    JsonStore setup_wizard_store;
    Json setup_wizard_state;
    JsonStore tool_meta_store;
    Json tool_meta;
    JsonStore tool_packs_store;
    Json tool_packs_data;
    // Built with the Tool library page; its rows carry indexes into the catalog's tools.
    QListWidget* lst_tools = nullptr;

    std::optional<ToolDef> current_tool() const;
    QString _tool_display_name(const Json& entry) const;
    ToolDef _tool_by_id(const QString& tool_id) const;
    void refresh_tools();
    void pick_tool_path_for_id(const QString& tool_id,
                               const QString& title = QStringLiteral("EXE kiválasztása"));

    // ---- Sessions and profiles (main_window_sessions.cpp) ----
    JsonStore lab_sessions_store;
    Json lab_sessions;
    JsonStore lab_profiles_store;
    Json lab_profiles;
    bool safe_lab_mode = false;

    // ---- Records and reports (main_window_records.cpp) ----
    JsonStore audit_store;
    Json audit_log;

    // ---- OpenVPN (main_window_openvpn.cpp) ----

    // ---- Static pages (main_window_static_pages.cpp) ----
    QTextBrowser* txt_about = nullptr;
    QTextEdit* txt_versions = nullptr;
    QTextBrowser* txt_help = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build_ui();
    QWidget* build_header();
    QWidget* build_body();
    void add_page(const QString& key, QWidget* page);
    void fill_sidebar();
    void on_sidebar_item_clicked(QTreeWidgetItem* item);
    void create_timers();

    void _ui_lab();
    void _ui_log();
    void _ui_about();
    void _ui_versions();
    void _ui_help();
};

} // namespace korvane
