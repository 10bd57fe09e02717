#pragma once

#include "environment.h"
#include "model/adapter_link.h"
#include "model/adapter_networks.h"
#include "model/lab_form.h"
#include "model/lab_preflight.h"
#include "model/presets.h"
#include "model/reservations.h"
#include "services/dhcp_backend.h"
#include "base/json.h"
#include "services/json_store.h"
#include "services/network_manager.h"
#include "services/tool_manager.h"

#include <QMainWindow>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QListWidget;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QTextBrowser;
class QTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace korvane {

class Panel;
class StatusCard;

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
    std::unique_ptr<NetworkManager> net;
    // The DHCP server of the running lab; absent when none runs.
    std::unique_ptr<OpenDhcpBackend> dhcp;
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

    // Status cards; other parts write a card's text through its value label.
    StatusCard* card_admin = nullptr;
    StatusCard* card_lab = nullptr;
    StatusCard* card_link = nullptr;
    StatusCard* card_dhcp = nullptr;
    StatusCard* card_backend = nullptr;
    QLabel* lbl_admin = nullptr;
    QLabel* lbl_lab = nullptr;
    QLabel* lbl_link = nullptr;
    QLabel* lbl_dhcp = nullptr;
    QLabel* lbl_backend = nullptr;

    // The configuration form. Each adapter item's data is its alias (empty for placeholders).
    QComboBox* cmb_adapter = nullptr;
    QPushButton* btn_adapters = nullptr;
    QComboBox* cmb_preset = nullptr;
    QLineEdit* ed_host_ip = nullptr;
    QSpinBox* spin_prefix = nullptr;
    QLineEdit* ed_pool_start = nullptr;
    QLineEdit* ed_pool_end = nullptr;
    QCheckBox* chk_dhcp_offer_router = nullptr;
    QLineEdit* ed_dhcp_router = nullptr;
    QCheckBox* chk_dhcp_offer_dns = nullptr;
    QLineEdit* ed_dhcp_dns = nullptr;
    QCheckBox* chk_dhcp = nullptr;
    QCheckBox* chk_restore = nullptr;
    QCheckBox* chk_safety_guard = nullptr;
    QPushButton* btn_preflight = nullptr;
    QPushButton* btn_apply = nullptr;
    QPushButton* btn_start = nullptr;
    QPushButton* btn_stop = nullptr;
    QPushButton* btn_restore = nullptr;
    // "Működési jegyzet" (the preset note) and "Lab állapot" (the runtime text).
    QTextEdit* txt_hint = nullptr;
    QTextEdit* txt_runtime = nullptr;

    // The live IPv4 state of the selected adapter: null when absent, an AdapterState map, or
    // {"alias", "error"} after a failed query.
    Json adapter_runtime_state;

    // Adapters (main_window_lab.cpp).
    void refresh_adapters();
    QString selected_adapter_alias() const;
    bool require_win_admin();
    std::optional<QString> resolve_dhcp_exe();

    // Presets.
    void apply_preset();
    void select_preset(const QString& name);
    void update_preset_help();
    PresetTarget get_preset_target(const QString& name) const;
    void set_preset_target(const QString& name, const QString& address, int port = 0);
    void _save_preset_targets();

    // The form. The values are read and written as typed; the model decides what they mean.
    LabFormValues lab_form_values() const;
    void set_lab_form_values(const LabFormValues& form);
    // Host, prefix and pool only.
    void set_lab_network_fields(const LabFormValues& form);
    void load_profile_ui();
    void _sync_dhcp_option_fields();
    std::optional<QString> _dhcp_offer_router_value() const;
    std::optional<QString> _dhcp_offer_dns_value() const;
    void on_dhcp_toggle(bool checked);
    void on_restore_toggle(bool checked);
    void on_adapter_combo_changed(const QString& text);
    Json selected_adapter_meta() const;
    // The stored list entry of the alias, or an empty map.
    Json _adapter_meta(const QString& alias) const;
    AdapterLinkInfo selected_adapter_link_info() const;
    AdapterLinkSummary _adapter_link_summary(const QString& alias) const;
    bool confirm_adapter_link_for_action(const QString& action_label);
    // Throws Error with the message of the first broken rule.
    LabInputs validate_inputs() const;

    // Preflight and safety checks.
    PreflightReport build_lab_preflight() const;
    bool run_lab_preflight(bool show_dialog = true, bool confirm_warnings = false,
                           const QString& action_label = QStringLiteral("Művelet"));
    std::vector<OtherAdapterNetwork> _collect_other_adapter_networks(const QString& alias) const;
    bool _safe_guard_enabled() const;
    bool safe_lab_warn_if_public_ip(const QString& address,
                                    const QString& context = QStringLiteral("Cél IP"));

    // State view.
    void refresh_adapter_runtime_state();
    void _refresh_status_cards();
    void refresh_runtime_panel();

    // Lifecycle (main_window_lab_lifecycle.cpp).
    void apply_host_ip();
    void start_lab();
    void stop_lab();
    void restore_adapter();
    void poll_runtime();
    void _cleanup_lab_on_close();
    // The adapter whose pre-lab state the backup file holds; empty until a backup is taken and
    // again after a successful restore.
    QString pre_lab_backup_alias;
    // The adapter of the running lab; empty when none runs.
    QString running_lab_alias;

    // ---- Devices and leases (main_window_devices.cpp) ----
    JsonStore reservations_store;
    Json dhcp_reservations;
    int current_leases_count = 0;
    Json discovery_rows = Json::array();
    Json discovery_seen_map = Json::object();
    Json adapter_meta_by_alias = Json::object();

    void refresh_leases(bool silent = false);
    // Copies of the reservations inside the lab network of the form
    // (main_window_lab_lifecycle.cpp).
    std::vector<DhcpReservation> _reservations_for_current_network();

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

    // Lab lifecycle steps (main_window_lab_lifecycle.cpp).
    Json _load_adapter_backup() const;
    AdapterState _take_pre_lab_backup(const QString& alias, const LabInputs& inputs);
    void _set_lab_address(const QString& alias, const LabInputs& inputs);
    void _start_dhcp_backend(const LabInputs& inputs);
    void _stop_dhcp_backend();
    void _report_lab_error(const QString& prefix, const std::exception& error);
    QGridLayout* _ui_lab_status_cards();
    void _ui_lab_config(QVBoxLayout* column);
    void _ui_lab_views();
    void _ui_log();
    void _ui_about();
    void _ui_versions();
    void _ui_help();
};

} // namespace korvane
