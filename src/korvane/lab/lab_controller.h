#pragma once

#include "model/adapter_link.h"
#include "model/lab_form.h"
#include "model/lab_preflight.h"
#include "model/lab_state_view.h"
#include "model/presets.h"
#include "model/reservations.h"
#include "services/dhcp_backend.h"
#include "services/json_store.h"
#include "services/network_manager.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace korvane {

struct AppContext;

// A live-state query of the adapter that failed, with the error's text.
struct AdapterQueryFailure {
    QString alias;
    QString error;
};

// The live IPv4 state of the selected adapter: nothing (no adapter selected, not Windows), the
// state read, or the failed query.
using AdapterRuntimeState = std::variant<std::monostate, AdapterState, AdapterQueryFailure>;

// Everything the lab holds while the program runs.
struct LabState {
    LabStatus status; // status.adapter is the selected adapter
    std::vector<AdapterListEntry> adapters;
    AdapterRuntimeState adapter_runtime_state;
    // The DHCP server of the running lab; absent when none runs.
    std::unique_ptr<OpenDhcpBackend> dhcp;
    // The adapter whose pre-lab state the backup file holds; empty until a backup is taken and
    // again after a successful restore.
    QString pre_lab_backup_alias;
    // The adapter of the running lab; empty when none runs.
    QString running_lab_alias;
    qint64 current_lease_seconds = 86400;
};

// The lab's rules and lifecycle: adapters, the safety checks, host address, DHCP server, backup
// and restore. It shows dialogs through the prompts seam but never touches a widget: every
// action takes the form's values as they stand and reports what changed through lab_changed.
class LabController : public QObject {
    Q_OBJECT

public:
    explicit LabController(AppContext& context, QObject* parent = nullptr);
    ~LabController() override;

    const LabState& state() const { return lab; }
    void set_lease_seconds(qint64 seconds);

    // ---- Adapters ----
    void refresh_adapters();
    void select_adapter(const QString& alias);
    QString selected_adapter_alias() const { return lab.status.adapter; }
    // The selected adapter's list entry, or an empty map.
    Json selected_adapter_meta() const;
    AdapterLinkInfo selected_adapter_link_info() const;
    bool require_win_admin();
    std::optional<QString> resolve_dhcp_exe();

    // ---- Checks before a changing action ----
    // Throws Error with the message of the first broken rule.
    static LabInputs validate_inputs(const LabFormValues& form);
    bool confirm_adapter_link_for_action(const QString& action_label);
    PreflightReport build_lab_preflight(const LabFormValues& form) const;
    bool run_lab_preflight(const LabFormValues& form, bool show_dialog, bool confirm_warnings,
                           const QString& action_label);
    bool safe_lab_warn_if_public_ip(const QString& address,
                                    const QString& context_label = QStringLiteral("Cél IP"));

    // ---- Lifecycle ----
    void apply_host_ip(const LabFormValues& form);
    void start_lab(const LabFormValues& form);
    void stop_lab(bool restore_on_stop);
    void restore_adapter();
    void poll_runtime(bool dhcp_enabled);
    // Stops the server and, when asked and a lab runs, restores the adapter without a dialog.
    void cleanup_on_close(bool restore_on_stop);

    // ---- Preset targets ----
    PresetTarget get_preset_target(const QString& name) const;
    void set_preset_target(const QString& name, const QString& address, int port = 0);

    // What the "Lab állapot" view shows for this form.
    RuntimePanelInput runtime_panel_input(const LabFormValues& form) const;

Q_SIGNALS:
    void lab_changed(const LabStatus& status);
    // The adapter list was read again; the selection is back to none.
    void adapters_changed();
    // The preflight's report, one line per check.
    void preflight_reported(const QString& report);
    // The runtime poll should run (a lab started) or stop (a lab is stopping).
    void runtime_polling(bool active);
    // apply_host_ip ended: `applied` is false when it was refused, cancelled or failed.
    void host_ip_apply_finished(bool applied);
    // start_lab ended; `running` says whether a lab runs now.
    void lab_start_finished(bool running);

private:
    const AdapterListEntry* adapter_entry(const QString& alias) const;
    void refresh_adapter_runtime_state();
    void publish();
    std::vector<OtherAdapterNetwork> collect_other_adapter_networks(const QString& alias) const;
    std::vector<DhcpReservation> reservations_for_current_network(const LabFormValues& form);
    Json load_adapter_backup() const;
    AdapterState take_pre_lab_backup(const QString& alias, const LabInputs& inputs);
    void set_lab_address(const QString& alias, const LabInputs& inputs);
    void start_dhcp_backend(const LabInputs& inputs, const LabFormValues& form);
    void stop_dhcp_backend();
    void report_lab_error(const QString& prefix, const std::exception& error);

    AppContext& context;
    JsonStore backup_store;
    LabState lab;
};

} // namespace korvane
