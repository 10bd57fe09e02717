#pragma once

#include "base/json.h"

#include <QString>
#include <array>

namespace korvane {

// One step of the tool install wizard.
struct WizardStep {
    QString key;
    QString label;
};

// opened_download, opened_folder, copied_files, checked_tool, launch_tested, in order.
const std::array<WizardStep, 5>& wizard_steps();

// tool_install_wizard_state.json: tool id → {step key: done, "{step key}_at": time}. A copy of
// the tool's record; empty when missing or for the empty tool id.
Json wizard_state_for(const Json& state, const QString& tool_id);

// Sets the step to `done` and "{step}_at" to now (empty when not done), also when it was done
// already. False for an empty tool id: nothing to save.
bool wizard_mark_step(Json& state, const QString& tool_id, const QString& step_key,
                      const QString& now, bool done = true);

} // namespace korvane
