#include "model/tool_catalog.h"

namespace korvane {

namespace {

std::optional<QString> text_member(const Json& entry, const char* key) {
    const Json* value = json_member(entry, key);
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    return qs(value->get<std::string>());
}

QString trimmed_member(const Json& entry, const char* key) {
    return trimmed_or_empty(text_member(entry, key));
}

// The trimmed text items of a list; blank items and other values are left out.
QStringList text_items(const Json& list) {
    QStringList items;
    for (const Json& item : list) {
        const QString text = item.is_string() ? qs(item.get<std::string>()).trimmed() : QString();
        if (!text.isEmpty()) {
            items << text;
        }
    }
    return items;
}

CatalogText catalog_text(const Json& entry, const char* key) {
    const Json* value = json_member(entry, key);
    if (value && value->is_array()) {
        return text_items(*value);
    }
    return trimmed_member(entry, key);
}

} // namespace

ToolDef tool_def_from_json(const Json& entry) {
    ToolDef def;
    def.is_map = entry.is_object();
    def.id = trimmed_member(entry, "id");
    if (const std::optional<QString> name = text_member(entry, "name")) {
        def.name = name->trimmed();
    }
    def.label = trimmed_member(entry, "label");
    def.category = text_member(entry, "category");
    def.level = text_member(entry, "level").value_or(def.level);
    def.exe_name = text_member(entry, "exe_name");
    def.homepage = text_member(entry, "homepage");
    def.download_page = trimmed_member(entry, "download_page");
    def.package_hint = trimmed_member(entry, "package_hint");
    def.install_hint = trimmed_member(entry, "install_hint");
    def.notes = catalog_text(entry, "notes");
    def.description = catalog_text(entry, "description");
    def.purpose = catalog_text(entry, "purpose");
    def.capabilities = catalog_text(entry, "capabilities");
    def.typical_use = catalog_text(entry, "typical_use");
    def.lab_workflow = catalog_text(entry, "lab_workflow");
    def.prerequisites = catalog_text(entry, "prerequisites");
    def.safety_notes = catalog_text(entry, "safety_notes");
    def.expect_keywords = text_items(json_array(entry, "expect_keywords"));
    return def;
}

std::vector<ToolDef> tool_defs_from_json(const Json& tools) {
    std::vector<ToolDef> defs;
    if (tools.is_array()) {
        for (const Json& entry : tools) {
            defs.push_back(tool_def_from_json(entry));
        }
    }
    return defs;
}

std::vector<ToolDef> catalog_tool_defs(const Json& catalog) {
    return tool_defs_from_json(json_array(catalog, "tools"));
}

QString trimmed_or_empty(const std::optional<QString>& text) {
    return text ? text->trimmed() : QString();
}

QString tool_display_name(const ToolDef& def) {
    if (!def.is_map) {
        return QStringLiteral("Ismeretlen eszköz");
    }
    for (const QString& text : {def.name.value_or(QString()), def.label, def.id}) {
        if (!text.isEmpty()) {
            return text;
        }
    }
    return QStringLiteral("Eszköz");
}

std::optional<ToolDef> find_tool(const std::vector<ToolDef>& tools, const QString& tool_id) {
    const QString wanted = tool_id.trimmed();
    for (const ToolDef& def : tools) {
        if (def.is_map && def.id == wanted) {
            return def;
        }
    }
    return std::nullopt;
}

} // namespace korvane
