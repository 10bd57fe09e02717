#include "model/isolation_guard.h"

#include "model/ipv4.h"

#include <algorithm>

namespace korvane {

namespace {

bool is_own_address(const OwnPort& own, quint32 address) {
    return std::find(own.addresses.begin(), own.addresses.end(), address) != own.addresses.end();
}

QString server_mac_text(const OtherDhcpServer& server) {
    return server.mac ? mac_text(*server.mac) : QStringLiteral("ismeretlen");
}

} // namespace

void GuardFindings::add_server(const OtherDhcpServer& server) {
    const bool known = std::any_of(servers.begin(), servers.end(), [&](const OtherDhcpServer& s) {
        return s.address == server.address;
    });
    if (!known) {
        servers.push_back(server);
    }
}

std::optional<OtherDhcpServer> other_server_offer(const DhcpFrame& frame, const OwnPort& own,
                                                  std::optional<quint32> xid) {
    const DhcpMessage& message = frame.message;
    if (message.op != 2 || message.message_type() != DhcpMessageType::Offer ||
        (xid && message.xid != *xid) || frame.source_mac == own.mac) {
        return std::nullopt;
    }
    const quint32 server = message.address_option(DHCP_OPTION_SERVER_ID).value_or(frame.source_ip);
    if (server == 0 || is_own_address(own, server)) {
        return std::nullopt;
    }
    return OtherDhcpServer{server, frame.source_mac, message.yiaddr};
}

std::optional<OtherDhcpServer> other_server_chosen(const DhcpFrame& frame, const OwnPort& own) {
    const DhcpMessage& message = frame.message;
    const std::optional<quint32> server = message.address_option(DHCP_OPTION_SERVER_ID);
    if (message.op != 1 || message.message_type() != DhcpMessageType::Request || !server ||
        *server == 0 || is_own_address(own, *server)) {
        return std::nullopt;
    }
    return OtherDhcpServer{*server, std::nullopt,
                           message.address_option(DHCP_OPTION_REQUESTED_ADDRESS).value_or(0)};
}

std::optional<MacBytes> address_claimed_by(QByteArrayView frame, quint32 address,
                                           const OwnPort& own) {
    const std::optional<EthernetFrame> ethernet = parse_ethernet(frame);
    if (!ethernet || ethernet->ethertype != ETHERTYPE_ARP) {
        return std::nullopt;
    }
    const std::optional<ArpPacket> arp = parse_arp(ethernet->payload);
    if (!arp || arp->sender_ip != address || arp->sender_mac == own.mac) {
        return std::nullopt;
    }
    return arp->sender_mac;
}

void read_guard_frame(QByteArrayView frame, const OwnPort& own, std::optional<quint32> xid,
                      std::optional<quint32> probed_host, GuardFindings& findings) {
    if (probed_host && !findings.host_user) {
        if (const std::optional<MacBytes> mac = address_claimed_by(frame, *probed_host, own)) {
            findings.host_user = mac;
            return;
        }
    }
    const std::optional<DhcpFrame> dhcp = parse_dhcp_frame(frame);
    if (!dhcp) {
        return;
    }
    if (const std::optional<OtherDhcpServer> offer = other_server_offer(*dhcp, own, xid)) {
        findings.add_server(*offer);
    } else if (const std::optional<OtherDhcpServer> chosen = other_server_chosen(*dhcp, own);
               chosen && !xid) {
        // Only while serving: before it, the DISCOVER's own answers are what counts.
        findings.add_server(*chosen);
    }
}

QString other_server_warning(const OtherDhcpServer& server, const QString& vendor) {
    return QStringLiteral("Másik DHCP szerver válaszol a lab porton: %1 (MAC: %2, gyártó: %3). "
                          "Lehet, hogy maga a csatlakoztatott eszköz egy DHCP-t kiszolgáló "
                          "router – két DHCP szerver egy hálózaton ütközést okozhat.")
        .arg(format_ipv4(server.address), server_mac_text(server), vendor);
}

QString host_in_use_error(const QString& host, const MacBytes& mac) {
    return QStringLiteral("A Host IP-t (%1) már használja egy eszköz a lab porton (MAC: %2).")
        .arg(host, mac_text(mac));
}

QString serving_other_server_warning(const OtherDhcpServer& server, const QString& vendor) {
    return QStringLiteral("Figyelem: egy második DHCP szerver is válaszol a lab hálózaton: %1 "
                          "(MAC: %2, gyártó: %3).")
        .arg(format_ipv4(server.address), server_mac_text(server), vendor);
}

bool windows_packet_capture_allowed(const Json& profile) {
    const Json* value = json_member(profile, "windows_packet_capture");
    return value && value->is_boolean() && value->get<bool>();
}

} // namespace korvane
