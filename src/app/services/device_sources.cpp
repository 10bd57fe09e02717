#include "services/device_sources.h"

namespace korvane {

std::vector<DeviceRow> unified_device_rows(const QList<LeaseRow>& leases,
                                           const std::vector<DiscoveryRow>& discovery,
                                           const std::vector<DhcpReservation>& reservations) {
    std::vector<DeviceRow> rows;
    rows.reserve(static_cast<size_t>(leases.size()) + discovery.size() + reservations.size());
    for (const LeaseRow& lease : leases) {
        rows.push_back(
            lease_device_row(lease.hostname, lease.ip, lease.mac,
                             lease_expiry_text(lease.lease_end, lease.lease_end_is_unix_time)));
    }
    for (const DiscoveryRow& row : discovery) {
        rows.push_back(discovery_device_row(row));
    }
    for (const DhcpReservation& reservation : reservations) {
        rows.push_back(reservation_device_row(reservation));
    }
    return merge_device_rows(rows);
}

} // namespace korvane
