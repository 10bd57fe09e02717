#pragma once

#include "base/json.h"

#include <QString>

namespace korvane {

// One catalog entry: a map read tolerantly (every key optional, strings trimmed before use).
using ToolDef = Json;

// The trimmed text of a catalog key; empty when absent or not a string.
QString tool_text(const ToolDef& def, const char* key);
// First non-empty of name, label, id, else "Eszköz"; "Ismeretlen eszköz" for a non-map.
QString tool_display_name(const ToolDef& def);
// The first entry of `tools` whose trimmed id equals the trimmed `tool_id`, or an empty map.
ToolDef find_tool(const Json& tools, const QString& tool_id);

// The result of `ToolManager::validate`.
struct ToolValidation {
    bool ok = false; // a file was resolved and passed the hard checks (state "ok" or "warn")
    QString state;   // "ok", "warn", "invalid" or "missing"
    QString configured;
    QString resolved;
    QString exe_name;
    // Only meaningful when ok: FileVersion, ProductName, FileDescription, CompanyName, or empty.
    Json version_info = Json::object();
    QString message;
};

} // namespace korvane
