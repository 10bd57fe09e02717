#include "model/missing_tools.h"

#include "model/tool_packs.h"
#include "model/workflow_profiles.h"

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

// The tool an action needs by its kind; empty for the kinds that need none (RDP, browser).
QString action_tool(const WorkflowAction& action) {
    const QString kind = action.kind.trimmed().toLower();
    if (kind == u"ssh"_s) {
        return u"putty"_s;
    }
    if (kind == u"sftp"_s) {
        return u"winscp"_s;
    }
    if (kind == u"rtsp"_s) {
        return u"vlc"_s;
    }
    if (kind == u"vnc"_s) {
        return u"vncviewer"_s;
    }
    if (kind == u"tool"_s || kind == u"tool_console"_s) {
        return action.tool_id.trimmed();
    }
    return {};
}

QString missing_tool_line(const MissingToolsInput& input, const QString& tool_id) {
    const std::optional<ToolDef> entry = find_tool(input.catalog_tools, tool_id);
    const QString name = entry ? tool_display_name(*entry) : tool_id;
    return u"• %1  [%2]  -> %3"_s.arg(name, tool_id, input.tool_folder(tool_id));
}

// One line per missing id, or `all_present` when none is missing.
QStringList missing_lines(const MissingToolsInput& input, const QStringList& ids,
                          const QString& all_present) {
    QStringList lines;
    for (const QString& id : ids) {
        if (!input.resolve(id)) {
            lines << missing_tool_line(input, id);
        }
    }
    if (lines.isEmpty()) {
        lines << all_present;
    }
    return lines;
}

} // namespace

QStringList required_tools_for_preset(const Json& packs_data, const QString& preset_name) {
    QStringList ids;
    if (const std::optional<Json> base = tool_pack_by_name(packs_data, BASE_PACK_NAME)) {
        ids = tool_pack_tool_ids(*base);
    }
    const WorkflowProfile profile = preset_workflow_profile(preset_name);
    for (const std::optional<WorkflowAction>& action : {profile.main_action, profile.aux_action}) {
        if (action) {
            const QString tool = action_tool(*action);
            if (!tool.isEmpty()) {
                ids << tool;
            }
        }
    }
    ids.removeDuplicates();
    return ids;
}

QString missing_tools_panel_text(const MissingToolsInput& input) {
    QStringList lines{u"Hiányzó toolok – gyors lista"_s, QString()};
    const QString pack_name = input.pack_combo_text.trimmed();
    if (!pack_name.isEmpty() && pack_name != ALL_ITEMS) {
        const std::optional<Json> pack = tool_pack_by_name(input.packs_data, pack_name);
        lines << u"Tool Pack: "_s + pack_name
              << missing_lines(input, pack ? tool_pack_tool_ids(*pack) : QStringList(),
                               u"✓ Minden tool elérhető ebben a packban"_s)
              << QString();
    }
    lines << u"Preset: "_s + input.preset_name
          << missing_lines(input, required_tools_for_preset(input.packs_data, input.preset_name),
                           u"✓ A presethez javasolt toolok elérhetők"_s)
          << QString()
          << u"Tipp: Eszközkönyvtár → Tool ellenőrzés = auto-detektálás + státusz frissítés."_s;
    return lines.join(QLatin1Char('\n'));
}

} // namespace korvane
