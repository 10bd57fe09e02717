#include "model/mini_portscan.h"

#include <QStringList>

namespace korvane {

const QList<quint16>& mini_portscan_ports() {
    static const QList<quint16> ports{22, 23, 53, 80, 443, 445, 3389, 554, 1883, 8080, 8443};
    return ports;
}

QString mini_portscan_target(const QString& discovery_ip, const QString& lease_ip) {
    return discovery_ip.isEmpty() ? lease_ip : discovery_ip;
}

QString mini_portscan_start_line(const QString& target) {
    return QStringLiteral("Mini portscan indul: %1 (gyors ellenőrzés)").arg(target);
}

QString mini_portscan_message(const QString& target, const QList<quint16>& open_ports) {
    if (open_ports.isEmpty()) {
        return QStringLiteral("Nem találtam nyitott portot a gyors listából ezen a címen: %1")
            .arg(target);
    }
    QStringList ports;
    for (const quint16 port : open_ports) {
        ports << QString::number(port);
    }
    return QStringLiteral("Nyitott portok (%1): %2").arg(target, ports.join(QStringLiteral(", ")));
}

} // namespace korvane
