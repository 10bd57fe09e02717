#include "model/reservations.h"

#include "model/ipv4.h"
#include "model/mac_address.h"

#include <QSet>
#include <algorithm>
#include <optional>

namespace korvane {

namespace {

std::optional<DhcpReservation> normal_record(const QString& hostname, const QString& mac_text,
                                             const QString& ip_text) {
    QString mac;
    try {
        mac = normalize_mac(mac_text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const std::optional<quint32> ip = parse_ipv4(ip_text.trimmed());
    if (mac.isEmpty() || !ip) {
        return std::nullopt;
    }
    return DhcpReservation{hostname.trimmed(), mac, format_ipv4(*ip)};
}

std::vector<DhcpReservation> first_per_mac_sorted(std::vector<DhcpReservation> records) {
    std::vector<DhcpReservation> unique;
    QSet<QString> seen;
    for (DhcpReservation& record : records) {
        if (!seen.contains(record.mac)) {
            seen.insert(record.mac);
            unique.push_back(std::move(record));
        }
    }
    std::stable_sort(unique.begin(), unique.end(), [](const auto& a, const auto& b) {
        return a.ip != b.ip ? a.ip < b.ip : a.mac < b.mac;
    });
    return unique;
}

} // namespace

std::vector<DhcpReservation> normalize_reservations(const Json& stored) {
    std::vector<DhcpReservation> records;
    if (!stored.is_array()) {
        return records;
    }
    for (const Json& element : stored) {
        if (!element.is_object()) {
            continue;
        }
        if (auto record = normal_record(json_text(element, "hostname"), json_text(element, "mac"),
                                        json_text(element, "ip"))) {
            records.push_back(*record);
        }
    }
    return first_per_mac_sorted(std::move(records));
}

Json reservations_to_json(const std::vector<DhcpReservation>& list) {
    Json array = Json::array();
    for (const DhcpReservation& record : list) {
        Json item = Json::object();
        item["hostname"] = ss(record.hostname);
        item["mac"] = ss(record.mac);
        item["ip"] = ss(record.ip);
        array.push_back(std::move(item));
    }
    return array;
}

ReservationFilter reservations_in_network(const Json& stored, const QString& host_text,
                                          int prefix) {
    ReservationFilter result;
    const std::vector<DhcpReservation> normal = normalize_reservations(stored);
    const std::optional<quint32> host = parse_ipv4(host_text.trimmed());
    const std::optional<Ipv4Network> network = host ? ipv4_network(*host, prefix) : std::nullopt;
    if (!network) {
        result.kept = normal;
        return result;
    }
    result.subnet = network_text(*network);
    for (const DhcpReservation& record : normal) {
        if (network->contains(*parse_ipv4(record.ip))) {
            result.kept.push_back(record);
        } else {
            ++result.left_out;
        }
    }
    return result;
}

} // namespace korvane
