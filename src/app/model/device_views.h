#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace korvane {

// Hint labels above the device page's tables: light green when rows exist, grey otherwise.
enum class HintTone { Found, Empty };

struct HintText {
    QString text;
    HintTone tone = HintTone::Empty;

    bool operator==(const HintText&) const = default;
};

// The lease hint before the first refresh.
HintText lease_hint_at_build();
// The lease hint after a refresh: the count, or why there is none yet.
HintText lease_hint(int lease_count, bool dhcp_server_running);
HintText discovery_hint_at_build();
HintText discovery_hint(int row_count);

// The busy line of the discovery panel while a sweep, an `arp -a` or a port scan runs.
QString ping_sweep_busy_text(int ended, int total);
inline const QString ARP_BUSY_TEXT = QStringLiteral("ARP tábla lekérdezése folyamatban…");
QString port_scan_busy_text(const QString& target);

inline const QString LEASES_PLACEHOLDER = QStringLiteral("— Nincs kiosztás még —");
inline const QString DEVICES_PLACEHOLDER =
    QStringLiteral("— Még nincs megjeleníthető eszköz adat —");
inline const QString DISCOVERY_PLACEHOLDER = QStringLiteral("— Nincs felderített eszköz —");
inline const QString RESERVATIONS_PLACEHOLDER = QStringLiteral("— Nincs mentett foglalás —");

// Lease auto-refresh: the spin box range and default, in seconds.
inline constexpr int AUTO_REFRESH_MIN_S = 2;
inline constexpr int AUTO_REFRESH_MAX_S = 30;
inline constexpr int AUTO_REFRESH_DEFAULT_S = 3;

// A table row as the selection readers see it: the address and MAC cells.
struct RowIdentity {
    QString ip;
    QString mac;
};

// A lease's expiry as a person reads it: Unix seconds as local "yyyy-MM-dd HH:mm:ss" and 0 as
// "korlátlan"; any other text (the Windows server's) as it is.
QString lease_expiry_text(const QString& lease_end, bool unix_seconds);

// The address and MAC of every row (lease, discovery or device rows).
template <class Rows> std::vector<RowIdentity> row_identities(const Rows& rows) {
    std::vector<RowIdentity> identities;
    for (const auto& row : rows) {
        identities.push_back({row.ip, row.mac});
    }
    return identities;
}

// The row to make current again after a rebuild: the first with the same address (trimmed) and
// MAC (tidy form) as the row selected before. Absent when nothing was selected or it is gone.
std::optional<qsizetype> row_to_reselect(const std::vector<RowIdentity>& rows,
                                         const RowIdentity& selected);

} // namespace korvane
