#pragma once

#include <QString>

namespace korvane {

inline const QString MAC_FORMAT_ERROR =
    QStringLiteral("MAC cím formátum hiba (példa: AA-BB-CC-DD-EE-FF)");
inline const QString MAC_HEX_ERROR =
    QStringLiteral("MAC cím formátum hiba (hex párok szükségesek)");

// AA-BB-CC-DD-EE-FF from aa:bb:…, AABBCCDDEEFF or aa-bb-…; empty text for empty input. Throws
// Error with one of the two format messages.
QString normalize_mac(const QString& text);

} // namespace korvane
