#pragma once

#include "model/quick_action_row.h"
#include "model/workflow_profiles.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace korvane {

struct AppContext;
class LabController;
class SessionTarget;

// The one-click tool starts against the target device, the lab adapter and the lab subnet, and
// the preset's workflow actions. Every entry point is a slot the window connects to the pages'
// buttons; targets arrive as the caller's text and pass the strict address check before any
// tool sees them. Nothing here waits: the capture-device lookup and the Linux ping run on the
// async runner and the profile start follows the lab's completion signals.
class QuickActions : public QObject {
    Q_OBJECT

public:
    QuickActions(AppContext& context, LabController& lab, const SessionTarget& target,
                 QObject* parent = nullptr);
    // The labels and states update_workflow_action_buttons computed last.
    const WorkflowActionButtons& workflow_buttons() const { return buttons; }
    bool capture_lookup_running() const { return lookup_running; }
    bool profile_start_running() const { return profile_starting; }

    // One action of a preset's workflow, logged under `source` ("Workflow", "Mini/{preset}").
    // No action: nothing happens.
    void run_workflow_action(const std::optional<WorkflowAction>& action,
                             const QString& source = QStringLiteral("Workflow"));

public Q_SLOTS:
    // A button of the leases page's quick-action row, or an entry of a table row's menu, with the
    // chosen row's address (the targetless actions ignore it).
    void run_quick_action(korvane::QuickAction action, const QString& target);

    // ---- Against the selected lease (its address as the leases page shows it) ----
    void quick_ssh(const QString& target);
    void quick_sftp(const QString& target);
    // Windows: a console that stays open. Elsewhere four echoes on the runner, whose summary is
    // logged and reported.
    void quick_ping(const QString& target);
    void quick_rdp(const QString& target);
    void quick_nmap_ports(const QString& target);
    void quick_web(const QString& target);
    // Capture at once, filtered on `target` and the preset's ports.
    void quick_wireshark_filter_on(const QString& target);
    // ---- Without a target ----
    void quick_nmap_sweep();
    void quick_tftpd64();
    void quick_tcpview();
    void quick_wireshark();
    // The same on the effective target.
    void quick_wireshark_target_filter();
    // PuTTY against the effective target (the wizard's and the workflow panel's SSH button).
    void wizard_quick_ssh();

    // ---- The current preset's workflow ----
    void workflow_run_main_action();
    void workflow_run_aux_action();
    void workflow_quick_sftp();
    void workflow_quick_nmap_ports();
    // The host address, then the lab unless one runs (apply_host_ip_then_start_lab).
    void workflow_start_profile();
    void update_workflow_action_buttons();

Q_SIGNALS:
    // The outcome of a quick action that ends later than it starts (the Linux ping's summary),
    // as its log line, for the window to show where it is seen.
    void quick_action_reported(const QString& line);
    // The workflow panel's two action buttons follow these.
    void workflow_buttons_changed(const WorkflowActionButtons& buttons);
    // A profile start ended, whether or not a lab runs now.
    void profile_start_finished(bool lab_running);

private:
    using CaptureStart =
        std::function<LaunchStep(const std::optional<QString>& wireshark,
                                 const std::optional<QString>& device, const QString& alias)>;
    // Looks up the lab adapter's capture device and builds and starts the capture with it.
    void start_capture(const CaptureStart& build);
    // Runs the echoes of the plan hidden and reports their summary.
    void run_echoes(const QString& ip, const LaunchPlan& plan);
    void report(const QString& line);
    WorkflowProfile current_profile() const;
    std::optional<QString> tool_path(const QString& tool_id) const;
    bool windows() const;
    // The effective target of the workflow actions and the filtered capture.
    QString effective_target() const;

    void finish_profile_start(bool lab_running);

    AppContext& context;
    LabController& lab;
    const SessionTarget& session_target;
    WorkflowActionButtons buttons;
    bool lookup_running = false;
    bool profile_starting = false;
};

} // namespace korvane
