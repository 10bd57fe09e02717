#pragma once

#include <QString>

namespace korvane {

// A tool id names the tool's folder under the tools root: a letter or digit, then letters,
// digits, ".", "_" or "-", and never "..", so that no id can reach outside its own folder.
bool is_valid_tool_id(const QString& tool_id);

} // namespace korvane
