#pragma once

#include "base/json.h"
#include "model/frames.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvane {

// The lab port's own identity: what is never "another server" or "another device".
struct OwnPort {
    MacBytes mac{};
    std::vector<quint32> addresses; // every IPv4 address the adapter carries
};

// A DHCP server heard on the lab port that is not the program's own.
struct OtherDhcpServer {
    quint32 address = 0; // its server identifier (option 54), else the frame's source address
    std::optional<MacBytes> mac; // absent when only a client's REQUEST named it
    quint32 offered = 0;         // the offered address; 0 when not known

    bool operator==(const OtherDhcpServer&) const = default;
};

// What one isolation check heard.
struct GuardFindings {
    bool dhcp_checked = false;            // a DISCOVER was sent and its answers collected
    std::vector<OtherDhcpServer> servers; // one per server address, first heard first
    bool host_probed = false;
    std::optional<MacBytes> host_user; // a device answering for the planned host address

    // Adds `server` unless one with its address is listed already.
    void add_server(const OtherDhcpServer& server);
};

// An OFFER from another server: its source MAC is not the port's and its server identifier is
// none of the port's addresses. With `xid`, only an answer to that DISCOVER counts.
std::optional<OtherDhcpServer> other_server_offer(const DhcpFrame& frame, const OwnPort& own,
                                                  std::optional<quint32> xid);
// A client's SELECTING-state REQUEST naming (option 54) a server that is none of the port's
// addresses.
std::optional<OtherDhcpServer> other_server_chosen(const DhcpFrame& frame, const OwnPort& own);
// The MAC of a device claiming `address` in an ARP frame (its reply, or its own request or
// announcement), unless it is the port itself.
std::optional<MacBytes> address_claimed_by(QByteArrayView frame, quint32 address,
                                           const OwnPort& own);

// What the check while serving and the check before it make of one frame.
void read_guard_frame(QByteArrayView frame, const OwnPort& own, std::optional<quint32> xid,
                      std::optional<quint32> probed_host, GuardFindings& findings);

// The preflight's texts of a finding. `vendor` is the MAC's vendor name (mac_vendor_name).
QString other_server_warning(const OtherDhcpServer& server, const QString& vendor);
QString host_in_use_error(const QString& host, const MacBytes& mac);
// The state view's and the log's line for a second server heard while the lab serves.
QString serving_other_server_warning(const OtherDhcpServer& server, const QString& vendor);

// The lab profile's "windows_packet_capture": Npcap is used only when the user set it to true
// (its licence is its makers'; see the README). Anything else is off.
bool windows_packet_capture_allowed(const Json& profile);

} // namespace korvane
