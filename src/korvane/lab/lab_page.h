#pragma once

#include "kit/page.h"
#include "lab/lab_controller.h"
#include "model/lab_form.h"
#include "model/shell_navigation.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTextEdit;
class QVBoxLayout;

namespace korvane {

class LabViews;
class StatusCard;

// What the runtime panel shows of the devices: the lease rows and the discovered devices.
struct DeviceCounts {
    int leases = 0;
    int discovered = 0;
};

// "Lab": the status cards, the configuration form with its quick presets, "Műveletek" and the
// lab views. The page reads its form and hands the values to the window's lab controller, which
// holds the lab's state; the page draws that state whenever it changes, and while an action
// runs it shows which one and keeps the conflicting controls disabled.
class LabPage : public Page {
    Q_OBJECT

public:
    LabPage(AppContext& context, LabController& controller, QWidget* parent = nullptr);

    LabController& controller() { return lab; }

    // ---- The form, read and written as typed; the model decides what the values mean ----
    LabFormValues lab_form_values() const;
    void set_lab_form_values(const LabFormValues& form);
    void load_profile_ui();
    LabInputs validate_inputs() const;
    // Enables each DHCP option field with its check box and fills an enabled empty one with
    // the host address.
    void sync_dhcp_option_fields();
    // The preset combo's text and the adapter combo's shown text, trimmed.
    QString preset_name() const;
    QString adapter_label() const;
    // Selects the adapter whose item data is the alias, or the preset of exactly this name
    // (its change handler applies the preset); false when there is none.
    bool select_adapter_by_alias(const QString& alias);
    bool select_preset_by_name(const QString& name);

    // ---- Presets ----
    void apply_preset();
    void select_preset(const QString& name);
    void update_preset_help();

    // ---- Adapters and the lab's actions, on the form as it stands ----
    void refresh_adapters();
    // F5 on the Lab page lists the adapters again.
    void reload_data() override { refresh_adapters(); }
    void run_lab_preflight(bool show_dialog = true, bool confirm_warnings = false,
                           const QString& action_label = QStringLiteral("Művelet"),
                           ActionDone done = {});
    void apply_host_ip();
    void start_lab();
    void stop_lab();
    void restore_adapter();
    void poll_runtime();
    void cleanup_on_close();

    // ---- State view ----
    // Draws the controller's status.
    void refresh_status_cards();
    // The status cards and the start and stop buttons for `status`, then the runtime panel.
    void show_status(const LabStatus& status);
    void refresh_runtime_panel();
    // Where the runtime panel's device counts come from (the devices controller).
    void set_device_counts(std::function<DeviceCounts()> counts);
    // The "Lab állapot" box's plain text; empty before the page is built.
    QString lab_state_text() const;

    // ---- The sub-view the sidebar chose ----
    void show_view(const LabViewSelection& selection);
    // Puts a sub-view's page into its tab of "Lab nézetek"; builds this page first, which holds
    // the tabs.
    void set_view_content(int view, QWidget* content);
    QString current_view_title() const;

Q_SIGNALS:
    // A preset was applied to the form (also when the name is not a known preset).
    void preset_changed(const QString& name);
    void dhcp_toggled(bool enabled);

protected:
    void build_ui() override;
    void redraw() override;

private:
    QGridLayout* build_status_cards();
    QScrollArea* build_config_scroll();
    void build_config(QVBoxLayout* column);
    void build_actions(QVBoxLayout* column);
    void fill_adapter_selector();
    // Host, prefix and pool only.
    void set_lab_network_fields(const LabFormValues& form);
    void on_dhcp_toggle(bool checked);
    void on_restore_toggle(bool checked);
    // The action buttons and the adapter selector for the controller's status and busy state,
    // the busy line and the page's cursor.
    void show_busy_state();

    LabController& lab;

    StatusCard* card_admin = nullptr;
    StatusCard* card_lab = nullptr;
    StatusCard* card_link = nullptr;
    StatusCard* card_dhcp = nullptr;
    StatusCard* card_backend = nullptr;

    QWidget* lab_cfg_wrap = nullptr;
    LabViews* lab_views_panel = nullptr;

    // Each adapter item's data is its alias (empty for placeholders).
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
    QLabel* lbl_lab_busy = nullptr;
    // "Működési jegyzet": the preset's guidance beside the form.
    QTextEdit* txt_hint = nullptr;

    std::function<DeviceCounts()> device_counts;
};

} // namespace korvane
