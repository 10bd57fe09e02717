#pragma once

#include <QString>

namespace korvane {

// The dark theme (korvane.qss, compiled into the program), the application's style sheet.
extern const QString APP_STYLESHEET;

} // namespace korvane
