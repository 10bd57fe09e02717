#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace korvane {

// "Érvénytelen cél IP: {text}".
QString invalid_target_message(const QString& text);

// The one check every target-based start passes: a strict dotted IPv4 address (surrounding
// blanks allowed) comes back in its normal form; anything else, including a text that a tool
// would read as an option ("-oN…"), throws Error with invalid_target_message.
QString checked_target_ip(const QString& text);

// "{scheme}://{ip}[:{port}]/" for an address that passed checked_target_ip, assembled by QUrl
// rather than pasted together. No port leaves the scheme's own; a port outside 1–65535 throws
// Error.
QUrl target_url(const QString& scheme, const QString& ip, std::optional<int> port = std::nullopt);

} // namespace korvane
