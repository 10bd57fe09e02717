#pragma once

#include <QString>

namespace korvane::testing {

// A real program of this Linux machine (openssl, openvpn, unzip, ip) for the tests that use it.
// Empty under Windows builds (Wine runs Windows programs only) and when it is not installed;
// `skip_reason` then says why, for QSKIP.
QString host_tool(const QString& name);
QString host_tool_skip_reason(const QString& name);

} // namespace korvane::testing
