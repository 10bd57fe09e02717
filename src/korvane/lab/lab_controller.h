#pragma once

#include "lab/lab_dhcp_server.h"
#include "lab/lab_port_guard.h"
#include "lab/preset_target_store.h"
#include "model/adapter_link.h"
#include "model/lab_form.h"
#include "model/lab_marker.h"
#include "model/lab_preflight.h"
#include "model/lab_settings.h"
#include "model/lab_state_view.h"
#include "model/presets.h"
#include "services/async_runner.h"
#include "services/json_store.h"
#include "services/lab_marker_store.h"
#include "services/network_manager.h"

#include <QObject>
#include <QString>
#include <functional>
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
    // The adapter whose pre-lab state the backup file holds; empty until a backup is taken and
    // again after a successful restore.
    QString pre_lab_backup_alias;
    // The settings the running lab was started with; absent when none runs.
    std::optional<LabSettings> running_lab;
    // A lab an earlier run left behind whose restore the user declined at start-up; cleared once
    // its marker is gone.
    std::optional<LabMarker> unfinished_lab;
    // The isolation guard's warnings while the lab serves (a second DHCP server), one per server.
    QStringList guard_warnings;
    // Why the guard does not watch the running lab; empty while it does.
    QString serving_guard_off;
};

// What the runtime panel shows of the devices: the lease rows and the discovered devices.
struct DeviceCounts {
    int leases = 0;
    int discovered = 0;
};

// The lab's sequences of outside commands; one runs at a time.
enum class LabAction {
    RefreshAdapters,
    SelectAdapter,
    Preflight,
    ApplyHostIp,
    StartLab,
    StopLab,
    RestoreAdapter,
    UnfinishedLabCheck,
};

// What a button of the action shows while it runs ("Lab indítása").
QString lab_action_label(LabAction action);

// Called once an action has ended: true when it did what it was asked to (a declined question,
// a failed check or an error give false).
using ActionDone = std::function<void(bool ok)>;

// The lab's settings, rules and lifecycle: the form, the preset and the adapter choice, the safety
// checks, host address, DHCP server, backup and restore. It owns the lab settings every page
// reads and edits (settings_changed follows each change), shows dialogs through the prompts seam
// and never touches a widget: every action works on the settings as they stand when it starts
// and reports what changed through lab_changed.
//
// Every outside command runs on the asynchronous runner, one step after the other; dialogs keep
// their place between the steps. While an action runs the controller is busy: a second action
// is refused (the call returns false and its callback is never called). Each accepted action
// ends with action_finished and its callback.
class LabController : public QObject {
    Q_OBJECT

public:
    explicit LabController(AppContext& context, QObject* parent = nullptr);
    ~LabController() override;

    const LabState& state() const { return lab; }
    // The DHCP server the last lab start made (also when it failed to start); null when none is
    // held.
    const DhcpBackend* running_dhcp() const { return dhcp_server.running(); }

    // ---- Settings ----
    const LabSettings& settings() const { return lab_settings; }
    // The form as the user left it; a change of the host or of an option's box fills an empty
    // option field (with_synced_option_fields). The DHCP and restore switches log their new state.
    void set_form(const LabFormValues& form);
    void set_lease_seconds(qint64 seconds);
    // Makes `name` the preset on show; a known preset fills the network fields and the lease
    // time. Logged, and announced with preset_changed, whether or not the name is known.
    void apply_preset(const QString& name);
    // A choice of preset: a name outside the preset list is only logged; another preset than the
    // one on show is applied as the selector's change and once more as the choice.
    void select_preset(const QString& name);
    // A preset named by a stored session or profile: applied only when it is not the one on show
    // already. False for a name outside the preset list.
    bool show_preset(const QString& name);
    // The running lab serves exactly what the settings ask for (false when no lab runs).
    bool running_lab_matches_settings() const;
    // The form and lease time of the default lab profile (at start-up and after an import).
    void load_default_profile();
    bool busy() const { return running_action.has_value(); }
    // Neither an action nor a poll's query runs.
    bool idle() const { return !running_action && !poll_in_flight; }
    std::optional<LabAction> current_action() const { return running_action; }
    // What the busy line names: the running action, and that it waits for the port check.
    QString busy_text() const;
    // The isolation guard over the lab port.
    const LabPortGuard& guard() const { return port_guard; }
    // Runs `then` now when no action runs, else once the running action (and any action its end
    // started) has ended; dropped when the window closes first.
    void when_idle(std::function<void()> then);

