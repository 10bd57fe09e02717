#pragma once

#include "base/json.h"
#include "model/adapter_list_entry.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvane {

// Readers of iproute2's JSON output (`ip -j …`) and the argument lists of its changes. The
// readers throw Error when the text is no JSON list; entries they cannot use are skipped.

// One interface of `ip -j -d link show`.
struct IpLink {
    int index = 0;
    QString name = {};
    QStringList flags = {}; // "UP", "LOWER_UP", "NO-CARRIER", …
    QString operstate = {}; // "UP", "DOWN", "UNKNOWN", "LOWERLAYERDOWN", "NOTPRESENT", "DORMANT"
    QString link_type = {}; // "ether", "loopback", "none", …
    QString mac = {};       // as ip prints it (lower case, colons)
    QString kind = {};      // linkinfo's info_kind ("veth", "bridge"); empty for hardware
};
std::vector<IpLink> parse_ip_links(const QString& text);

// One IPv4 address of `ip -j -4 addr show`.
struct IpAddress {
    QString interface_name = {};
    QString local = {};
    int prefix = 0;
    QString broadcast = {};
    bool dynamic = false; // a finite lifetime: what DHCP clients give
};
std::vector<IpAddress> parse_ip_addresses(const QString& text);

// One route of `ip -j -4 route show`. `dev` is absent in the output of `show dev {if}`.
struct IpRoute {
    QString destination = {}; // "default" or "a.b.c.d/p"
    QString gateway = {};
    QString dev = {};
    std::optional<int> metric = {};
    QString protocol = {}; // "kernel" for the routes an address makes by itself
    QString scope = {};
};
std::vector<IpRoute> parse_ip_routes(const QString& text);

// The gateway of the lowest-metric default route (a missing metric is 0), among routes of
// `dev` (any, when `dev` is empty); empty when there is none.
QString lowest_metric_gateway(const std::vector<IpRoute>& routes, const QString& dev = {});

// The link's state in the words Windows uses, which the link classification reads: "Up",
// "Disconnected" (no carrier), "Disabled" (switched off) or "Not Present".
QString link_status(const IpLink& link);

// A speed in Mbit/s as Windows prints it ("100 Mbps", "1 Gbps", "2.5 Gbps"); empty when the
// speed is unknown (zero or negative, as the kernel reports it without a link).
QString link_speed_text(qint64 megabits);

// What the adapter list shows for a link: the link type, the virtual kind and the driver.
QString link_description(const IpLink& link, const QString& driver);

// The adapter list entry for one link, in the terms Windows uses; the MAC upper case with dashes,
// empty when the link has none.
AdapterListEntry adapter_list_entry(const IpLink& link, const QString& speed,
                                    const QString& driver);

// Arguments after "ip" that put one address onto `dev`; `broadcast` may be empty or "+".
QStringList ip_address_add_arguments(const QString& dev, const QString& address, int prefix,
                                     const QString& broadcast);

// A route fit to be handed to `ip route replace`: destination "default" or a network, an IPv4
// gateway or none, protocol and scope as plain words. A restore checks every saved route first.
struct RouteCheck {
    bool ok = false;
    QString problem = {}; // what is wrong, for the error text
};
RouteCheck check_route(const QString& destination, const QString& gateway, const QString& protocol,
                       const QString& scope);

// Arguments after "ip" that put one route onto `dev`.
QStringList ip_route_replace_arguments(const QString& dev, const QString& destination,
                                       const QString& gateway, std::optional<int> metric,
                                       const QString& protocol, const QString& scope);

// NetworkManager's device state from `nmcli -g GENERAL.STATE device show {if}` ("100
// (connected)"): managed unless the state is "unmanaged" (10) or unknown (0).
bool nm_state_is_managed(const QString& output);

} // namespace korvane
