#pragma once

#include "model/isolation_guard.h"
#include "services/packet_port.h"

#include <QDeadlineTimer>
#include <atomic>
#include <optional>

namespace korvane {

// One check of the lab port before the lab serves: a DISCOVER and the offers it draws, an ARP
// probe of the planned host address.
struct IsolationCheckRequest {
    PacketAdapter adapter;
    OwnPort own;
    bool dhcp = true;            // send the DISCOVER and collect offers
    std::optional<quint32> host; // the planned host address to probe
    quint32 xid = 0;
    // A server that pings the offered address first answers after about 3 s.
    int offer_window_ms = 4500;
    // Enough for a device's ARP reply when no offers are waited for.
    int probe_window_ms = 1000;
};

// How long the guard listens and how often it looks again.
struct GuardTiming {
    int offer_window_ms = 4500;
    int probe_window_ms = 1000;
    // A verdict this old (and no link drop since) serves a lab start without a new check.
    int verdict_max_age_ms = 60000;
    int serving_interval_ms = 60000;
};

// Only what the DHCP and ARP checks read reaches the program.
inline const QString GUARD_FILTER = QStringLiteral("arp or (udp and (port 67 or port 68))");

// Blocking (a worker's job); throws Error when the port cannot be opened or used. Returns early,
// with what it heard so far, once `stop` is set.
GuardFindings run_isolation_check(PacketPort& port, const IsolationCheckRequest& request,
                                  const std::atomic_bool& stop);

// One round of the check while serving: a DISCOVER, and every offer and REQUEST heard until the
// deadline counts (not only answers to this DISCOVER). Returns early once `stop` is set.
GuardFindings run_serving_check(PacketPort& port, const PacketAdapter& adapter, const OwnPort& own,
                                quint32 xid, int window_ms, const std::atomic_bool& stop);

} // namespace korvane
