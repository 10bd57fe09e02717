#include "model/reservations.h"

#include "base/error.h"
#include "model/ipv4.h"
#include "model/lab_form.h"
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

QString own_address_refusal(const LabOwnAddresses& lab, quint32 ip) {
    const QString text = format_ipv4(ip);
    if (ip == lab.host) {
        return QStringLiteral("A lab saját host címe nem foglalható le: %1").arg(text);
    }
    if (ip == lab.network) {
        return QStringLiteral("A lab hálózati címe nem foglalható le: %1").arg(text);
    }
    if (ip == lab.broadcast) {
        return QStringLiteral("A lab broadcast címe nem foglalható le: %1").arg(text);
    }
    return {};
}

bool is_lab_own_address(const LabOwnAddresses& lab, quint32 ip) {
    return ip == lab.host || ip == lab.network || ip == lab.broadcast;
}

bool same_mac(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

std::vector<DhcpReservation> normalize_reservations(const Json& stored) {
    std::vector<DhcpReservation> records;
    if (!stored.is_array()) {
        return records;
    }
    for (const Json& element : stored) {
        if (element.is_object()) {
            records.push_back({json_text(element, "hostname"), json_text(element, "mac"),
                               json_text(element, "ip")});
        }
    }
    return normalize_reservations(records);
}

std::vector<DhcpReservation> normalize_reservations(const std::vector<DhcpReservation>& list) {
    std::vector<DhcpReservation> records;
    for (const DhcpReservation& element : list) {
        if (auto record = normal_record(element.hostname, element.mac, element.ip)) {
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

std::optional<LabOwnAddresses> lab_own_addresses(const QString& host_text, int prefix) {
    const std::optional<quint32> host = parse_ipv4(host_text.trimmed());
    if (!host || !is_valid_prefix(prefix)) {
        return std::nullopt;
    }
    return LabOwnAddresses{*host, network_address(*host, prefix), broadcast_address(*host, prefix)};
}

ReservationFilter reservations_in_network(const std::vector<DhcpReservation>& list,
                                          const QString& host_text, int prefix) {
    ReservationFilter result;
    const std::vector<DhcpReservation> normal = normalize_reservations(list);
    const std::optional<LabOwnAddresses> lab = lab_own_addresses(host_text, prefix);
    if (!lab) {
        result.kept = normal;
        return result;
    }
    const Ipv4Network network{lab->network, prefix};
    result.subnet = network_text(network);
    for (const DhcpReservation& record : normal) {
        const quint32 ip = *parse_ipv4(record.ip);
        if (!network.contains(ip)) {
            ++result.left_out;
        } else if (is_lab_own_address(*lab, ip)) {
            result.at_lab_addresses.push_back(record);
        } else {
            result.kept.push_back(record);
        }
    }
    return result;
}

QStringList reservation_filter_log_lines(const ReservationFilter& filter) {
    QStringList lines;
    for (const DhcpReservation& record : filter.at_lab_addresses) {
        lines << QStringLiteral("DHCP foglalás kihagyva (host/hálózati/broadcast cím): %1 -> %2")
                     .arg(record.mac, record.ip);
    }
    if (filter.left_out > 0) {
        lines << QStringLiteral(
                     "DHCP foglalás szűrés: %1 db kívül esett az aktuális lab hálózaton (%2)")
                     .arg(QString::number(filter.left_out), filter.subnet);
    }
    return lines;
}

ReservationSave apply_reservation_form(const std::vector<DhcpReservation>& list,
                                       const ReservationForm& form, const QString& lab_host_text,
                                       int lab_prefix) {
    ReservationSave result;
    QString mac;
    try {
        mac = normalize_mac(form.mac);
    } catch (const Error& error) {
        result.error = error.message();
        return result;
    }
    if (mac.isEmpty()) {
        result.error = MAC_FORMAT_ERROR;
        return result;
    }
    const std::optional<quint32> ip = parse_ipv4(form.ip.trimmed());
    if (!ip) {
        result.error = invalid_ipv4_message(form.ip.trimmed());
        return result;
    }
    if (const std::optional<LabOwnAddresses> lab = lab_own_addresses(lab_host_text, lab_prefix)) {
        result.error = own_address_refusal(*lab, *ip);
        if (!result.ok()) {
            return result;
        }
    }
    result.saved = DhcpReservation{form.hostname.trimmed(), mac, format_ipv4(*ip)};
    std::vector<DhcpReservation> updated = list;
    const auto existing = std::find_if(updated.begin(), updated.end(), [&](const auto& record) {
        return same_mac(record.mac, mac);
    });
    result.overwritten = existing != updated.end();
    if (result.overwritten) {
        existing->hostname = result.saved.hostname;
        existing->ip = result.saved.ip;
    } else {
        updated.push_back(result.saved);
    }
    result.list = normalize_reservations(updated);
    for (const DhcpReservation& record : result.list) {
        if (record.ip == result.saved.ip && !same_mac(record.mac, mac)) {
            result.shared_with << record.mac;
        }
    }
    return result;
}

QStringList reservation_saved_lines(const ReservationSave& save) {
    const QString state = save.overwritten ? QStringLiteral("frissítve") : QStringLiteral("mentve");
    QStringList lines{
        QStringLiteral("DHCP foglalás %1: %2 -> %3").arg(state, save.saved.mac, save.saved.ip)};
    for (const QString& other : save.shared_with) {
        lines << QStringLiteral("Megjegyzés: %1 foglalva ehhez is: %2").arg(save.saved.ip, other);
    }
    return lines;
}

int remove_reservations_of_mac(std::vector<DhcpReservation>& list, const QString& mac) {
    const auto removed = std::erase_if(
        list, [&](const auto& record) { return same_mac(record.mac, mac.trimmed()); });
    return static_cast<int>(removed);
}

QString reservation_write_error(const QString& error) {
    return QStringLiteral("DHCP foglalások mentési hiba: %1").arg(error);
}

} // namespace korvane