    // ---- Adapters ----
    bool refresh_adapters(ActionDone done = {});
    bool select_adapter(const QString& alias, ActionDone done = {});
    // Selects a listed adapter as the selector would (the one selected already stays, with no
    // new query); false when no listed adapter has that alias.
    bool select_listed_adapter(const QString& alias);
    QString selected_adapter_alias() const { return lab.status.adapter; }
    // The adapter selector's text for the selected adapter, the placeholder when none is.
    QString selected_adapter_label() const;
    // The selected adapter's list entry; absent when none is selected or listed.
    std::optional<AdapterListEntry> selected_adapter_meta() const;
    AdapterLinkInfo selected_adapter_link_info() const;
    // Asks the system every time; `done` hears whether the program may change adapters.
    void require_win_admin(ActionDone done);
    // The DHCP server's executable: on Windows the tool library's Open DHCP Server (found and
    // remembered when not set), elsewhere dnsmasq from the system folders.
    std::optional<QString> resolve_dhcp_exe() { return dhcp_server.resolve_exe(); }
    // The name of the DHCP server this system runs ("Open DHCP Server", "dnsmasq").
    QString dhcp_server_name() const { return dhcp_server.name(); }

    // ---- Checks before a changing action ----
    // Throws Error with the message of the first broken rule.
    static LabInputs validate_inputs(const LabFormValues& form);
    bool confirm_adapter_link_for_action(const QString& action_label);
    void build_lab_preflight(std::function<void(const PreflightReport&)> done);
    bool run_lab_preflight(bool show_dialog, bool confirm_warnings, const QString& action_label,
                           ActionDone done = {});
    bool safe_lab_warn_if_public_ip(const QString& address,
                                    const QString& context_label = QStringLiteral("Cél IP"));

    // ---- Lifecycle ----
    bool apply_host_ip(ActionDone done = {});
    bool start_lab(ActionDone done = {});
    // Restores the adapter when the settings ask for it ("Adapter visszaállítás leállításkor").
    bool stop_lab(ActionDone done = {});
    bool restore_adapter(ActionDone done = {});
    // Skips the tick while an action or the previous poll's query runs.
    void poll_runtime();
    // A lab an earlier run left behind (its marker): logged, and restored when the user agrees.
    bool offer_unfinished_lab_restore(ActionDone done = {});
    // Waits for the step in flight and ends every action; stops the server and, when the settings
    // ask for it and a lab's change is not undone yet, restores the adapter without a dialog.
    void cleanup_on_close();

    // ---- Preset targets ----
    PresetTarget get_preset_target(const QString& name) const { return preset_targets.get(name); }
    // The store's error text when the write failed (logged too; the targets stay in memory).
    std::optional<QString> set_preset_target(const QString& name, const QString& address,
                                             int port = 0) {
        return preset_targets.set(name, address, port);
    }

    // What the "Lab állapot" view shows for this form.
    RuntimePanelInput runtime_panel_input(const LabFormValues& form) const;
    // The "Lab állapot" text for the settings and the devices' counts as they stand.
    QString runtime_panel_text() const;
    void set_device_counts(const DeviceCounts& counts);

Q_SIGNALS:
    // Any value of the settings changed.
    void settings_changed();
    // A preset was applied (also when the name is not a known preset).
    void preset_changed(const QString& name);
    void dhcp_toggled(bool enabled);
    // The devices' lists were read again: the runtime panel's counts and files may differ.
    void device_counts_changed();
    void lab_changed(const LabStatus& status);
    // The adapter list was read again; the chosen adapter stays chosen while it is listed.
    void adapters_changed();
    // The preflight's report, one line per check.
    void preflight_reported(const QString& report);
    // The runtime poll should run (a lab started) or stop (a lab is stopping).
    void runtime_polling(bool active);
    // An action began (true) or ended (false).
    void busy_changed(bool busy);
    void action_finished(LabAction action, bool ok);

private:
    // The text of a failed step, and for a refused host address what putting the backup back
    // gave.
    struct LabError {
        QString text;
        QString outcome = {};
    };
    using Step = std::function<void(bool ok)>;
    using Then = std::function<void()>;
    using AdapterChange = std::function<void(const QString& alias, const LabInputs& inputs)>;
    using Failed = std::function<void(const std::optional<LabError>& error)>;

