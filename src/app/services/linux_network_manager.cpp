#include "services/linux_network_manager.h"

#include "base/error.h"
#include "model/admin_rights.h"
#include "model/iproute.h"
#include "model/ipv4.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvane {

namespace {

constexpr int IP_TIMEOUT_S = 10;
constexpr int NMCLI_TIMEOUT_S = 15;

const QString IP_PROGRAM = QStringLiteral("ip");
const QString NMCLI_PROGRAM = QStringLiteral("nmcli");

bool is_link_local(const QString& address) {
    return address.startsWith(QStringLiteral("169.254."));
}

QString error_or(const RunResult& result, const QString& fallback) {
    return result.err.isEmpty() ? fallback : result.err;
}

std::optional<QString> saved_state_problem(const AdapterState& state) {
    for (const AdapterAddress& address : state.ips) {
        if (!is_valid_ipv4(address.ip_address) || !is_valid_prefix(address.prefix_length) ||
            (!address.broadcast.isEmpty() && !is_valid_ipv4(address.broadcast))) {
            return QStringLiteral("cím: %1/%2").arg(address.ip_address).arg(address.prefix_length);
        }
    }
    for (const AdapterRoute& route : state.routes) {
        const RouteCheck check =
            check_route(route.destination, route.gateway, route.protocol, route.scope);
        if (!check.ok) {
            return check.problem;
        }
    }
    if (state.gateway && !state.gateway->isEmpty() && !is_valid_ipv4(*state.gateway)) {
        return QStringLiteral("átjáró: %1").arg(*state.gateway);
    }
    return std::nullopt;
}

} // namespace

LinuxNetworkManager::LinuxNetworkManager(CommandRunner& command_runner, QString sysfs_net_dir,
                                         QString proc_status_file)
    : runner(command_runner)
    , sysfs_net(std::move(sysfs_net_dir))
    , proc_status(std::move(proc_status_file)) {}

RunResult LinuxNetworkManager::ip(const QStringList& args, const QString& alias,
                                  const QString& fallback) const {
    const RunResult result = runner.run_subprocess(QStringList{IP_PROGRAM} + args, IP_TIMEOUT_S,
                                                   QString(), OutputDecoding::Utf8);
    if (result.exit_code == 0) {
        return result;
    }
    if (!alias.isEmpty() && (result.err.contains(QStringLiteral("does not exist")) ||
                             result.err.contains(QStringLiteral("Cannot find device")))) {
        throw Error(QStringLiteral("Adapter nem található: %1").arg(alias));
    }
    throw Error(error_or(result, fallback));
}

bool LinuxNetworkManager::nm_manages(const QString& alias) const {
    const RunOutcome outcome = runner.attempt(
        RunRequest({NMCLI_PROGRAM, QStringLiteral("-g"), QStringLiteral("GENERAL.STATE"),
                    QStringLiteral("device"), QStringLiteral("show"), alias},
                   NMCLI_TIMEOUT_S, QString(), OutputDecoding::Utf8));
    // No nmcli, or a device NetworkManager does not know: nothing to hand over.
    return outcome.finished() && outcome.result.exit_code == 0 &&
           nm_state_is_managed(outcome.result.out);
}

void LinuxNetworkManager::set_nm_managed(const QString& alias, bool managed) const {
    const RunOutcome outcome = runner.attempt(RunRequest(
        {NMCLI_PROGRAM, QStringLiteral("device"), QStringLiteral("set"), alias,
         QStringLiteral("managed"), managed ? QStringLiteral("yes") : QStringLiteral("no")},
        NMCLI_TIMEOUT_S, QString(), OutputDecoding::Utf8));
    if (outcome.status == RunStatus::NotStarted) {
        return; // nmcli is gone: nobody manages the interface
    }
    const RunResult& result = outcome.value();
    if (result.exit_code != 0) {
        throw Error(error_or(result, QStringLiteral("NetworkManager hiba: %1").arg(alias)));
    }
}

