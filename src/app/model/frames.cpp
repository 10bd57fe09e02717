#include "model/frames.h"

#include "base/error.h"
#include "model/mac_address.h"

namespace korvane {

namespace {

constexpr qsizetype ETHERNET_HEADER = 14;
constexpr qsizetype VLAN_TAG = 4;
constexpr quint16 ETHERTYPE_VLAN = 0x8100;
constexpr qsizetype ARP_LENGTH = 28;
constexpr qsizetype IPV4_MIN_HEADER = 20;
constexpr qsizetype UDP_HEADER = 8;
constexpr quint8 PROTOCOL_UDP = 17;
constexpr qsizetype DHCP_FIXED = 236;
constexpr quint32 DHCP_MAGIC = 0x63825363;
constexpr quint8 OPTION_PAD = 0;
constexpr quint8 OPTION_END = 255;
constexpr quint16 DHCP_BROADCAST_FLAG = 0x8000;

// Reads big-endian fields of a span whose length the caller has checked.
class Reader {
public:
    explicit Reader(QByteArrayView bytes)
        : data(bytes) {}
    quint8 u8(qsizetype at) const { return quint8(data[at]); }
    quint16 u16(qsizetype at) const { return quint16((u8(at) << 8) | u8(at + 1)); }
    quint32 u32(qsizetype at) const { return (quint32(u16(at)) << 16) | u16(at + 2); }
    MacBytes mac(qsizetype at) const {
        MacBytes mac{};
        for (qsizetype i = 0; i < 6; ++i) {
            mac[std::size_t(i)] = u8(at + i);
        }
        return mac;
    }

private:
    QByteArrayView data;
};

void put_u8(QByteArray& out, quint8 value) {
    out.append(char(value));
}

void put_u16(QByteArray& out, quint16 value) {
    put_u8(out, quint8(value >> 8));
    put_u8(out, quint8(value));
}

void put_u32(QByteArray& out, quint32 value) {
    put_u16(out, quint16(value >> 16));
    put_u16(out, quint16(value));
}

void put_mac(QByteArray& out, const MacBytes& mac) {
    for (quint8 byte : mac) {
        put_u8(out, byte);
    }
}

void set_u16(QByteArray& out, qsizetype at, quint16 value) {
    out[at] = char(value >> 8);
    out[at + 1] = char(value);
}

quint32 checksum_sum(QByteArrayView bytes, quint32 sum) {
    const Reader read(bytes);
    qsizetype i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        sum += read.u16(i);
    }
    if (i < bytes.size()) {
        sum += quint32(read.u8(i)) << 8;
    }
    return sum;
}

quint16 fold(quint32 sum) {
    while (sum >> 16) {
        sum = (sum & 0xffff) + (sum >> 16);
    }
    return quint16(~sum);
}

quint16 udp_checksum(quint32 source, quint32 destination, QByteArrayView udp) {
    QByteArray pseudo;
    put_u32(pseudo, source);
    put_u32(pseudo, destination);
    put_u8(pseudo, 0);
    put_u8(pseudo, PROTOCOL_UDP);
    put_u16(pseudo, quint16(udp.size()));
    const quint16 sum = fold(checksum_sum(udp, checksum_sum(pseudo, 0)));
    // Zero means "no checksum" in UDP over IPv4: a computed zero is sent as all ones.
    return sum == 0 ? 0xffff : sum;
}

} // namespace

QString mac_text(const MacBytes& mac) {
    QStringList parts;
    for (quint8 byte : mac) {
        parts.append(QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper());
    }
    return parts.join(QLatin1Char('-'));
}

std::optional<MacBytes> mac_from_text(const QString& text) {
    QString normal;
    try {
        normal = normalize_mac(text);
    } catch (const Error&) {
        return std::nullopt;
    }
    if (normal.isEmpty()) {
        return std::nullopt;
    }
    const QByteArray bytes = QByteArray::fromHex(normal.remove(QLatin1Char('-')).toLatin1());
    return Reader(bytes).mac(0);
}

QByteArray build_ethernet(const EthernetFrame& frame) {
    QByteArray out;
    out.reserve(ETHERNET_HEADER + frame.payload.size());
    put_mac(out, frame.destination);
    put_mac(out, frame.source);
    put_u16(out, frame.ethertype);
    out.append(frame.payload);
    return out;
}

