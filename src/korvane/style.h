#pragma once

#include <QString>

namespace korvane {

// The dark theme, set on the application and again on the main window.
extern const QString APP_STYLESHEET;

} // namespace korvane
