#include "model/discovery.h"

#include "model/mac_address.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace korvane {

namespace {

const QString BROADCAST_MAC = QStringLiteral("FF-FF-FF-FF-FF-FF");
// Windows lists a neighbour it could not resolve with an all-zero MAC.
const QString UNRESOLVED_MAC = QStringLiteral("00-00-00-00-00-00");

// One ARP entry line → a row; absent for headers, column titles and unusable entries.
std::optional<DiscoveryRow> arp_entry(const QString& line,
                                      const std::optional<Ipv4Network>& network) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList fields = line.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (fields.size() < 2) {
        return std::nullopt;
    }
    const std::optional<quint32> address = parse_ipv4(fields[0]);
    if (!address || (network && !network->contains(*address))) {
        return std::nullopt;
    }
    const QString mac = tidy_mac(fields[1]);
    if (mac == BROADCAST_MAC || mac == UNRESOLVED_MAC || !is_dashed_mac(mac)) {
        return std::nullopt;
    }
    DiscoveryRow row;
    row.ip = fields[0];
    row.mac = mac;
    return row;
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
    std::vector<DiscoveryRow> rows;
    QSet<QString> seen;
    for (const QString& line : text.split(line_breaks, Qt::SkipEmptyParts)) {
        std::optional<DiscoveryRow> row = arp_entry(line, network);
        if (!row) {
            continue;
        }
        const QString key = row->ip + QLatin1Char('|') + row->mac;
        if (!seen.contains(key)) {
            seen.insert(key);
            rows.push_back(std::move(*row));
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const DiscoveryRow& a, const DiscoveryRow& b) {
        return *parse_ipv4(a.ip) < *parse_ipv4(b.ip);
    });
    return rows;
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
