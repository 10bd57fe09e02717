#pragma once

#include "base/json.h"

#include <QString>
#include <QStringList>
#include <optional>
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
// The same normal form for a list already in memory.
std::vector<DhcpReservation> normalize_reservations(const std::vector<DhcpReservation>& list);
// The file form: an array of {"hostname", "mac", "ip"} in that key order.
Json reservations_to_json(const std::vector<DhcpReservation>& list);

// The three addresses of a lab network that no device may be given.
struct LabOwnAddresses {
    quint32 host = 0;
    quint32 network = 0;
    quint32 broadcast = 0;
};
// Absent when the host text is no IPv4 address or the prefix is out of range.
std::optional<LabOwnAddresses> lab_own_addresses(const QString& host_text, int prefix);

struct ReservationFilter {
    std::vector<DhcpReservation> kept;
    int left_out = 0;
    QString subnet; // CIDR of the lab network; empty when the host address did not parse
    // Inside the network but at its host, network or broadcast address: not handed over.
    std::vector<DhcpReservation> at_lab_addresses;
};

// The list in normal form, kept to host/prefix (host bits cleared) without the lab's own
// addresses. An unparsable host address keeps the whole list.
ReservationFilter reservations_in_network(const std::vector<DhcpReservation>& list,
                                          const QString& host_text, int prefix);
// The log lines of a hand-over: one per record at a lab address, then the count left outside.
QStringList reservation_filter_log_lines(const ReservationFilter& filter);

// The reservation form as typed.
struct ReservationForm {
    QString hostname;
    QString mac;
    QString ip;
};

inline const QString RESERVATION_SAVE_ERROR_TITLE = QStringLiteral("DHCP foglalás mentési hiba");

// The outcome of saving the form into the list.
struct ReservationSave {
    QString error; // refused: the line under RESERVATION_SAVE_ERROR_TITLE; nothing changes
    std::vector<DhcpReservation> list; // the new list in normal form
    DhcpReservation saved;
    bool overwritten = false;
    QStringList shared_with; // other MACs that reserve the same address, in list order

    bool ok() const { return error.isEmpty(); }
};

// Reads the form (hostname trimmed, MAC normalised and required, address parsed), refuses the
// lab's own host, network and broadcast address (from the lab form's host and prefix), then
// overwrites the record of the same MAC or appends one.
ReservationSave apply_reservation_form(const std::vector<DhcpReservation>& list,
                                       const ReservationForm& form, const QString& lab_host_text,
                                       int lab_prefix);
// "DHCP foglalás mentve/frissítve: {mac} -> {ip}", then one note per other MAC on that address.
QStringList reservation_saved_lines(const ReservationSave& save);

// Removes every record of the MAC (compared case-insensitively); returns how many went.
int remove_reservations_of_mac(std::vector<DhcpReservation>& list, const QString& mac);

// A failed write of the reservation file, for the log and the warning box.
QString reservation_write_error(const QString& error);

} // namespace korvane
