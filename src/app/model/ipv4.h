#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace korvane {

// Strict dotted IPv4: four decimal parts 0–255, no leading zeros, nothing else.
std::optional<quint32> parse_ipv4(const QString& text);
bool is_valid_ipv4(const QString& text);
// Like parse_ipv4, but parts may carry leading zeros ("010.001.1.1").
std::optional<quint32> parse_ipv4_allowing_leading_zeros(const QString& text);
QString format_ipv4(quint32 address);

// A prefix length an IPv4 network can have (0–32).
bool is_valid_prefix(int prefix);

// Network arithmetic; the prefix must satisfy is_valid_prefix.
quint32 netmask_from_prefix(int prefix);
quint32 network_address(quint32 address, int prefix);
quint32 broadcast_address(quint32 address, int prefix);

// One IPv4 network: `address` always has its host bits cleared.
struct Ipv4Network {
    quint32 address = 0;
    int prefix = 0;

    bool contains(quint32 ip) const { return network_address(ip, prefix) == address; }
    bool operator==(const Ipv4Network&) const = default;
};

// The network an address lies in, host bits cleared; absent for an invalid prefix.
std::optional<Ipv4Network> ipv4_network(quint32 address, int prefix);
// "a.b.c.d/p" with a strict address and a decimal prefix 0–32; host bits are cleared.
std::optional<Ipv4Network> parse_ipv4_network(const QString& text);
// "a.b.c.d/p".
QString network_text(const Ipv4Network& network);
// Two networks overlap when either holds the other's network address.
bool networks_overlap(const Ipv4Network& a, const Ipv4Network& b);

} // namespace korvane
