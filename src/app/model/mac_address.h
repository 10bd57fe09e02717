#pragma once

#include <QString>
#include <vector>

namespace korvane {

inline const QString MAC_FORMAT_ERROR =
    QStringLiteral("MAC cím formátum hiba (példa: AA-BB-CC-DD-EE-FF)");
inline const QString MAC_HEX_ERROR =
    QStringLiteral("MAC cím formátum hiba (hex párok szükségesek)");

// AA-BB-CC-DD-EE-FF from aa:bb:…, AABBCCDDEEFF or aa-bb-…; empty text for empty input. Throws
// Error with one of the two format messages.
QString normalize_mac(const QString& text);

// Exactly six dash-separated pairs of upper-case hex digits (the normal form).
bool is_dashed_mac(const QString& text);

// The loose form tables show and compare: trimmed, upper case, every ":" turned into "-". It
// never fails and does not check the shape.
QString tidy_mac(const QString& text);

// One entry of the fixed vendor table, which comes before the IEEE registry: the first six hex
// digits of a MAC, upper case.
struct MacVendor {
    const char* oui;
    QString vendor;
};
const std::vector<MacVendor>& mac_vendor_table();

inline const QString VENDOR_LOCAL = QStringLiteral("Lokális (random/virtual)");
inline const QString VENDOR_UNKNOWN = QStringLiteral("Ismeretlen");

// The vendor of the table entry for the MAC's first three bytes; otherwise the IEEE registry's
// owner of its longest listed prefix (36, 28, then 24 bits); otherwise VENDOR_LOCAL when the
// locally administered bit of the first byte is set, else VENDOR_UNKNOWN. A MAC that does not
// normalise is looked up in the table in its tidy form. Empty for an empty MAC; never fails.
QString mac_vendor_name(const QString& mac);

} // namespace korvane
