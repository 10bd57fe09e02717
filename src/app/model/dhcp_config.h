#pragma once

#include "model/lab_form.h"
#include "model/reservations.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvane {

// Everything one run of the DHCP server needs.
struct DhcpConfig {
    QString interface_name; // the lab adapter; dnsmasq serves exactly it, by name
    QString bind_ip;
    QString subnet_mask;
    QString pool_start;
    QString pool_end;
    int lease_time_seconds = DEFAULT_LEASE_SECONDS;
    // The addresses the router and DNS options offer; absent when the option is not offered.
    std::optional<QString> router;
    std::optional<QString> dns;
    std::vector<DhcpReservation> reservations;
};

// The lab's DHCP server configuration, and what it leaves out.
struct LabDhcpPlan {
    DhcpConfig config;
    // The log lines of the reservations outside the network or at one of the lab's own
    // addresses (reservation_filter_log_lines).
    QStringList skipped;
};

// The configuration both servers read for the validated lab on `interface_name`: the host as the
// bound address, its network's mask, the pool, the options `inputs` offers, the lease time, and
// those reservations that lie inside the network (in normal form, reservations_in_network).
LabDhcpPlan lab_dhcp_plan(const QString& interface_name, const LabInputs& inputs, int lease_seconds,
                          const std::vector<DhcpReservation>& reservations);

} // namespace korvane
