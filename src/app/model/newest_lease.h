#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvane {

// A lease as the lab page names it.
struct LeaseSighting {
    QString hostname;
    QString ip;
    QString mac;

    bool operator==(const LeaseSighting&) const = default;
};

// The leases seen since the running lab started, in the order they first appeared, and the one
// of them that appeared last and is still listed. A lease is known by its address (trimmed) and
// MAC (tidy form) as one key; the set answers "seen?" at once, so a read of thousands of leases
// stays quick on the GUI thread.
struct NewestLease {
    QStringList seen;
    QSet<QString> seen_keys;
    std::optional<LeaseSighting> lease;
};

// The state after one read of the leases. A lease whose address and MAC were not seen since the
// lab started joins the end of `seen` (several new in one read in their listed order: a read
// carries no order of arrival). The newest is the last seen one that the read lists, as that
// row shows it now (a client may send its host name later); when it leaves the list the one that
// came before it is the newest again. Without a running lab nothing is seen, so the next lab
// starts over.
NewestLease follow_newest_lease(const NewestLease& before, bool lab_running,
                                const std::vector<LeaseSighting>& rows);

// The host name, address and MAC of every lease row.
template <class Rows> std::vector<LeaseSighting> lease_sightings(const Rows& rows) {
    std::vector<LeaseSighting> sightings;
    for (const auto& row : rows) {
        sightings.push_back({row.hostname, row.ip, row.mac});
    }
    return sightings;
}

// What the Lab page shows of the leases: how many the server lists, and the newest one.
inline const QString NO_LEASE_YET = QStringLiteral("Még nincs kiosztás");
QString lease_count_text(int count);
// "Legújabb: {host} · {ip} · {mac}", "Még nincs kiosztás" before the first.
QString newest_lease_text(const std::optional<LeaseSighting>& lease);

} // namespace korvane
