#include "model/tool_catalog.h"

namespace korvane {

QString tool_text(const ToolDef& def, const char* key) {
    return json_text(def, key).trimmed();
}

QString tool_display_name(const ToolDef& def) {
    if (!def.is_object()) {
        return QStringLiteral("Ismeretlen eszköz");
    }
    for (const char* key : {"name", "label", "id"}) {
        const QString text = tool_text(def, key);
        if (!text.isEmpty()) {
            return text;
        }
    }
    return QStringLiteral("Eszköz");
}

ToolDef find_tool(const Json& tools, const QString& tool_id) {
    const QString wanted = tool_id.trimmed();
    if (tools.is_array()) {
        for (const Json& entry : tools) {
            if (entry.is_object() && tool_text(entry, "id") == wanted) {
                return entry;
            }
        }
    }
    return Json::object();
}

} // namespace korvane
