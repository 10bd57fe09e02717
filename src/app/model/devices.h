#pragma once

#include "model/discovery.h"
#include "model/reservations.h"

#include <QString>
#include <vector>

namespace korvane {

inline const QString DEVICE_STATE_MARK = QStringLiteral("●");
inline const QString SOURCE_DHCP = QStringLiteral("DHCP");
inline const QString SOURCE_ARP = QStringLiteral("ARP");
inline const QString SOURCE_RESERVATION = QStringLiteral("Foglalás");

// How the state and source cells of a device row are coloured.
enum class DeviceTone { Lease, Reservation, Other };

// One row of the unified device table.
struct DeviceRow {
    QString source;
    QString hostname;
    QString ip;
    QString mac; // tidy: upper case, dashes
    QString vendor;
    QString note;

    DeviceTone tone() const;
    bool operator==(const DeviceRow&) const = default;
};

// "DHCP" 3, "ARP" 2, "Foglalás" 1, anything else 0.
int device_source_priority(const QString& source);

// The rows each source list gives, MACs tidied and vendors looked up.
DeviceRow lease_device_row(const QString& hostname, const QString& ip, const QString& mac,
                           const QString& lease_end);
DeviceRow discovery_device_row(const DiscoveryRow& row);
DeviceRow reservation_device_row(const DhcpReservation& reservation);

// Collapses rows of the same "{ip}|{mac}" (visited in the given order: leases, discovery,
// reservations): the higher or equal priority replaces the kept row, and whichever row stays
// inherits the other's note when it has none. Sorted by numeric address (no address: last), then
// source text, then MAC text.
std::vector<DeviceRow> merge_device_rows(const std::vector<DeviceRow>& rows_in_build_order);

} // namespace korvane