QString LinuxNetworkManager::sysfs_text(const QString& alias, const QString& file) const {
    QFile source(QDir(sysfs_net).filePath(alias + QLatin1Char('/') + file));
    // The kernel refuses to read some values (the speed of a link without carrier).
    if (!source.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(source.readAll()).trimmed();
}

AdminCheck LinuxNetworkManager::is_admin() const {
    QFile status(proc_status);
    if (!status.open(QIODevice::ReadOnly)) {
        return {false,
                QStringLiteral("Nem olvasható: %1 (%2)").arg(proc_status, status.errorString())};
    }
    return {status_allows_network_admin(QString::fromUtf8(status.readAll())), QString()};
}

std::vector<AdapterListEntry> LinuxNetworkManager::list_adapters() const {
    const RunResult result = ip({QStringLiteral("-j"), QStringLiteral("-d"), QStringLiteral("link"),
                                 QStringLiteral("show")},
                                QString(), QStringLiteral("Nem sikerült lekérni az adaptereket"));
    std::vector<AdapterListEntry> adapters;
    for (const IpLink& link : parse_ip_links(result.out)) {
        if (link.link_type == u"loopback") {
            continue;
        }
        const QString speed =
            link_speed_text(sysfs_text(link.name, QStringLiteral("speed")).toLongLong());
        const QString driver =
            QFileInfo(
                QFileInfo(QDir(sysfs_net).filePath(link.name + QStringLiteral("/device/driver")))
                    .symLinkTarget())
                .fileName();
        adapters.push_back(adapter_list_entry(link, speed, driver));
    }
    return adapters;
}

AdapterState LinuxNetworkManager::get_ipv4_state(const QString& alias) const {
    const QString fallback = QStringLiteral("Nem sikerült lekérni az adapter állapotát");
    const RunResult addresses =
        ip({QStringLiteral("-j"), QStringLiteral("-4"), QStringLiteral("addr"),
            QStringLiteral("show"), QStringLiteral("dev"), alias},
           alias, fallback);
    const RunResult routes =
        ip({QStringLiteral("-j"), QStringLiteral("-4"), QStringLiteral("route"),
            QStringLiteral("show"), QStringLiteral("dev"), alias},
           alias, fallback);
    AdapterState state;
    state.alias = alias;
    state.platform = PLATFORM_LINUX;
    bool dynamic = false;
    for (const IpAddress& address : parse_ip_addresses(addresses.out)) {
        if (!is_link_local(address.local)) {
            state.ips.push_back({address.local, address.prefix, address.broadcast});
            dynamic = dynamic || address.dynamic;
        }
    }
    state.dhcp = dynamic ? QStringLiteral("Enabled") : QStringLiteral("Disabled");
    const std::vector<IpRoute> parsed_routes = parse_ip_routes(routes.out);
    if (const QString gateway = lowest_metric_gateway(parsed_routes); !gateway.isEmpty()) {
        state.gateway = gateway;
    }
    for (const IpRoute& route : parsed_routes) {
        if (route.protocol != u"kernel") {
            state.routes.push_back(
                {route.destination, route.gateway, route.metric, route.protocol, route.scope});
        }
    }
    state.nm_managed = nm_manages(alias);
    return state;
}

void LinuxNetworkManager::set_static_ip(const QString& alias, const QString& address,
                                        int prefix_length) const {
    const QString fallback = QStringLiteral("Host IP beállítás sikertelen");
    if (!is_valid_ipv4(address) || !is_valid_prefix(prefix_length)) {
        throw Error(fallback);
    }
    if (nm_manages(alias)) {
        set_nm_managed(alias, false);
    }
    ip({QStringLiteral("-4"), QStringLiteral("addr"), QStringLiteral("flush"),
        QStringLiteral("dev"), alias},
       alias, fallback);
    ip({QStringLiteral("-4"), QStringLiteral("route"), QStringLiteral("flush"),
        QStringLiteral("dev"), alias},
       alias, fallback);
    ip({QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("dev"), alias,
        QStringLiteral("up")},
       alias, fallback);
    ip(ip_address_add_arguments(alias, address, prefix_length, QStringLiteral("+")), alias,
       fallback);
}

void LinuxNetworkManager::restore_state(const AdapterState& state) const {
    if (state.alias.isEmpty()) {
        throw Error(QStringLiteral("Nincs mentett alias"));
    }
    if (state.platform != PLATFORM_LINUX) {
        throw Error(foreign_state_text(state));
    }
    if (const std::optional<QString> problem = saved_state_problem(state)) {
        throw Error(QStringLiteral("A mentett állapot hibás (%1): %2").arg(state.alias, *problem));
    }
    const QString& alias = state.alias;
    const QString cleanup = QStringLiteral("Adapter visszaállítás hiba");
    ip({QStringLiteral("-4"), QStringLiteral("addr"), QStringLiteral("flush"),
        QStringLiteral("dev"), alias},
       alias, cleanup);
    ip({QStringLiteral("-4"), QStringLiteral("route"), QStringLiteral("flush"),
        QStringLiteral("dev"), alias},
       alias, cleanup);
    for (const AdapterAddress& address : state.ips) {
        ip(ip_address_add_arguments(alias, address.ip_address, address.prefix_length,
                                    address.broadcast),
           alias, QStringLiteral("IP visszaállítás hiba: %1").arg(address.ip_address));
    }
    std::vector<AdapterRoute> routes = state.routes;
    if (routes.empty() && state.gateway && !state.gateway->isEmpty()) {
        routes.push_back({QStringLiteral("default"), *state.gateway, std::nullopt, {}, {}});
    }
    for (const AdapterRoute& route : routes) {
        ip(ip_route_replace_arguments(alias, route.destination, route.gateway, route.metric,
                                      route.protocol, route.scope),
           alias, QStringLiteral("Útvonal visszaállítás hiba: %1").arg(route.destination));
    }
    if (state.nm_managed) {
        set_nm_managed(alias, true);
    }
}

std::vector<InterfaceAddressRow> LinuxNetworkManager::list_ipv4_addresses() const {
    const QString fallback = QStringLiteral("Nem sikerült lekérni az IPv4 címeket");
    const RunResult addresses = ip({QStringLiteral("-j"), QStringLiteral("-4"),
                                    QStringLiteral("addr"), QStringLiteral("show")},
                                   QString(), fallback);
    const RunResult defaults =
        ip({QStringLiteral("-j"), QStringLiteral("-4"), QStringLiteral("route"),
            QStringLiteral("show"), QStringLiteral("default")},
           QString(), fallback);
    const std::vector<IpRoute> routes = parse_ip_routes(defaults.out);
    std::vector<InterfaceAddressRow> rows;
    for (const IpAddress& address : parse_ip_addresses(addresses.out)) {
        if (!is_link_local(address.local)) {
            rows.push_back({address.interface_name, address.local, address.prefix,
                            lowest_metric_gateway(routes, address.interface_name)});
        }
    }
    return rows;
}

} // namespace korvane
