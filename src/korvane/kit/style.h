#pragma once

#include <QString>

namespace korvane {

// The dark theme (korvane.qss, compiled into the program), set on the application and again on
// the main window.
extern const QString APP_STYLESHEET;

} // namespace korvane
