#pragma once

#include "model/tool_library.h"
#include "model/tool_matrix.h"
#include "model/tool_meta.h"
#include "services/tool_manager.h"
#include "services/tool_status_cache.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvane {

// The synchronous halves of the tool views, for a worker thread (AsyncRunner::call). Each reads
// the tool manager and the documents it is given and changes neither; hand it copies, and apply
// what it found on the GUI thread.

// What the version display shows, and the file version it read and keeps as the auto version
// (to be stored with store_found_versions).
struct ToolVersionDisplay {
    QString text;
    std::optional<FoundVersion> found;
};
// The manual version, else the auto version, else the file version of the resolved file when it
// is neither empty nor "0.0.0.0".
ToolVersionDisplay tool_version_display(const ToolManager& tools, ToolStatusCache& cache,
                                        const Json& tool_meta, const QString& tool_id,
                                        const std::optional<QString>& resolved);

// Every catalog tool with an id, in catalog order, validated and with its version display.
struct ToolStatusScan {
    std::vector<ToolStatusRow> rows;
    std::vector<FoundVersion> found_versions;
};
ToolStatusScan scan_tool_status(const ToolManager& tools, ToolStatusCache& cache,
                                const std::vector<ToolDef>& catalog_tools, const Json& tool_meta);

// The tool check on a copy of the tool manager: creates the folder tree, auto-detects each
// missing tool that has an executable name (the copy takes the path in memory only) and
// validates every path. The caller saves the auto-detected paths (`set`, where
// stores_auto_detected allows), marks copied_files and
// checked_tool for every item with a path, and counts with tool_check_counts.
std::vector<ToolCheckItem> run_tool_check(ToolManager tools, ToolStatusCache& cache,
                                          const std::vector<ToolDef>& catalog_tools);

} // namespace korvane
