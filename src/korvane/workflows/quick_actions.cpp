/*
 * Turns button presses into tool launches. An entry point gathers what its plan needs, such as the
 * target text, tool paths or the preset's profile, and hands run_launch_step a lambda that builds
 * the plan. Three paths take longer: a ping off Windows runs on the async runner, a capture may
 * first ask tshark for its device, and a profile start goes through the lab controller. Captures
 * and profile starts each have a flag that drops a second request while the first is under way, so
 * every path that raises a flag must also reach the code that lowers it.
 */
#include "workflows/quick_actions.h"

#include "base/error.h"
#include "devices/session_target.h"
#include "kit/app_context.h"
#include "kit/launch_steps.h"
#include "lab/lab_controller.h"
#include "model/lab_wizard.h"
#include "model/ping_summary.h"
#include "model/quick_actions.h"
#include "model/target_ip.h"
#include "services/launch_plan_start.h"
#include "workflows/lab_start_sequence.h"

#include <QFileInfo>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

// The longest the "tshark -D" device list may take.
constexpr int CAPTURE_LOOKUP_TIMEOUT_S = 8;
// Four echoes a second apart, then iputils waits up to ten seconds for a late answer.
constexpr int ECHOES_TIMEOUT_S = 20;

} // namespace

QuickActions::QuickActions(AppContext& app_context, LabController& lab_controller,
                           const SessionTarget& target, QObject* parent)
    : QObject(parent)
    , context(app_context)
    , lab(lab_controller)
    , session_target(target) {}

bool QuickActions::windows() const {
    return context.env.platform->is_windows();
}

// The optional is handed on as it is: the Nmap plans receive even an empty one, and only
// start_capture looks inside it, to find tshark.
std::optional<QString> QuickActions::tool_path(const QString& tool_id) const {
    return context.tools.get(tool_id);
}

QString QuickActions::effective_target() const {
    return session_target.effective_target_ip_for_wizard();
}

// Read from the lab settings at each call, so a preset change counts from the next press on. The
// labels in `buttons` are a snapshot and follow only when update_workflow_action_buttons runs.
WorkflowProfile QuickActions::current_profile() const {
    return preset_workflow_profile(lab.settings().preset);
}

void QuickActions::report(const QString& line) {
    context.log(line);
    Q_EMIT quick_action_reported(line);
}

void QuickActions::run_quick_action(QuickAction action, const QString& target) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point at
    // a new action that was not added here. A value matching no case would do nothing.
    switch (action) {
    case QuickAction::Ssh:
        return quick_ssh(target);
    case QuickAction::Sftp:
        return quick_sftp(target);
    case QuickAction::Ping:
        return quick_ping(target);
    case QuickAction::Rdp:
        return quick_rdp(target);
    case QuickAction::NmapPorts:
        return quick_nmap_ports(target);
    case QuickAction::Web:
        return quick_web(target);
    case QuickAction::WiresharkTargetFilter:
        return quick_wireshark_filter_on(target);
    case QuickAction::Wireshark:
        return quick_wireshark();
    case QuickAction::NmapSweep:
        return quick_nmap_sweep();
    case QuickAction::Tftpd64:
        return quick_tftpd64();
    case QuickAction::TcpView:
        return quick_tcpview();
    }
}

// ---- Against the selected lease ----

void QuickActions::quick_ssh(const QString& target) {
    // The lambda borrows `target`, as those in the methods below borrow their locals, so it has to
    // be called before this method returns. A step kept for later needs copies, as in
    // start_capture.
    run_launch_step(context, [&] { return quick_ssh_plan(target); });
}

void QuickActions::quick_sftp(const QString& target) {
    run_launch_step(context, [&] { return quick_sftp_plan(target); });
}

void QuickActions::quick_ping(const QString& target) {
    if (windows()) {
        run_launch_step(context, [&] { return quick_ping_plan(target, true); });
        return;
    }
    // Off Windows a started ping has no console: its answers would reach only the terminal the
    // program was started from.
    const std::optional<LaunchPlan> plan =
        checked_launch_plan(context, [&] { return quick_ping_plan(target, false); });
    // Without a plan there is nothing to run. checked_target_ip throws on an address it refuses
    // and nothing catches that here, so it is called only once a plan has been built from the same
    // text.
    if (plan) {
        run_echoes(checked_target_ip(target), *plan);
    }
}

