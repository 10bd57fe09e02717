#pragma once

#include <QList>
#include <QString>

namespace korvane {

// The quick list, probed and reported in this order (not sorted).
const QList<quint16>& mini_portscan_ports();
inline constexpr int MINI_PORTSCAN_TIMEOUT_MS = 250;

// The scan target: the selected discovery address, else the selected lease address; empty when
// neither is selected.
QString mini_portscan_target(const QString& discovery_ip, const QString& lease_ip);

inline const QString MINI_PORTSCAN_NO_TARGET =
    QStringLiteral("Válassz ki egy sort a Felderítés vagy Kiosztások táblából.");
QString mini_portscan_start_line(const QString& target);
// "Nyitott portok ({target}): 22, 80" in probe order, or the no-open-port message.
QString mini_portscan_message(const QString& target, const QList<quint16>& open_ports);

} // namespace korvane
