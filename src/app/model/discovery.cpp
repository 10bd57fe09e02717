#include "model/discovery.h"

#include "base/error.h"
#include "model/mac_address.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace korvane {

namespace {

// Windows lists a neighbour it could not resolve with an all-zero MAC.
const QString UNRESOLVED_MAC = QStringLiteral("00-00-00-00-00-00");

// 224.0.0.0/4: a multicast group, which the neighbour tables list beside the devices.
bool is_multicast_group(quint32 address) {
    return (address >> 28) == 0xE;
}

// A MAC whose first octet has the group bit set (01-00-5E-… of IPv4 multicast, the broadcast).
bool is_group_mac(const QString& dashed_mac) {
    bool ok = false;
    const int first_octet = dashed_mac.left(2).toInt(&ok, 16);
    return ok && (first_octet & 1) != 0;
}

// One neighbour → a row; absent for anything but a device: an IPv4 unicast address (inside the
// network, when there is one) with a usable unicast MAC.
std::optional<DiscoveryRow> neighbour_row(const QString& ip, const QString& mac_text,
                                          const std::optional<Ipv4Network>& network) {
    const std::optional<quint32> address = parse_ipv4(ip);
    if (!address || is_multicast_group(*address) || (network && !network->contains(*address))) {
        return std::nullopt;
    }
    const QString mac = tidy_mac(mac_text);
    if (mac == UNRESOLVED_MAC || !is_dashed_mac(mac) || is_group_mac(mac)) {
        return std::nullopt;
    }
    DiscoveryRow row;
    row.ip = ip;
    row.mac = mac;
    return row;
}

// One ARP entry line → a row; absent for headers, column titles and unusable entries.
std::optional<DiscoveryRow> arp_entry(const QString& line,
                                      const std::optional<Ipv4Network>& network) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList fields = line.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (fields.size() < 2) {
        return std::nullopt;
    }
    return neighbour_row(fields[0], fields[1], network);
}

// One row per address and MAC, the first kept, sorted by address.
std::vector<DiscoveryRow> unique_sorted(const std::vector<std::optional<DiscoveryRow>>& found) {
    std::vector<DiscoveryRow> rows;
    QSet<QString> seen;
    for (const std::optional<DiscoveryRow>& row : found) {
        if (!row) {
            continue;
        }
        const QString key = row->ip + QLatin1Char('|') + row->mac;
        if (!seen.contains(key)) {
            seen.insert(key);
            rows.push_back(*row);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const DiscoveryRow& a, const DiscoveryRow& b) {
        return *parse_ipv4(a.ip) < *parse_ipv4(b.ip);
    });
    return rows;
}

} // namespace

Json discovery_row_to_json(const DiscoveryRow& row) {
    Json record = Json::object();
    record["source"] = ss(row.source);
    record["hostname"] = ss(row.hostname);
    record["ip"] = ss(row.ip);
    record["mac"] = ss(row.mac);
    record["vendor"] = ss(row.vendor);
    record["last_seen"] = ss(row.last_seen);
    return record;
}

std::optional<Ipv4Network> discovery_network(const LabFormValues& form) {
    const LabValidation validation = validate_inputs(form);
    if (!validation.ok()) {
        return std::nullopt;
    }
    return ipv4_network(*parse_ipv4(validation.inputs->host), validation.inputs->prefix);
}

QStringList discovery_sweep_range(const std::optional<Ipv4Network>& network,
                                  const QString& pool_start, const QString& pool_end) {
    QStringList range;
    const std::optional<quint32> start = parse_ipv4(pool_start.trimmed());
    const std::optional<quint32> end = parse_ipv4(pool_end.trimmed());
    if (!network || !start || !end) {
        return range;
    }
    // 64-bit counter: an end of 255.255.255.255 must not wrap.
    for (quint64 address = *start; address <= *end && range.size() < SWEEP_MAX_ADDRESSES;
         ++address) {
        if (network->contains(static_cast<quint32>(address))) {
            range << format_ipv4(static_cast<quint32>(address));
        }
    }
    return range;
}

DiscoveryPlan discovery_plan(const LabFormValues& form, bool ping_sweep) {
    DiscoveryPlan plan;
    plan.network = discovery_network(form);
    if (ping_sweep) {
        plan.sweep = discovery_sweep_range(plan.network, form.pool_start, form.pool_end);
    }
    return plan;
}

std::vector<DiscoveryRow> parse_windows_arp(const QString& text,
                                            const std::optional<Ipv4Network>& network) {
    static const QRegularExpression line_breaks(QStringLiteral("[\\r\\n]+"));
    std::vector<std::optional<DiscoveryRow>> found;
    for (const QString& line : text.split(line_breaks, Qt::SkipEmptyParts)) {
        found.push_back(arp_entry(line, network));
    }
    return unique_sorted(found);
}

std::vector<DiscoveryRow> parse_ip_neigh(const QString& text,
                                         const std::optional<Ipv4Network>& network) {
    Json parsed;
    try {
        parsed = parse_document(ss(text));
    } catch (const std::exception& error) {
        throw Error(QStringLiteral("Az ip neigh kimenete nem olvasható: %1").arg(qs(error.what())));
    }
    std::vector<std::optional<DiscoveryRow>> found;
    for (const Json& entry : parsed.is_array() ? parsed : Json::array()) {
        const Json states = json_array(entry, "state");
        const bool failed = std::any_of(states.begin(), states.end(), [](const Json& state) {
            return state == "FAILED" || state == "INCOMPLETE";
        });
        if (!failed) {
            found.push_back(
                neighbour_row(json_text(entry, "dst"), json_text(entry, "lladdr"), network));
        }
    }
    return unique_sorted(found);
}

std::vector<DiscoveryRow> stamp_discovery_rows(std::vector<DiscoveryRow> rows, const QString& now) {
    for (DiscoveryRow& row : rows) {
        row.mac = tidy_mac(row.mac);
        if (row.vendor.isEmpty()) {
            row.vendor = mac_vendor_name(row.mac);
        }
        row.last_seen = now;
    }
    return rows;
}

QStringList ping_sweep_arguments(const QString& address) {
    return {QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("-w"), QStringLiteral("80"),
            address};
}

QStringList linux_ping_sweep_arguments(const QString& address) {
    return {QStringLiteral("-n"), QStringLiteral("-c"),   QStringLiteral("1"),
            QStringLiteral("-W"), QStringLiteral("0.08"), address};
}

PingSweep::PingSweep(QStringList addresses, int parallel)
    : addresses_(std::move(addresses))
    , parallel_(std::max(parallel, 1)) {}

std::optional<QString> PingSweep::next_address() {
    if (started_ == addresses_.size() || running_ >= parallel_) {
        return std::nullopt;
    }
    ++running_;
    return addresses_[started_++];
}

void PingSweep::ping_ended(Outcome outcome) {
    if (running_ == 0) {
        return;
    }
    --running_;
    if (outcome == Outcome::Finished) {
        ++finished_;
    }
}

} // namespace korvane
