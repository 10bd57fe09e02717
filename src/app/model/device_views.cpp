#include "model/device_views.h"

#include "model/mac_address.h"

#include <QDateTime>

namespace korvane {

HintText lease_hint_at_build() {
    return {QStringLiteral("Nincs kiosztás még. Indítsd el a labot, majd csatlakoztasd a teszt "
                           "eszközt DHCP kliensként."),
            HintTone::Empty};
}

HintText lease_hint(int lease_count, bool dhcp_server_running) {
    if (lease_count > 0) {
        return {QStringLiteral("Kiosztások száma: %1 db. Válassz ki egy sort a gyors "
                               "műveletekhez.")
                    .arg(lease_count),
                HintTone::Found};
    }
    if (dhcp_server_running) {
        return {QStringLiteral("Nincs kiosztás még. A DHCP backend fut – csatlakoztasd a kliens "
                               "eszközt a lab portra."),
                HintTone::Empty};
    }
    return {QStringLiteral("Nincs kiosztás még. Indítsd el a labot (DHCP backenddel), majd "
                           "csatlakoztasd a teszt eszközt."),
            HintTone::Empty};
}

HintText discovery_hint_at_build() {
    return {QStringLiteral("Még nincs felderített eszköz. Tipp: ha a kliens statikus IP-s, indíts "
                           "Ping sweep + ARP műveletet."),
            HintTone::Empty};
}

HintText discovery_hint(int row_count) {
    if (row_count > 0) {
        return {QStringLiteral("Felderített eszközök: %1 db (aktuális lab tartomány szűrés).")
                    .arg(row_count),
                HintTone::Found};
    }
    return {QStringLiteral("Nincs találat az ARP táblában az aktuális lab hálózatra. Tipp: Ping "
                           "sweep + ARP, vagy ellenőrizd a Host IP/pool tartományt."),
            HintTone::Empty};
}

QString ping_sweep_busy_text(int ended, int total) {
    return QStringLiteral("Ping sweep folyamatban: %1/%2 cím…").arg(ended).arg(total);
}

QString port_scan_busy_text(const QString& target) {
    return QStringLiteral("Mini portscan folyamatban: %1…").arg(target);
}

QString lease_expiry_text(const QString& lease_end, bool unix_seconds) {
    bool number = false;
    const qint64 seconds = lease_end.trimmed().toLongLong(&number);
    if (!unix_seconds || !number || seconds < 0) {
        return lease_end;
    }
    if (seconds == 0) {
        return QStringLiteral("korlátlan");
    }
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<qsizetype> row_to_reselect(const std::vector<RowIdentity>& rows,
                                         const RowIdentity& selected) {
    const QString ip = selected.ip.trimmed();
    const QString mac = tidy_mac(selected.mac);
    if (ip.isEmpty() && mac.isEmpty()) {
        return std::nullopt;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].ip.trimmed() == ip && tidy_mac(rows[i].mac) == mac) {
            return static_cast<qsizetype>(i);
        }
    }
    return std::nullopt;
}

} // namespace korvane
