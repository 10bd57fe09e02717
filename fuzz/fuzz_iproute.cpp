// The Linux adapter control's readers of iproute2 (`ip -j link`, `ip -j -4 addr`, `ip -j -4
// route`) and of NetworkManager's device state: the first byte picks the reader, the rest is the
// program's output.
#include "base/error.h"
#include "fuzz_support.h"
#include "model/iproute.h"
#include "model/ipv4.h"

using namespace korvane;

namespace {

void read_links(const QString& output) {
    static const QStringList statuses{QStringLiteral("Up"), QStringLiteral("Disconnected"),
                                      QStringLiteral("Disabled"), QStringLiteral("Not Present")};
    for (const IpLink& link : parse_ip_links(output)) {
        FUZZ_CHECK(!link.name.isEmpty() && link.index >= 0);
        FUZZ_CHECK(statuses.contains(link_status(link)));
        // The adapter list entry is what the adapter combo and the backup file hold.
        const AdapterListEntry entry =
            adapter_list_entry(link, QStringLiteral("1 Gbps"), QStringLiteral("e1000"));
        FUZZ_CHECK(entry.name == link.name && entry.index == link.index);
        FUZZ_CHECK(AdapterListEntry::from_json(entry.to_json()) == entry);
        dump_document(entry.to_json());
    }
}

void read_addresses(const QString& output) {
    for (const IpAddress& address : parse_ip_addresses(output)) {
        FUZZ_CHECK(is_valid_ipv4(address.local) && is_valid_prefix(address.prefix));
        const QStringList args = ip_address_add_arguments(address.interface_name, address.local,
                                                          address.prefix, address.broadcast);
        FUZZ_CHECK(args.size() >= 6 && args.last() == address.interface_name);
    }
}

void read_routes(const QString& output) {
    const std::vector<IpRoute> routes = parse_ip_routes(output);
    QStringList default_gateways;
    for (const IpRoute& route : routes) {
        FUZZ_CHECK(!route.destination.isEmpty() && route.metric.value_or(0) >= 0);
        if (route.destination == u"default") {
            default_gateways << route.gateway;
        }
        // A restore hands only checked routes to `ip route replace`.
        if (check_route(route.destination, route.gateway, route.protocol, route.scope).ok) {
            FUZZ_CHECK(route.gateway.isEmpty() || is_valid_ipv4(route.gateway));
            ip_route_replace_arguments(QStringLiteral("eth0"), route.destination, route.gateway,
                                       route.metric, route.protocol, route.scope);
        }
    }
    const QString gateway = lowest_metric_gateway(routes);
    FUZZ_CHECK(gateway.isEmpty() || default_gateways.contains(gateway));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const QString output = fuzzing::text_of(data + 1, size - 1);
    try {
        switch (data[0] % 4) {
        case 0:
            read_links(output);
            break;
        case 1:
            read_addresses(output);
            break;
        case 2:
            read_routes(output);
            break;
        default:
            nm_state_is_managed(output);
            break;
        }
    } catch (const Error&) {
        // No JSON list: the adapter control reports it.
    }
    return 0;
}