void QuickActions::run_echoes(const QString& ip, const LaunchPlan& plan) {
    // The program and arguments the plan would have started, run hidden instead.
    const LaunchRequest start = launch_request(plan, *context.env.platform);
    context.log(plan.log_line);
    // Four echoes a second apart take about three seconds to send, and with ten more for a late
    // answer the run ends after some 13, inside the limit of 20. The callback comes after this
    // method has returned, so it holds its own copy of `ip`.
    context.async.run(
        RunRequest(QStringList{start.program} + start.args, ECHOES_TIMEOUT_S), this,
        [this, ip](const RunOutcome& outcome) {
            // A finished run goes to ping_outcome_line whatever its exit code, because ping also
            // exits non-zero when nobody answers. ping_failure_line is for runs that did not
            // finish, and gets the runner's error.
            report(outcome.finished()
                       ? ping_outcome_line(ip, outcome.result.exit_code, outcome.result.out)
                       : ping_failure_line(ip, outcome.error));
        });
}

void QuickActions::quick_rdp(const QString& target) {
    run_launch_step(context, [&] { return quick_rdp_plan(target, windows()); });
}

void QuickActions::quick_nmap_ports(const QString& target) {
    run_launch_step(context,
                    [&] { return quick_nmap_ports_plan(target, tool_path(u"nmap"_s), windows()); });
}

void QuickActions::quick_web(const QString& target) {
    run_launch_step(context, [&] { return quick_web_plan(target); });
}

// ---- Without a target ----

void QuickActions::quick_nmap_sweep() {
    // One copy of the form, so the address and the prefix describe the same subnet.
    const LabFormValues form = lab.settings().form;
    run_launch_step(context, [&] {
        return quick_nmap_sweep_plan(tool_path(u"nmap"_s), form.host_ip, form.prefix, windows());
    });
}

void QuickActions::quick_tftpd64() {
    run_launch_step(context, [] { return quick_tftpd64_plan(); });
}

void QuickActions::quick_tcpview() {
    run_launch_step(context, [] { return quick_tcpview_plan(); });
}

// An accepted request calls `build` once: immediately and without a device when no lookup is
// possible, otherwise from the lookup's callback.
void QuickActions::start_capture(const CaptureStart& build) {
    if (lookup_running) {
        return; // the capture asked for a moment ago starts when its lookup ends
    }
    const std::optional<QString> wireshark = tool_path(u"wireshark"_s);
    const QString alias = lab.selected_adapter_alias();
    const std::optional<QString> tshark =
        wireshark ? tshark_for_capture_lookup(*wireshark, alias, windows()) : std::nullopt;
    // No Wireshark path, no tshark candidate for it, or a candidate that is not an existing file:
    // in all three cases the capture starts without a device instead of failing on the lookup.
    if (!tshark || !QFileInfo(*tshark).isFile()) {
        run_launch_step(context, [&] { return build(wireshark, std::nullopt, alias); });
        return;
    }
    // Raised only after the early returns, since the callback below is what lowers it. Raised any
    // earlier, a capture without a lookup would leave it set and block later ones.
    lookup_running = true;
    // tshark writes its device list as UTF-8, whatever the console's code page.
    const RunRequest lookup({*tshark, u"-D"_s}, CAPTURE_LOOKUP_TIMEOUT_S, QString(),
                            OutputDecoding::Utf8OrConsole);
    // `build`, `wireshark` and `alias` are copied because the callback outlives this call. The
    // capture therefore uses the adapter selected at the press, even if the selection changes
    // during the lookup.
    context.async.run(lookup, this, [this, build, wireshark, alias](const RunOutcome& outcome) {
        // Lowered before the outcome is looked at, so neither a failed lookup nor an error while
        // launching can keep later captures out.
        lookup_running = false;
        // A failed or timed-out list only means no device.
        const std::optional<QString> device =
            outcome.finished() && outcome.result.exit_code == 0
                ? capture_device_for_alias(outcome.result.out, alias)
                : std::nullopt;
        if (!device) {
            context.log(u"Wireshark: a(z) %1 adapter nincs a tshark eszközlistájában, a rögzítés "
                        u"felület megadása nélkül indul"_s.arg(alias));
        }
        run_launch_step(context, [&] { return build(wireshark, device, alias); });
    });
}

