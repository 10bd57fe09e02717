#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <array>
#include <map>
#include <optional>

namespace korvane {

// Builders and parsers of the frames the lab port sends and hears below IP. Every parser reads
// outside input: it checks each length against the bytes it was given and returns nothing for a
// frame it cannot read whole.

using MacBytes = std::array<quint8, 6>;

inline constexpr MacBytes BROADCAST_MAC = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
inline constexpr quint16 ETHERTYPE_IPV4 = 0x0800;
inline constexpr quint16 ETHERTYPE_ARP = 0x0806;
inline constexpr quint16 DHCP_SERVER_PORT = 67;
inline constexpr quint16 DHCP_CLIENT_PORT = 68;

// AA-BB-CC-DD-EE-FF, the program's normal MAC form.
QString mac_text(const MacBytes& mac);
// Any form normalize_mac reads; nothing for a text that does not read as a MAC.
std::optional<MacBytes> mac_from_text(const QString& text);

struct EthernetFrame {
    MacBytes destination{};
    MacBytes source{};
    quint16 ethertype = 0;
    QByteArray payload; // may carry the padding of a short frame
};

QByteArray build_ethernet(const EthernetFrame& frame);
// One 802.1Q tag is stepped over: its frame's ethertype is the inner one.
std::optional<EthernetFrame> parse_ethernet(QByteArrayView bytes);

struct ArpPacket {
    enum Operation : quint16 { Request = 1, Reply = 2 };
    quint16 operation = Request;
    MacBytes sender_mac{};
    quint32 sender_ip = 0;
    MacBytes target_mac{};
    quint32 target_ip = 0;
};

// Ethernet/IPv4 ARP only.
QByteArray build_arp(const ArpPacket& packet);
std::optional<ArpPacket> parse_arp(QByteArrayView bytes);
// A probe (RFC 5227): broadcast request from `own` with sender address 0.0.0.0, so no neighbour
// learns anything from it.
QByteArray arp_probe_frame(const MacBytes& own, quint32 target_ip);

struct UdpDatagram {
    quint32 source_ip = 0;
    quint32 destination_ip = 0;
    quint16 source_port = 0;
    quint16 destination_port = 0;
    QByteArray payload;
};

// An IPv4 header without options (TTL 64, DF clear) and a UDP header, both with checksums.
QByteArray build_ipv4_udp(const UdpDatagram& datagram);
// Unfragmented IPv4 carrying UDP; the IPv4 total length and the UDP length must fit the bytes.
std::optional<UdpDatagram> parse_ipv4_udp(QByteArrayView bytes);

// The Internet checksum (RFC 1071) of `bytes`.
quint16 internet_checksum(QByteArrayView bytes);

enum class DhcpMessageType : quint8 {
    Discover = 1,
    Offer = 2,
    Request = 3,
    Decline = 4,
    Ack = 5,
    Nak = 6,
    Release = 7,
    Inform = 8,
};

inline constexpr quint8 DHCP_OPTION_REQUESTED_ADDRESS = 50;
inline constexpr quint8 DHCP_OPTION_MESSAGE_TYPE = 53;
inline constexpr quint8 DHCP_OPTION_SERVER_ID = 54;
inline constexpr quint8 DHCP_OPTION_HOST_NAME = 12;

struct DhcpMessage {
    quint8 op = 1; // 1 request (client), 2 reply (server)
    quint32 xid = 0;
    quint16 flags = 0;
    quint32 ciaddr = 0;
    quint32 yiaddr = 0;
    quint32 siaddr = 0;
    MacBytes chaddr{};
    // Option code to value; a repeated option's parts are joined (RFC 3396).
    std::map<quint8, QByteArray> options;

    std::optional<DhcpMessageType> message_type() const;
    // Option 54 or 50: an address option of exactly four bytes.
    std::optional<quint32> address_option(quint8 code) const;
};

QByteArray build_dhcp(const DhcpMessage& message);
// Needs the fixed header, the magic cookie and option lengths that fit; reads up to the end
// option (or the end of the bytes). The option overload fields are not read.
std::optional<DhcpMessage> parse_dhcp(QByteArrayView bytes);

// A DHCPDISCOVER from `own` (broadcast flag set, so an answer may come as broadcast) in a full
// Ethernet frame from 0.0.0.0:68 to 255.255.255.255:67.
QByteArray dhcp_discover_frame(const MacBytes& own, quint32 xid);

// A DHCP message carried in an Ethernet frame, with the addresses it came with.
struct DhcpFrame {
    MacBytes source_mac{};
    quint32 source_ip = 0;
    DhcpMessage message;
};

// Nothing for a frame that is not IPv4/UDP between the DHCP ports or does not parse.
std::optional<DhcpFrame> parse_dhcp_frame(QByteArrayView bytes);

} // namespace korvane
