#include "model/newest_lease.h"

namespace korvane {

NewestLease follow_newest_lease(const NewestLease& before, bool lab_running,
                                const std::vector<LeaseSighting>& rows) {
    if (!lab_running) {
        return {};
    }
    NewestLease after{before.seen, std::nullopt};
    for (const LeaseSighting& row : rows) {
        if (!row_to_reselect(after.seen, {row.ip, row.mac})) {
            after.seen.push_back({row.ip, row.mac});
        }
    }
    const std::vector<RowIdentity> listed = row_identities(rows);
    for (auto seen = after.seen.crbegin(); seen != after.seen.crend(); ++seen) {
        if (const std::optional<qsizetype> row = row_to_reselect(listed, *seen)) {
            after.lease = rows[size_t(*row)];
            break;
        }
    }
    return after;
}

QString lease_count_text(int count) {
    return QStringLiteral("Kiosztások: %1 db").arg(count);
}

QString newest_lease_text(const std::optional<LeaseSighting>& lease) {
    if (!lease) {
        return NO_LEASE_YET;
    }
    const QString host = lease->hostname.trimmed().isEmpty() ? QStringLiteral("(nincs hostnév)")
                                                             : lease->hostname.trimmed();
    return QStringLiteral("Legújabb: %1 · %2 · %3").arg(host, lease->ip.trimmed(), lease->mac);
}

} // namespace korvane
