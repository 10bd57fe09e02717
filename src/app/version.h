#pragma once

#include <QString>

namespace korvane {

inline const QString APP_NAME = QStringLiteral("Korvane");
inline const QString APP_VERSION = QStringLiteral("v4.3.5");

} // namespace korvane
