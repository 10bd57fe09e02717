#pragma once

#include "base/json.h"

#include <QString>
#include <vector>

namespace korvane {

// One fixed MAC-to-address assignment of the lab's DHCP server.
struct DhcpReservation {
    QString hostname;
    QString mac; // AA-BB-CC-DD-EE-FF
    QString ip;  // canonical dotted IPv4

    bool operator==(const DhcpReservation&) const = default;
};

// The stored list in normal form: records only, valid MAC and IP (canonical), hostname trimmed,
// the first record of each MAC kept, sorted by IP text then MAC text.
std::vector<DhcpReservation> normalize_reservations(const Json& stored);
// The file form: an array of {"hostname", "mac", "ip"} in that key order.
Json reservations_to_json(const std::vector<DhcpReservation>& list);

struct ReservationFilter {
    std::vector<DhcpReservation> kept;
    int left_out = 0;
    QString subnet; // CIDR of the lab network; empty when the host address did not parse
};

// The stored list in normal form, kept to host/prefix (host bits cleared). An unparsable host
// address keeps the whole list.
ReservationFilter reservations_in_network(const Json& stored, const QString& host_text, int prefix);

} // namespace korvane
