#pragma once

#include "base/json.h"
#include "model/tool_catalog.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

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

// How many of the five steps the record marks done.
int wizard_done_count(const Json& record);
// "{name} • Készültség: {done}/5 ({percent}%)", the percent rounded down.
QString wizard_progress_text(const QString& name, const Json& record);
// The advice for the first step not done, or the "Kész ✅" text when all are done.
QString wizard_next_step_text(const Json& record);

// What the note box shows about one tool.
struct WizardNoteInput {
    QString name;
    QString tool_id;
    std::optional<QString> exe_name; // absent when the catalog entry has no exe_name key
    QString tool_folder;
    std::optional<QString> resolved;
};
QString wizard_note_text(const WizardNoteInput& input, const Json& record);

// The entry's trimmed name, or the tool id when the entry has no text "name".
QString wizard_tool_name(const ToolDef& def, const QString& tool_id);

inline const QString WIZARD_NO_TOOL_PROGRESS =
    QStringLiteral("Válassz eszközt a bal oldali listából.");
inline const QString WIZARD_NO_TOOL_NOTE =
    QStringLiteral("A varázsló a kiválasztott tool telepítésén vezet végig.");
// "Telepítő varázsló lépések resetelve: {name}".
QString wizard_reset_log_line(const QString& name);

// One catalog tool for the install overview.
struct OverviewTool {
    QString display_name;
    QString level; // the entry's trimmed level
    QString tool_folder;
    std::optional<QString> resolved;
};
// The "Telepítő segéd – összkép" text.
QString install_overview_text(const std::vector<OverviewTool>& tools);

} // namespace korvane
