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
    // Each address parsed once: thousands of leases sort in a few milliseconds.
    std::vector<std::pair<quint32, const DeviceRow*>> order;
    order.reserve(kept.size());
    for (const DeviceRow& row : kept) {
        order.emplace_back(sort_address(row.ip), &row);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) {
            return a.first < b.first;
        }
        const DeviceRow& row_a = *a.second;
        const DeviceRow& row_b = *b.second;
        return row_a.source != row_b.source ? row_a.source < row_b.source : row_a.mac < row_b.mac;
    });
    std::vector<DeviceRow> sorted;
    sorted.reserve(order.size());
    for (const auto& [address, row] : order) {
        sorted.push_back(*row);
    }
    return sorted;
}

} // namespace korvane