    void set_selected_adapter(const QString& alias);
    void log_switch_changes(const LabFormValues& before, const LabFormValues& after);
    bool begin(LabAction action, ActionDone done, const std::function<void(Step)>& body);
    template <typename Work, typename Done> void query(Work work, Done done);
    void require_admin(bool check, const Step& next);

    void read_runtime_state(const Then& then);
    void set_runtime_state(AdapterRuntimeState value);
    void publish();
    void run_idle_waiters();
    void finish_adapter_refresh();
    void preflight_report(const LabFormValues& form, bool dhcp_scope,
                          std::function<void(const PreflightReport&)> done);
    void preflight_step(const LabFormValues& form, bool show_dialog, bool confirm_warnings,
                        const QString& action_label, const Step& next);
    std::optional<IsolationCheckRequest> guard_request(const LabFormValues& form,
                                                       bool dhcp_scope) const;
    void with_port_guard(const LabFormValues& form, bool dhcp_scope,
                         const std::function<void(const PortGuardInput&)>& then);
    void prefetch_guard(const LabFormValues& form, bool dhcp_scope);
    void set_guard_wait(bool waiting);
    void follow_link_for_guard();
    void start_serving_guard(const LabInputs& inputs);
    void other_server_heard(const OtherDhcpServer& server);
    void with_live_state(const QString& alias,
                         const std::function<void(const TaskResult<AdapterState>&)>& then);
    Json load_adapter_backup() const;
    void take_pre_lab_backup(const QString& alias, const LabInputs& inputs,
                             const std::function<void(const std::optional<AdapterState>&,
                                                      const std::optional<LabError>&)>& then);
    void set_lab_address(const QString& alias, const LabInputs& inputs, const Failed& then);
    void save_marker(const LabMarker& marker);
    void remove_marker();
    void stop_other_lab_first(const QString& alias, bool restore_on_stop, const Then& then);
    void checked_adapter_change(const LabFormValues& form, const QString& action_label,
                                const Step& next, const AdapterChange& then);
    void apply_steps(const LabFormValues& form, const Step& next);
    void start_steps(const LabFormValues& form, const Step& next);
    void finish_lab_start(const LabFormValues& form, const QString& alias, const LabInputs& inputs,
                          const Step& next);
    void stop_steps(bool restore_on_stop, const Step& next);
    void restore_steps(bool check_admin, const Step& next);
    void start_dhcp_backend(const LabInputs& inputs);
    void report_lab_error(const QString& prefix, const LabError& error);
    void refuse(const QString& text);
    bool on_windows() const;

    AppContext& context;
    JsonStore backup_store;
    LabMarkerStore marker_store;
    LabState lab;
    LabSettings lab_settings;
    DeviceCounts device_counts;
    LabDhcpServer dhcp_server;
    PresetTargetStore preset_targets;
    std::optional<LabAction> running_action;
    std::vector<std::function<void()>> idle_waiters;
    // The selected adapter's state read in the running action, for its later steps.
    std::optional<AdapterState> action_live_state;
    // Each runtime-state change counts up, so a query that was overtaken is dropped.
    quint64 runtime_generation = 0;
    bool poll_in_flight = false;
    // False while the adapter list is being read again (it is empty meanwhile).
    bool adapter_list_read = true;
    bool closing = false;
    LabPortGuard port_guard;
    // A start or preflight waits for the port check's verdict.
    bool waiting_for_guard = false;
    // The selected adapter's link as last published: a drop forgets the verdict, a rise checks.
    QString link_alias;
    std::optional<bool> link_up;
    bool serving_failure_logged = false;
};

} // namespace korvane