std::optional<EthernetFrame> parse_ethernet(QByteArrayView bytes) {
    if (bytes.size() < ETHERNET_HEADER) {
        return std::nullopt;
    }
    const Reader read(bytes);
    EthernetFrame frame{read.mac(0), read.mac(6), read.u16(12), {}};
    qsizetype header = ETHERNET_HEADER;
    if (frame.ethertype == ETHERTYPE_VLAN) {
        if (bytes.size() < ETHERNET_HEADER + VLAN_TAG) {
            return std::nullopt;
        }
        frame.ethertype = read.u16(16);
        header += VLAN_TAG;
    }
    frame.payload = bytes.sliced(header).toByteArray();
    return frame;
}

QByteArray build_arp(const ArpPacket& packet) {
    QByteArray out;
    out.reserve(ARP_LENGTH);
    put_u16(out, 1); // Ethernet
    put_u16(out, ETHERTYPE_IPV4);
    put_u8(out, 6);
    put_u8(out, 4);
    put_u16(out, packet.operation);
    put_mac(out, packet.sender_mac);
    put_u32(out, packet.sender_ip);
    put_mac(out, packet.target_mac);
    put_u32(out, packet.target_ip);
    return out;
}

std::optional<ArpPacket> parse_arp(QByteArrayView bytes) {
    if (bytes.size() < ARP_LENGTH) {
        return std::nullopt;
    }
    const Reader read(bytes);
    if (read.u16(0) != 1 || read.u16(2) != ETHERTYPE_IPV4 || read.u8(4) != 6 || read.u8(5) != 4) {
        return std::nullopt;
    }
    return ArpPacket{read.u16(6), read.mac(8), read.u32(14), read.mac(18), read.u32(24)};
}

QByteArray arp_probe_frame(const MacBytes& own, quint32 target_ip) {
    const ArpPacket probe{ArpPacket::Request, own, 0, MacBytes{}, target_ip};
    return build_ethernet({BROADCAST_MAC, own, ETHERTYPE_ARP, build_arp(probe)});
}

quint16 internet_checksum(QByteArrayView bytes) {
    return fold(checksum_sum(bytes, 0));
}

QByteArray build_ipv4_udp(const UdpDatagram& datagram) {
    QByteArray udp;
    put_u16(udp, datagram.source_port);
    put_u16(udp, datagram.destination_port);
    put_u16(udp, quint16(UDP_HEADER + datagram.payload.size()));
    put_u16(udp, 0);
    udp.append(datagram.payload);
    set_u16(udp, 6, udp_checksum(datagram.source_ip, datagram.destination_ip, udp));

    QByteArray out;
    put_u8(out, 0x45); // version 4, five words
    put_u8(out, 0);
    put_u16(out, quint16(IPV4_MIN_HEADER + udp.size()));
    put_u16(out, 0); // identification
    put_u16(out, 0); // flags and fragment offset
    put_u8(out, 64);
    put_u8(out, PROTOCOL_UDP);
    put_u16(out, 0);
    put_u32(out, datagram.source_ip);
    put_u32(out, datagram.destination_ip);
    set_u16(out, 10, internet_checksum(out));
    out.append(udp);
    return out;
}

std::optional<UdpDatagram> parse_ipv4_udp(QByteArrayView bytes) {
    if (bytes.size() < IPV4_MIN_HEADER) {
        return std::nullopt;
    }
    const Reader read(bytes);
    const quint8 version_ihl = read.u8(0);
    const qsizetype header = qsizetype(version_ihl & 0x0f) * 4;
    const qsizetype total = read.u16(2);
    const bool fragment = (read.u16(6) & 0x3fff) != 0; // more-fragments bit or an offset
    if ((version_ihl >> 4) != 4 || header < IPV4_MIN_HEADER || total < header + UDP_HEADER ||
        total > bytes.size() || read.u8(9) != PROTOCOL_UDP || fragment) {
        return std::nullopt;
    }
    const qsizetype udp_length = read.u16(header + 4);
    if (udp_length < UDP_HEADER || udp_length > total - header) {
        return std::nullopt;
    }
    return UdpDatagram{read.u32(12), read.u32(16), read.u16(header), read.u16(header + 2),
                       bytes.sliced(header + UDP_HEADER, udp_length - UDP_HEADER).toByteArray()};
}

std::optional<DhcpMessageType> DhcpMessage::message_type() const {
    const auto found = options.find(DHCP_OPTION_MESSAGE_TYPE);
    if (found == options.end() || found->second.size() != 1) {
        return std::nullopt;
    }
    const quint8 type = quint8(found->second[0]);
    if (type < quint8(DhcpMessageType::Discover) || type > quint8(DhcpMessageType::Inform)) {
        return std::nullopt;
    }
    return DhcpMessageType(type);
}

