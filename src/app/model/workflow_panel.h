#pragma once

#include "base/json.h"
#include "model/launch_plan.h"
#include "model/preset_hints.h"
#include "model/presets.h"
#include "model/tool_catalog.h"
#include "model/workflow_profiles.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvane {

// ---- Report templates ----

// The report template combo's texts, in combo order: general, router recovery, ESP32.
extern const QStringList REPORT_TEMPLATE_TEXTS;

// "router_recovery" when the lower-cased text holds both "router" and "recovery", else
// "esp32_net_test" when it holds "esp32", else "general".
QString template_id_from_text(const QString& text);

// ---- Mini tabs ----

// One mini workflow tab: its title, the preset it works for, the report template it starts with
// and the key its widgets' object names end with.
struct MiniWorkflowTab {
    QString title;
    QString preset;
    QString template_text;
    QString key;
};

// ESP32, Proxmox, camera and OpenVPN, in tab order.
const QList<MiniWorkflowTab>& mini_workflow_tabs();

// "Fő művelet" / "Extra művelet" when the preset has no such action.
QString mini_main_action_text(const WorkflowProfile& profile);
QString mini_aux_action_text(const WorkflowProfile& profile);

// ---- Status text ----

// Everything the workflow status text shows, read beforehand.
struct WorkflowPanelInput {
    QString preset;
    QString adapter_alias;
    QString link_label;
    QString host_ip;
    int prefix = 24;
    bool lab_running = false;
    int lease_count = 0;
    int discovery_count = 0;
    QString session_target;
    PresetTarget preset_target;
    QString effective_target;
    WorkflowProfile profile;
    // A device on the lab that fits another preset (its maker), shown beside the state.
    std::optional<PresetHint> preset_hint;
};

// The preset's line 5 of the recommendation, by the first matching part of its name.
std::optional<QString> workflow_step5_line(const QString& preset);

QString workflow_panel_text(const WorkflowPanelInput& input);

// ---- Next step ----

struct NextStepInput {
    QStringList required_tools;         // required_tools_for_preset
    ToolPathLookup resolve;             // the tool manager's get
    std::vector<ToolDef> catalog_tools; // for the display names
    bool lab_running = false;
    QString session_target;
    QString preset_target; // the preset's saved address
    QString selected_lease;
    QString main_action_label;
};

// The first missing tool, else the profile start when no lab runs, else the target choice when
// neither the session target, the saved preset target nor a selected lease gives one (the pool
// start does not count here), else the preset's main action against that target.
QString next_step_message(const NextStepInput& input);

// The information box after the message went to the clipboard.
QString next_step_box_text(const QString& message);

// ---- One-click start and the wizards ----

inline const QString ESP32_PRESET = QStringLiteral("ESP32 (Serial/Net)");
inline const QString ROUTER_RECOVERY_PRESET = QStringLiteral("Router recovery (DHCP/TFTP)");

// The one-click start's closing line: whether a lab runs after it.
QString one_click_outcome_line(bool lab_running);

} // namespace korvane
