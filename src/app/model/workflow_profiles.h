#pragma once

#include "model/launch_plan.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvane {

// One main or auxiliary action of a preset's workflow.
struct WorkflowAction {
    QString kind;  // compared trimmed and in lower case
    QString label; // button and log text
    std::optional<int> port{};
    QString tool_id{};
    QStringList args{}; // passed on to the tool kinds

    bool operator==(const WorkflowAction&) const = default;
};

// The ports, actions and notes that fit one kind of device; a fresh copy per request.
struct WorkflowProfile {
    QString scan_ports; // Nmap "-p" syntax
    QList<int> capture_ports;
    std::optional<WorkflowAction> main_action;
    std::optional<WorkflowAction> aux_action;
    QStringList notes;
};

// The profile of a preset name (trimmed, compared in lower case): the first rule whose texts
// occur in the name, else the default profile (also for an empty name).
WorkflowProfile preset_workflow_profile(const QString& preset_name);

// True exactly for the kinds that act on the target address.
bool workflow_action_needs_target(const QString& kind);

inline const QString WORKFLOW_NO_TARGET =
    QStringLiteral("Nincs cél IP. Adj meg Session cél IP-t vagy válassz ki kiosztást/felderítést.");

// What one workflow action starts against the effective target (empty when there is none),
// logged under `source` ("Workflow", "Mini/{preset}"). A kind that needs a target and has none
// gives the information box; faults throw Error.
LaunchStep workflow_action_plan(const WorkflowAction& action, const QString& source,
                                const QString& target, bool windows,
                                const ToolPathLookup& tool_path);

// "WinSCP cél IP" and "Nmap portscan cél IP" of the workflow panel.
LaunchStep workflow_quick_sftp_plan(const QString& target);
// The profile's scan ports ("1-1000" when empty) against the target.
LaunchStep workflow_quick_nmap_ports_plan(const QString& target, const QString& scan_ports,
                                          const std::optional<QString>& nmap_path, bool windows);

// The text and state of one workflow action button.
struct ActionButtonState {
    QString text;
    bool enabled = false;

    bool operator==(const ActionButtonState&) const = default;
};

struct WorkflowActionButtons {
    ActionButtonState main;
    ActionButtonState aux;
};

// An action gives its label ("Preset fő művelet" / "Preset extra művelet" when empty) and an
// enabled button; no action gives that default text on a disabled one.
WorkflowActionButtons workflow_action_buttons(const WorkflowProfile& profile);

} // namespace korvane
