/*
 * Carries the history of seen leases from one read to the next and picks the newest one still
 * listed. The caller passes each result back as `before`; the function itself keeps nothing.
 */
#include "model/newest_lease.h"

#include "model/mac_address.h"

#include <QHash>

namespace korvane {

namespace {

QString lease_key(const LeaseSighting& lease) {
    return lease.ip.trimmed() + u'|' + tidy_mac(lease.mac);
}

} // namespace

NewestLease follow_newest_lease(const NewestLease& before, bool lab_running,
                                const std::vector<LeaseSighting>& rows) {
    if (!lab_running) {
        return {};
    }
    NewestLease after{before.seen, before.seen_keys, std::nullopt};
    QHash<QString, size_t> listed;
    listed.reserve(qsizetype(rows.size()));
    for (size_t index = 0; index < rows.size(); ++index) {
        const QString key = lease_key(rows[index]);
        // Of rows with the same key the first is the one shown.
        if (!listed.contains(key)) {
            listed.insert(key, index);
        }
        if (!after.seen_keys.contains(key)) {
            after.seen_keys.insert(key);
            after.seen.append(key);
        }
    }
    // Walks back from the latest arrival: with A, B, C seen and only A and B listed, B is the
    // newest. If no seen lease is listed, `lease` stays empty while the history is kept.
    for (auto seen = after.seen.crbegin(); seen != after.seen.crend(); ++seen) {
        if (const auto row = listed.constFind(*seen); row != listed.cend()) {
            after.lease = rows[*row];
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
