#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace korvane {

// Strict dotted IPv4: four decimal parts 0–255, no leading zeros, nothing else.
std::optional<quint32> parse_ipv4(const QString& text);
bool is_valid_ipv4(const QString& text);
QString format_ipv4(quint32 address);

} // namespace korvane
