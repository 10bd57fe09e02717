#pragma once

#include "model/device_views.h"
#include "model/devices.h"
#include "services/dhcp_backend.h"

#include <QList>
#include <vector>

namespace korvane {

// The unified device table from the three lists: leases, then discovery rows, then reservations,
// merged and sorted.
std::vector<DeviceRow> unified_device_rows(const QList<LeaseRow>& leases,
                                           const std::vector<DiscoveryRow>& discovery,
                                           const std::vector<DhcpReservation>& reservations);

} // namespace korvane
