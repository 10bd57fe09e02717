#pragma once

#include <QString>

namespace korvane {

// Texts that name what the system in use runs. On Windows they are the texts the program has
// always shown; elsewhere they say what happens there instead of naming Windows programs.

// The start-up warning off Windows: the lab runs there, these parts only under Windows.
extern const QString OFF_WINDOWS_START_UP_NOTE;

// The OpenVPN client panel's introduction.
QString ovpn_client_intro(bool windows);

// What the diagnostic ZIP holds, under its export button.
QString diagnostic_zip_contents_note(bool windows);

} // namespace korvane