std::optional<quint32> DhcpMessage::address_option(quint8 code) const {
    const auto found = options.find(code);
    if (found == options.end() || found->second.size() != 4) {
        return std::nullopt;
    }
    return Reader(found->second).u32(0);
}

QByteArray build_dhcp(const DhcpMessage& message) {
    QByteArray out;
    put_u8(out, message.op);
    put_u8(out, 1); // Ethernet
    put_u8(out, 6);
    put_u8(out, 0); // hops
    put_u32(out, message.xid);
    put_u16(out, 0); // secs
    put_u16(out, message.flags);
    put_u32(out, message.ciaddr);
    put_u32(out, message.yiaddr);
    put_u32(out, message.siaddr);
    put_u32(out, 0); // giaddr
    put_mac(out, message.chaddr);
    out.append(QByteArray(10 + 64 + 128, '\0')); // chaddr padding, sname, file
    put_u32(out, DHCP_MAGIC);
    for (const auto& [code, value] : message.options) {
        // Longer values go in parts of at most 255 bytes; an empty value is one empty part.
        qsizetype at = 0;
        do {
            const QByteArray part = value.mid(at, 255);
            put_u8(out, code);
            put_u8(out, quint8(part.size()));
            out.append(part);
            at += 255;
        } while (at < value.size());
    }
    put_u8(out, OPTION_END);
    return out;
}

std::optional<DhcpMessage> parse_dhcp(QByteArrayView bytes) {
    if (bytes.size() < DHCP_FIXED + 4) {
        return std::nullopt;
    }
    const Reader read(bytes);
    if (read.u8(1) != 1 || read.u8(2) != 6 || read.u32(DHCP_FIXED) != DHCP_MAGIC) {
        return std::nullopt;
    }
    DhcpMessage message;
    message.op = read.u8(0);
    message.xid = read.u32(4);
    message.flags = read.u16(10);
    message.ciaddr = read.u32(12);
    message.yiaddr = read.u32(16);
    message.siaddr = read.u32(20);
    message.chaddr = read.mac(28);
    qsizetype at = DHCP_FIXED + 4;
    while (at < bytes.size()) {
        const quint8 code = read.u8(at);
        if (code == OPTION_END) {
            break;
        }
        if (code == OPTION_PAD) {
            ++at;
            continue;
        }
        if (at + 2 > bytes.size()) {
            return std::nullopt;
        }
        const qsizetype length = read.u8(at + 1);
        if (at + 2 + length > bytes.size()) {
            return std::nullopt;
        }
        message.options[code].append(bytes.sliced(at + 2, length).toByteArray());
        at += 2 + length;
    }
    return message;
}

QByteArray dhcp_discover_frame(const MacBytes& own, quint32 xid) {
    DhcpMessage discover;
    discover.xid = xid;
    discover.flags = DHCP_BROADCAST_FLAG;
    discover.chaddr = own;
    discover.options[DHCP_OPTION_MESSAGE_TYPE] = QByteArray(1, char(DhcpMessageType::Discover));
    const UdpDatagram udp{0, 0xffffffff, DHCP_CLIENT_PORT, DHCP_SERVER_PORT, build_dhcp(discover)};
    return build_ethernet({BROADCAST_MAC, own, ETHERTYPE_IPV4, build_ipv4_udp(udp)});
}

std::optional<DhcpFrame> parse_dhcp_frame(QByteArrayView bytes) {
    const std::optional<EthernetFrame> frame = parse_ethernet(bytes);
    if (!frame || frame->ethertype != ETHERTYPE_IPV4) {
        return std::nullopt;
    }
    const std::optional<UdpDatagram> udp = parse_ipv4_udp(frame->payload);
    const auto is_dhcp_port = [](quint16 port) {
        return port == DHCP_SERVER_PORT || port == DHCP_CLIENT_PORT;
    };
    if (!udp || !is_dhcp_port(udp->source_port) || !is_dhcp_port(udp->destination_port)) {
        return std::nullopt;
    }
    std::optional<DhcpMessage> message = parse_dhcp(udp->payload);
    if (!message) {
        return std::nullopt;
    }
    return DhcpFrame{frame->source, udp->source_ip, std::move(*message)};
}

} // namespace korvane
