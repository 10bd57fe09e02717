#include "model/devices.h"

#include "model/ipv4.h"
#include "model/mac_address.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace korvane {

namespace {

DeviceRow device_row(const QString& source, const QString& hostname, const QString& ip,
                     const QString& mac, const QString& vendor, const QString& note) {
    const QString tidy = tidy_mac(mac);
    return DeviceRow{source, hostname, ip, tidy, vendor.isEmpty() ? mac_vendor_name(tidy) : vendor,
                     note};
}

quint32 sort_address(const QString& ip) {
    return parse_ipv4(ip).value_or(std::numeric_limits<quint32>::max());
}

} // namespace

DeviceTone DeviceRow::tone() const {
    if (source == SOURCE_DHCP) {
        return DeviceTone::Lease;
    }
    return source == SOURCE_RESERVATION ? DeviceTone::Reservation : DeviceTone::Other;
}

int device_source_priority(const QString& source) {
    if (source == SOURCE_DHCP) {
        return 3;
    }
    if (source == SOURCE_ARP) {
        return 2;
    }
    return source == SOURCE_RESERVATION ? 1 : 0;
}

DeviceRow lease_device_row(const QString& hostname, const QString& ip, const QString& mac,
                           const QString& lease_end) {
    return device_row(SOURCE_DHCP, hostname, ip, mac, {}, lease_end);
}

DeviceRow discovery_device_row(const DiscoveryRow& row) {
    const QString source = row.source.isEmpty() ? SOURCE_ARP : row.source;
    return device_row(source, row.hostname, row.ip, row.mac, row.vendor, row.last_seen);
}

DeviceRow reservation_device_row(const DhcpReservation& reservation) {
    return device_row(SOURCE_RESERVATION, reservation.hostname, reservation.ip, reservation.mac, {},
                      QStringLiteral("Fix IP"));
}

std::vector<DeviceRow> merge_device_rows(const std::vector<DeviceRow>& rows_in_build_order) {
    std::vector<DeviceRow> kept;
    QHash<QString, size_t> index_of_key;
    for (const DeviceRow& row : rows_in_build_order) {
        const QString key = row.ip + QLatin1Char('|') + row.mac;
        const auto found = index_of_key.constFind(key);
        if (found == index_of_key.cend()) {
            index_of_key.insert(key, kept.size());
            kept.push_back(row);
            continue;
        }
        DeviceRow& current = kept[*found];
        const QString other_note = current.note;
        if (device_source_priority(row.source) >= device_source_priority(current.source)) {
            current = row;
            if (current.note.isEmpty()) {
                current.note = other_note;
            }
        } else if (current.note.isEmpty()) {
            current.note = row.note;
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const DeviceRow& a, const DeviceRow& b) {
        const quint32 address_a = sort_address(a.ip);
        const quint32 address_b = sort_address(b.ip);
        if (address_a != address_b) {
            return address_a < address_b;
        }
        return a.source != b.source ? a.source < b.source : a.mac < b.mac;
    });
    return kept;
}

} // namespace korvane
