#pragma once

#include "kit/page.h"
#include "lab/lab_controller.h"
#include "model/newest_lease.h"
#include "model/shell_navigation.h"

#include <QPointer>
#include <optional>
#include <utility>
#include <vector>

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

// "Lab": the status cards, the configuration form with its quick presets, "Műveletek" and the
// lab views. The form edits the lab controller's settings and is drawn from them, so a change
// made anywhere (a session, a profile, a wizard) shows here; the page draws the controller's
// state whenever it changes, and while an action runs it shows which one and keeps the
// conflicting controls disabled.
class LabPage : public Page {
    Q_OBJECT

public:
    LabPage(AppContext& context, LabController& controller, QWidget* parent = nullptr);

    // F5 on the Lab page lists the adapters again.
    void reload_data() override;
    // The status cards and the start and stop buttons for `status`, then the runtime panel.
    void show_status(const LabStatus& status);

    // ---- The sub-view the sidebar chose ----
    void show_view(const LabViewSelection& selection);
    // Puts a sub-view's page into its tab of "Lab nézetek"; builds this page first, which holds
    // the tabs.
    void set_view_content(int view, QWidget* content);
    QString current_view_title() const;

    // The leases the lab's server lists and the newest since the lab started, beside
    // "Műveletek".
    void show_leases(int count, const std::optional<LeaseSighting>& newest);

Q_SIGNALS:
    // A sub-view whose tab is still empty is about to be shown: the window builds it then, so
    // that only the views the user opens are ever built.
    void view_needed(int view);
    // The newest-lease line was clicked: the Kiosztások page should be shown.
    void leases_page_requested();

protected:
    void build_ui() override;
    void redraw() override;

private:
    QGridLayout* build_status_cards();
    QScrollArea* build_config_scroll();
    void build_config(QVBoxLayout* column);
    void build_actions(QVBoxLayout* column);
    void fill_adapter_selector();
    // The form's widgets as they stand, handed to the controller.
    LabFormValues form_from_widgets() const;
    void edit_form();
    // The settings into the widgets; a widget changes only where its value differs, so the
    // cursor of the field being typed in stays where it is.
    void draw_settings();
    void refresh_runtime_panel();
    // The action buttons and the adapter selector for the controller's status and busy state,
    // the busy line and the page's cursor.
    void show_busy_state();
    // Enabled only while no action runs.
    QList<QWidget*> idle_only_controls() const;
    void park_focus();
    void return_focus();
    void set_tab_order();
    void draw_leases();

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
    // The focused control an action disabled; it gets the focus back when the action ends.
    QPointer<QWidget> focus_before_busy;
    // The quick profile buttons, each with its preset.
    std::vector<std::pair<QPushButton*, QString>> quick_preset_buttons;
    QLabel* lbl_lab_lease_count = nullptr;
    QPushButton* btn_lab_newest_lease = nullptr;
    int leases_listed = 0;
    std::optional<LeaseSighting> newest_lease;
    // "Működési jegyzet": the preset's guidance beside the form.
    QTextEdit* txt_hint = nullptr;
    // Set while draw_settings writes the widgets, whose change signals then edit nothing.
    bool drawing_settings = false;
};

} // namespace korvane
