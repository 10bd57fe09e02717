#pragma once

#include "model/diagnostic_payload.h"

namespace korvane::testing {

// A window read-out with every part of a diagnostic report filled, fixed paths and stamps.
DiagnosticInput full_diagnostic_input();
// The tool catalog behind it: PuTTY found, Wireshark missing, and two entries that are skipped.
std::vector<ToolDef> sample_tool_catalog();
ToolLocator sample_tool_locator();

} // namespace korvane::testing
