#pragma once

#include "base/json.h"
#include "model/launch_plan.h"
#include "model/tool_catalog.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace korvane {

// The tools a preset needs: the ids of the pack named exactly "Alap" in pack order, then the
// tools of the preset's main and auxiliary workflow actions; each id once, at its first place.
QStringList required_tools_for_preset(const Json& packs_data, const QString& preset_name);

// Everything the missing-tools panel reads.
struct MissingToolsInput {
    QString pack_combo_text;
    QString preset_name; // the Lab page's preset ("Egyéni" when there is no preset combo)
    Json packs_data;
    std::vector<ToolDef> catalog_tools;
    ToolPathLookup resolve;                             // the tool manager's get
    std::function<QString(const QString&)> tool_folder; // its default_tool_dir
};

// "Hiányzó toolok – gyors lista": the missing tools of the chosen pack (unless "Minden") and of
// the preset, each as "• {name}  [{tool id}]  -> {tool folder}".
QString missing_tools_panel_text(const MissingToolsInput& input);

} // namespace korvane
