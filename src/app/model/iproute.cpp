#include "model/iproute.h"

#include "base/error.h"
#include "model/ipv4.h"
#include "model/mac_address.h"

#include <QRegularExpression>
#include <limits>

namespace korvane {

namespace {

Json parse_list(const QString& text) {
    Json parsed;
    try {
        parsed = parse_document(ss(text));
    } catch (const std::exception& error) {
        throw Error(QStringLiteral("Az ip kimenete nem olvasható: %1").arg(qs(error.what())));
    }
    if (!parsed.is_array()) {
        throw Error(QStringLiteral("Az ip kimenete nem lista"));
    }
    return parsed;
}

QStringList texts_of(const Json& list) {
    QStringList texts;
    if (list.is_array()) {
        for (const Json& entry : list) {
            if (entry.is_string()) {
                texts << qs(entry.get<std::string>());
            }
        }
    }
    return texts;
}

std::optional<int> small_integer(const Json& object, const char* key) {
    const std::optional<qint64> value = json_integer(object, key);
    if (!value || *value < 0 || *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

bool is_plain_word(const QString& text) {
    static const QRegularExpression word(QStringLiteral("^[a-z0-9_]{1,32}$"));
    return word.match(text).hasMatch();
}

} // namespace

std::vector<IpLink> parse_ip_links(const QString& text) {
    std::vector<IpLink> links;
    for (const Json& entry : parse_list(text)) {
        IpLink link;
        link.index = small_integer(entry, "ifindex").value_or(0);
        link.name = json_text(entry, "ifname");
        if (link.name.isEmpty()) {
            continue;
        }
        link.flags = texts_of(json_array(entry, "flags"));
        link.operstate = json_text(entry, "operstate");
        link.link_type = json_text(entry, "link_type");
        link.mac = json_text(entry, "address");
        link.kind = json_text(json_object(entry, "linkinfo"), "info_kind");
        links.push_back(std::move(link));
    }
    return links;
}

std::vector<IpAddress> parse_ip_addresses(const QString& text) {
    std::vector<IpAddress> addresses;
    for (const Json& interface : parse_list(text)) {
        const QString name = json_text(interface, "ifname");
        for (const Json& info : json_array(interface, "addr_info")) {
            const QString local = json_text(info, "local");
            const std::optional<int> prefix = small_integer(info, "prefixlen");
            if (json_text(info, "family") != u"inet" || !is_valid_ipv4(local) || !prefix ||
                !is_valid_prefix(*prefix)) {
                continue;
            }
            addresses.push_back({name, local, *prefix, json_text(info, "broadcast"),
                                 json_truthy(info, "dynamic", false)});
        }
    }
    return addresses;
}

std::vector<IpRoute> parse_ip_routes(const QString& text) {
    std::vector<IpRoute> routes;
    for (const Json& entry : parse_list(text)) {
        IpRoute route;
        route.destination = json_text(entry, "dst");
        if (route.destination.isEmpty()) {
            continue;
        }
        route.gateway = json_text(entry, "gateway");
        route.dev = json_text(entry, "dev");
        route.metric = small_integer(entry, "metric");
        route.protocol = json_text(entry, "protocol");
        route.scope = json_text(entry, "scope");
        routes.push_back(std::move(route));
    }
    return routes;
}

QString lowest_metric_gateway(const std::vector<IpRoute>& routes, const QString& dev) {
    const IpRoute* best = nullptr;
    for (const IpRoute& route : routes) {
        if (route.destination != u"default" || route.gateway.isEmpty() ||
            (!dev.isEmpty() && route.dev != dev)) {
            continue;
        }
        if (!best || route.metric.value_or(0) < best->metric.value_or(0)) {
            best = &route;
        }
    }
    return best ? best->gateway : QString();
}

QString link_status(const IpLink& link) {
    if (link.operstate == u"NOTPRESENT") {
        return QStringLiteral("Not Present");
    }
    if (!link.flags.contains(QStringLiteral("UP"))) {
        return QStringLiteral("Disabled");
    }
    // Some drivers and virtual links never report an operational state: the carrier tells.
    const bool up = link.operstate == u"UP" || (link.operstate == u"UNKNOWN" &&
                                                link.flags.contains(QStringLiteral("LOWER_UP")));
    return up ? QStringLiteral("Up") : QStringLiteral("Disconnected");
}

QString link_speed_text(qint64 megabits) {
    if (megabits <= 0) {
        return {};
    }
    if (megabits < 1000) {
        return QStringLiteral("%1 Mbps").arg(megabits);
    }
    return QStringLiteral("%1 Gbps").arg(QString::number(static_cast<double>(megabits) / 1000.0));
}

QString link_description(const IpLink& link, const QString& driver) {
    QString description = link.link_type == u"ether" ? QStringLiteral("Ethernet") : link.link_type;
    if (!link.kind.isEmpty()) {
        description += QStringLiteral(" (%1)").arg(link.kind);
    } else if (!driver.isEmpty()) {
        description += QStringLiteral(" (%1)").arg(driver);
    }
    return description;
}

AdapterListEntry adapter_list_entry(const IpLink& link, const QString& speed,
                                    const QString& driver) {
    return {.name = link.name,
            .description = link_description(link, driver),
            .status = link_status(link),
            .mac = tidy_mac(link.mac),
            .index = link.index,
            .link_speed = speed};
}

QStringList ip_address_add_arguments(const QString& dev, const QString& address, int prefix,
                                     const QString& broadcast) {
    QStringList args{QStringLiteral("-4"), QStringLiteral("addr"), QStringLiteral("add"),
                     QStringLiteral("%1/%2").arg(address).arg(prefix)};
    if (!broadcast.isEmpty()) {
        args << QStringLiteral("broadcast") << broadcast;
    }
    return args << QStringLiteral("dev") << dev;
}

RouteCheck check_route(const QString& destination, const QString& gateway, const QString& protocol,
                       const QString& scope) {
    if (destination != u"default" && !parse_ipv4_network(destination) &&
        !is_valid_ipv4(destination)) {
        return {false, QStringLiteral("cél: %1").arg(destination)};
    }
    if (!gateway.isEmpty() && !is_valid_ipv4(gateway)) {
        return {false, QStringLiteral("átjáró: %1").arg(gateway)};
    }
    if (!protocol.isEmpty() && !is_plain_word(protocol)) {
        return {false, QStringLiteral("protokoll: %1").arg(protocol)};
    }
    if (!scope.isEmpty() && !is_plain_word(scope)) {
        return {false, QStringLiteral("hatókör: %1").arg(scope)};
    }
    return {true, QString()};
}

QStringList ip_route_replace_arguments(const QString& dev, const QString& destination,
                                       const QString& gateway, std::optional<int> metric,
                                       const QString& protocol, const QString& scope) {
    QStringList args{QStringLiteral("-4"), QStringLiteral("route"), QStringLiteral("replace"),
                     destination};
    if (!gateway.isEmpty()) {
        args << QStringLiteral("via") << gateway;
    }
    args << QStringLiteral("dev") << dev;
    if (metric) {
        args << QStringLiteral("metric") << QString::number(*metric);
    }
    if (!protocol.isEmpty()) {
        args << QStringLiteral("proto") << protocol;
    }
    if (!scope.isEmpty()) {
        args << QStringLiteral("scope") << scope;
    }
    return args;
}

bool nm_state_is_managed(const QString& output) {
    static const QRegularExpression code(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch match = code.match(output);
    return match.hasMatch() && match.captured(1).toInt() > 10;
}

} // namespace korvane
