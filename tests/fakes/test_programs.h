#pragma once

#include <QString>

namespace korvane::testing {

// Full path of a helper program from tests/helpers. The build puts the helpers beside the test
// executables, for the target system (so under Wine they are Windows programs as well).
QString helper_program(const QString& name);

// Full path of the built korvane executable.
QString korvane_program();

} // namespace korvane::testing