void QuickActions::quick_wireshark() {
    start_capture([](const std::optional<QString>& wireshark, const std::optional<QString>& device,
                     const QString& alias) -> LaunchStep {
        return quick_wireshark_plan(wireshark, device, alias);
    });
}

void QuickActions::quick_wireshark_target_filter() {
    quick_wireshark_filter_on(effective_target());
}

void QuickActions::quick_wireshark_filter_on(const QString& target) {
    // A target of spaces alone counts as empty and gives the unfiltered capture, so the button
    // still works before any target is known.
    if (target.trimmed().isEmpty()) {
        quick_wireshark();
        return;
    }
    try {
        // Refused before the device lookup, not after it.
        checked_target_ip(target);
    } catch (const std::exception& error) {
        context.env.prompts->warning(error_text(error));
        return;
    }
    // The ports are read at the press and copied into the lambda with the target. A preset
    // switched during the lookup, which may take up to 8 seconds, does not alter this capture's
    // filter.
    const QList<int> ports = current_profile().capture_ports;
    start_capture([target, ports](const std::optional<QString>& wireshark,
                                  const std::optional<QString>& device,
                                  const QString& alias) -> LaunchStep {
        return quick_wireshark_target_filter_plan(wireshark, device, alias, target, ports);
    });
}

void QuickActions::wizard_quick_ssh() {
    const QString target = effective_target();
    run_launch_step(context, [&] { return wizard_quick_ssh_plan(target); });
}

// ---- Workflow ----

void QuickActions::run_workflow_action(const std::optional<WorkflowAction>& action,
                                       const QString& source) {
    if (!action) {
        return;
    }
    const QString target = effective_target();
    // Dereferencing `action` relies on the check above. The plan gets the lookup function instead
    // of a path, so it can ask for a tool by id.
    run_launch_step(context, [&] {
        return workflow_action_plan(*action, source, target, windows(),
                                    [this](const QString& id) { return tool_path(id); });
    });
}

void QuickActions::workflow_run_main_action() {
    run_workflow_action(current_profile().main_action);
}

void QuickActions::workflow_run_aux_action() {
    run_workflow_action(current_profile().aux_action);
}

void QuickActions::workflow_quick_sftp() {
    const QString target = effective_target();
    run_launch_step(context, [&] { return workflow_quick_sftp_plan(target); });
}

void QuickActions::workflow_quick_nmap_ports() {
    const QString target = effective_target();
    // Unlike quick_nmap_ports, this scan takes its port list from the current preset.
    const QString ports = current_profile().scan_ports;
    run_launch_step(context, [&] {
        return workflow_quick_nmap_ports_plan(target, ports, tool_path(u"nmap"_s), windows());
    });
}

void QuickActions::update_workflow_action_buttons() {
    // Stored before the signal goes out, so a slot that reads workflow_buttons() sees the same
    // values as its argument.
    buttons = workflow_action_buttons(current_profile());
    Q_EMIT workflow_buttons_changed(buttons);
}

// ---- Profile start ----

// The host address first, then the lab, each step going on when the lab controller reports its
// end. Pressed while a lab action runs (an adapter query), it waits for that action instead of
// being refused beside it.
void QuickActions::workflow_start_profile() {
    if (profile_starting) {
        return;
    }
    // Raised before the wait for an idle lab, so a second press during that wait is dropped too
    // and cannot queue another start.
    profile_starting = true;
    lab.when_idle([this] {
        // `ok` tells how the sequence went, and the status tells whether a lab is up at that
        // moment. Both must hold for the start to be reported as running.
        apply_host_ip_then_start_lab(context, lab, [this](bool ok) {
            finish_profile_start(ok && lab.state().status.lab_running);
        });
    });
}

void QuickActions::finish_profile_start(bool lab_running) {
    // Makes the end count once per start: a further call logs and emits nothing.
    if (!profile_starting) {
        return;
    }
    // Cleared before the signal, so a slot connected to profile_start_finished may begin another
    // start at once.
    profile_starting = false;
    if (lab_running) {
        context.log(u"Workflow: profil indítás végrehajtva"_s);
    }
    Q_EMIT profile_start_finished(lab_running);
}

} // namespace korvane
