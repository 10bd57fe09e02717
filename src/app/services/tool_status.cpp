#include "services/tool_status.h"

namespace korvane {

ToolVersionDisplay tool_version_display(const ToolManager& tools, ToolStatusCache& cache,
                                        const Json& tool_meta, const QString& tool_id,
                                        const std::optional<QString>& resolved) {
    const QString stored = stored_tool_version(tool_meta, tool_id);
    if (!stored.isEmpty() || !resolved) {
        return {stored, std::nullopt};
    }
    const QString file_version = cache.file_version(tools, *resolved);
    if (!version_display_keeps(file_version)) {
        return {};
    }
    return {file_version, FoundVersion{tool_id.trimmed(), file_version}};
}

ToolStatusScan scan_tool_status(const ToolManager& tools, ToolStatusCache& cache,
                                const std::vector<ToolDef>& catalog_tools, const Json& tool_meta) {
    ToolStatusScan scan;
    for (const ToolDef& def : catalog_tools) {
        const QString& id = def.id;
        if (id.isEmpty()) {
            continue;
        }
        const ToolValidation validation = cache.validate(tools, id, def);
        const std::optional<QString> resolved =
            validation.resolved.isEmpty() ? std::nullopt : std::optional(validation.resolved);
        ToolVersionDisplay version = tool_version_display(tools, cache, tool_meta, id, resolved);
        if (version.found) {
            scan.found_versions.push_back(*version.found);
        }
        scan.rows.push_back(tool_status_row(def, validation, tool_test_state(tool_meta, id),
                                            version.text, tools.default_tool_dir(id)));
    }
    return scan;
}

std::vector<ToolCheckItem> run_tool_check(ToolManager tools, ToolStatusCache& cache,
                                          const std::vector<ToolDef>& catalog_tools) {
    tools.ensure_tool_dirs();
    std::vector<ToolCheckItem> items;
    for (const ToolDef& def : catalog_tools) {
        ToolCheckItem item{def.id};
        if (item.tool_id.isEmpty()) {
            continue;
        }
        item.saved_before = tools.saved_path(item.tool_id);
        item.path = tools.get(item.tool_id);
        const QString exe = trimmed_or_empty(def.exe_name);
        if (!item.path && !exe.isEmpty()) {
            item.path = tools.autodetect(exe);
            item.auto_detected = item.path.has_value();
            if (item.auto_detected) {
                tools.paths[ss(item.tool_id)] = ss(*item.path);
            }
        }
        if (item.path) {
            item.validation_state = cache.validate(tools, item.tool_id, def).state;
        }
        items.push_back(item);
    }
    return items;
}

} // namespace korvane
