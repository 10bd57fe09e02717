// Frames from the lab port: Ethernet, ARP, IPv4/UDP, DHCP and what the isolation guard reads of
// them.
#include "fuzz_support.h"
#include "model/frames.h"
#include "model/isolation_guard.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzing::bytes_of(data, size);
    if (const std::optional<EthernetFrame> frame = parse_ethernet(bytes)) {
        FUZZ_CHECK(frame->payload.size() <= bytes.size() - 14);
        if (const std::optional<ArpPacket> arp = parse_arp(frame->payload)) {
            FUZZ_CHECK(parse_arp(build_arp(*arp)).has_value());
        }
        if (const std::optional<UdpDatagram> udp = parse_ipv4_udp(frame->payload)) {
            FUZZ_CHECK(udp->payload.size() <= frame->payload.size() - 28);
            FUZZ_CHECK(parse_ipv4_udp(build_ipv4_udp(*udp)).has_value());
        }
    }
    // The bytes as a DHCP message on their own: what parses must build and parse back the same.
    if (const std::optional<DhcpMessage> message = parse_dhcp(bytes)) {
        const std::optional<DhcpMessage> again = parse_dhcp(build_dhcp(*message));
        FUZZ_CHECK(again && again->options == message->options && again->xid == message->xid);
    }
    const OwnPort own{{0x02, 0x11, 0x22, 0x33, 0x44, 0x55}, {0x0a424201}};
    GuardFindings findings;
    read_guard_frame(bytes, own, std::nullopt, 0x0a424201, findings);
    read_guard_frame(bytes, own, 0x1234abcd, std::nullopt, findings);
    for (const OtherDhcpServer& server : findings.servers) {
        FUZZ_CHECK(server.address != 0 && server.address != 0x0a424201);
        FUZZ_CHECK(!server.mac || *server.mac != own.mac);
    }
    FUZZ_CHECK(!findings.host_user || *findings.host_user != own.mac);
    return 0;
}
