#include "services/network_manager.h"

#include "base/error.h"

#include <cmath>
#include <limits>

namespace korvane {

namespace {

constexpr int ADMIN_TIMEOUT_S = 15;
constexpr int LIST_TIMEOUT_S = 20;
constexpr int STATE_TIMEOUT_S = 30;
constexpr int CHANGE_TIMEOUT_S = 60;
constexpr int DNS_TIMEOUT_S = 20;
constexpr int ADDRESS_QUERY_TIMEOUT_S = 20;

// A PowerShell single-quoted literal.
QString quoted(const QString& text) {
    return QLatin1Char('\'') + psq(text) + QLatin1Char('\'');
}

QString script_of(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}

QString error_or(const RunResult& result, const QString& fallback) {
    return result.err.isEmpty() ? fallback : result.err;
}

QString error_or_output_or(const RunResult& result, const QString& fallback) {
    if (!result.err.isEmpty()) {
        return result.err;
    }
    return result.out.isEmpty() ? fallback : result.out;
}

Json parse_output(const QString& output) {
    try {
        return parse_document(ss(output));
    } catch (const std::exception& error) {
        throw Error(qs(error.what()));
    }
}

// ConvertTo-Json prints one result as a bare value and none as null; callers want a list.
Json as_list(const Json* value) {
    if (!value || value->is_null()) {
        return Json::array();
    }
    return value->is_array() ? *value : Json::array({*value});
}

// A number with its fractional part dropped; anything else (or out of range) counts as missing.
std::optional<int> whole_number(const Json& object, const char* key) {
    const Json* value = json_member(object, key);
    if (!value || !value->is_number()) {
        return std::nullopt;
    }
    const double number = std::trunc(value->get<double>());
    if (!std::isfinite(number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

// -InterfaceAlias of the NetTCPIP and DnsClient cmdlets is a wildcard pattern ("LAN [lab]"
// matches nothing, "Ethernet*" several adapters), so every script looks the adapter up by its
// exact name once and addresses it by index from then on.
const QString ON_ADAPTER = QStringLiteral("-InterfaceIndex $adapter.ifIndex");

QStringList find_adapter_lines(const QString& alias) {
    return {
        QStringLiteral("$adapter = Get-NetAdapter | Where-Object { $_.Name -eq %1 }"
                       " | Select-Object -First 1")
            .arg(quoted(alias)),
        QStringLiteral("if (-not $adapter) { [Console]::Error.WriteLine(%1); exit 1 }")
            .arg(quoted(QStringLiteral("Adapter nem található: %1").arg(alias))),
    };
}

QString script_on_adapter(const QString& alias, const QStringList& lines) {
    return script_of(find_adapter_lines(alias) + lines);
}

Json text_list(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts) {
        list.push_back(ss(text));
    }
    return list;
}

// The texts of a list, a single text or nothing; other entries are skipped.
QStringList texts_of(const Json* value) {
    QStringList texts;
    for (const Json& entry : as_list(value)) {
        if (entry.is_string()) {
            texts << qs(entry.get<std::string>());
        }
    }
    return texts;
}

QString remove_addresses_line() {
    return QStringLiteral("Get-NetIPAddress %1 -AddressFamily IPv4 -ErrorAction SilentlyContinue"
                          " | Remove-NetIPAddress -Confirm:$false -ErrorAction SilentlyContinue")
        .arg(ON_ADAPTER);
}

QString remove_default_routes_line() {
    return QStringLiteral("Get-NetRoute %1 -AddressFamily IPv4 -DestinationPrefix '0.0.0.0/0'"
                          " -ErrorAction SilentlyContinue"
                          " | Remove-NetRoute -Confirm:$false -ErrorAction SilentlyContinue")
        .arg(ON_ADAPTER);
}

QString reset_dns_line() {
    return QStringLiteral(
               "Set-DnsClientServerAddress %1 -ResetServerAddresses -ErrorAction SilentlyContinue"
               " | Out-Null")
        .arg(ON_ADAPTER);
}

QString new_address_line(const QString& address, int prefix_length, const QString& gateway) {
    QString line = QStringLiteral("New-NetIPAddress %1 -IPAddress %2 -PrefixLength %3")
                       .arg(ON_ADAPTER, quoted(address), QString::number(prefix_length));
    if (!gateway.isEmpty()) {
        line += QStringLiteral(" -DefaultGateway ") + quoted(gateway);
    }
    return line + QStringLiteral(" -ErrorAction Stop | Out-Null");
}

// Sets exactly these servers, or resets DNS to automatic when there are none.
QString dns_servers_line(const QStringList& servers) {
    QStringList literals;
    for (const QString& server : servers) {
        if (!server.isEmpty()) {
            literals << quoted(server);
        }
    }
    if (literals.isEmpty()) {
        return reset_dns_line();
    }
    return QStringLiteral("Set-DnsClientServerAddress %1 -ServerAddresses @(%2)"
                          " -ErrorAction SilentlyContinue | Out-Null")
        .arg(ON_ADAPTER, literals.join(QLatin1Char(',')));
}

QString admin_script() {
    return script_of({
        QStringLiteral("$identity = [Security.Principal.WindowsIdentity]::GetCurrent()"),
        QStringLiteral("$principal = New-Object Security.Principal.WindowsPrincipal($identity)"),
        QStringLiteral("if ($principal.IsInRole([Security.Principal.WindowsBuiltInRole]::"
                       "Administrator)) { 'true' } else { 'false' }"),
    });
}

QString list_adapters_script() {
    return QStringLiteral("Get-NetAdapter | Sort-Object InterfaceIndex | Select-Object Name, "
                          "InterfaceDescription, Status, MacAddress, InterfaceIndex, LinkSpeed"
                          " | ConvertTo-Json -Depth 3");
}

QString ipv4_state_script(const QString& alias) {
    const QString on = ON_ADAPTER + QStringLiteral(" -AddressFamily IPv4");
    return script_on_adapter(
        alias,
        {
            QStringLiteral("$ips = Get-NetIPAddress %1 -ErrorAction SilentlyContinue"
                           " | Where-Object { $_.IPAddress -notlike '169.254.*' }"
                           " | Select-Object IPAddress, PrefixLength")
                .arg(on),
            QStringLiteral("$gateway = Get-NetRoute %1 -DestinationPrefix '0.0.0.0/0'"
                           " -ErrorAction SilentlyContinue | Sort-Object RouteMetric"
                           " | Select-Object -First 1 -ExpandProperty NextHop")
                .arg(on),
            QStringLiteral("$iface = Get-NetIPInterface %1 -ErrorAction SilentlyContinue"
                           " | Select-Object -First 1 Dhcp")
                .arg(on),
            QStringLiteral("$dhcp = if ($iface) { $iface.Dhcp.ToString() } else { 'Unknown' }"),
            QStringLiteral("$dns = Get-DnsClientServerAddress %1 -ErrorAction SilentlyContinue"
                           " | Select-Object -First 1 -ExpandProperty ServerAddresses")
                .arg(on),
            // Get-DnsClientServerAddress cannot tell servers set by hand from DHCP-given ones;
            // the interface's NameServer value holds only the former.
            QStringLiteral("$nameServer = Get-ItemProperty -LiteralPath "
                           "('HKLM:\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\"
                           "Interfaces\\' + $adapter.InterfaceGuid) -Name NameServer"
                           " -ErrorAction SilentlyContinue | Select-Object -ExpandProperty "
                           "NameServer"),
            QStringLiteral("$dnsStatic = $nameServer -split '[,\\s]+' | Where-Object { $_ }"),
            QStringLiteral("[pscustomobject]@{ alias = %1; dhcp = $dhcp; gateway = $gateway;"
                           " dns = $dns; dns_static = $dnsStatic; ips = $ips }"
                           " | ConvertTo-Json -Depth 5")
                .arg(quoted(alias)),
        });
}

// A static address cannot be added while the interface still has DHCP on.
QString dhcp_off_line() {
    return QStringLiteral("Set-NetIPInterface %1 -AddressFamily IPv4 -Dhcp Disabled"
                          " -ErrorAction SilentlyContinue | Out-Null")
        .arg(ON_ADAPTER);
}

QString static_ip_script(const QString& alias, const QString& address, int prefix_length) {
    return script_on_adapter(alias, {
                                        dhcp_off_line(),
                                        remove_addresses_line(),
                                        remove_default_routes_line(),
                                        new_address_line(address, prefix_length, QString()),
                                        reset_dns_line(),
                                        QStringLiteral("'OK'"),
                                    });
}

// Servers set by hand stay set by hand under DHCP as well.
QString enable_dhcp_script(const QString& alias, const QStringList& static_dns) {
    return script_on_adapter(alias,
                             {
                                 QStringLiteral("Set-NetIPInterface %1 -AddressFamily IPv4"
                                                " -Dhcp Enabled -ErrorAction Stop | Out-Null")
                                     .arg(ON_ADAPTER),
                                 dns_servers_line(static_dns),
                                 QStringLiteral("'OK'"),
                             });
}

QString ipv4_addresses_script() {
    return script_of({
        QStringLiteral("$routes = Get-NetRoute -AddressFamily IPv4 -DestinationPrefix '0.0.0.0/0'"
                       " -ErrorAction SilentlyContinue | Sort-Object RouteMetric"),
        QStringLiteral("Get-NetIPAddress -AddressFamily IPv4 -ErrorAction SilentlyContinue"
                       " | Where-Object { $_.IPAddress -notlike '169.254.*' }"
                       " | ForEach-Object { $index = $_.InterfaceIndex; [pscustomobject]@{"
                       " InterfaceAlias = $_.InterfaceAlias; IPAddress = $_.IPAddress;"
                       " PrefixLength = $_.PrefixLength; Gateway = ($routes"
                       " | Where-Object { $_.InterfaceIndex -eq $index }"
                       " | Select-Object -First 1 -ExpandProperty NextHop) } }"
                       " | ConvertTo-Json -Depth 3"),
    });
}

Json routes_to_json(const std::vector<AdapterRoute>& routes) {
    Json list = Json::array();
    for (const AdapterRoute& route : routes) {
        Json entry{{"dst", ss(route.destination)}};
        if (!route.gateway.isEmpty()) {
            entry["gateway"] = ss(route.gateway);
        }
        if (route.metric) {
            entry["metric"] = *route.metric;
        }
        if (!route.protocol.isEmpty()) {
            entry["protocol"] = ss(route.protocol);
        }
        if (!route.scope.isEmpty()) {
            entry["scope"] = ss(route.scope);
        }
        list.push_back(std::move(entry));
    }
    return list;
}

std::vector<AdapterRoute> routes_from_json(const Json* value) {
    std::vector<AdapterRoute> routes;
    for (const Json& entry : as_list(value)) {
        const QString destination = json_text(entry, "dst");
        if (!destination.isEmpty()) {
            routes.push_back({destination, json_text(entry, "gateway"),
                              whole_number(entry, "metric"), json_text(entry, "protocol"),
                              json_text(entry, "scope")});
        }
    }
    return routes;
}

void restore_addresses(CommandRunner& runner, const AdapterState& state) {
    QString gateway = state.gateway.value_or(QString());
    for (const AdapterAddress& address : state.ips) {
        const RunResult result = runner.run_powershell(
            script_on_adapter(state.alias, {new_address_line(address.ip_address,
                                                             address.prefix_length, gateway)}),
            CHANGE_TIMEOUT_S);
        if (result.exit_code != 0) {
            throw Error(error_or_output_or(
                result, QStringLiteral("IP visszaállítás hiba: %1").arg(address.ip_address)));
        }
        gateway.clear(); // the default route goes with the first address only
    }
}

void restore_dns(CommandRunner& runner, const AdapterState& state) {
    // Best effort: the addresses are back already.
    runner.run_powershell(script_on_adapter(state.alias, {dns_servers_line(state.dns)}),
                          DNS_TIMEOUT_S);
}

} // namespace

Json AdapterState::to_json() const {
    Json addresses = Json::array();
    for (const AdapterAddress& address : ips) {
        Json entry{{"IPAddress", ss(address.ip_address)}, {"PrefixLength", address.prefix_length}};
        if (!address.broadcast.isEmpty()) {
            entry["Broadcast"] = ss(address.broadcast);
        }
        addresses.push_back(std::move(entry));
    }
    Json document{{"alias", ss(alias)},
                  {"dhcp", ss(dhcp)},
                  {"gateway", gateway ? Json(ss(*gateway)) : Json(nullptr)},
                  {"dns", text_list(dns)}};
    if (!dns_static.isEmpty()) {
        document["dns_static"] = text_list(dns_static);
    }
    document["ips"] = addresses;
    // A Windows document keeps the form every earlier backup has.
    if (platform != PLATFORM_WINDOWS) {
        document["platform"] = ss(platform);
    }
    if (!routes.empty()) {
        document["routes"] = routes_to_json(routes);
    }
    if (nm_managed) {
        document["nm_managed"] = true;
    }
    return document;
}

AdapterState AdapterState::from_json(const Json& value) {
    AdapterState state;
    state.alias = json_text(value, "alias");
    state.dhcp = json_text(value, "dhcp", state.dhcp);
    if (const Json* gateway = json_member(value, "gateway"); gateway && gateway->is_string()) {
        state.gateway = qs(gateway->get<std::string>());
    }
    state.dns = texts_of(json_member(value, "dns"));
    state.dns_static = texts_of(json_member(value, "dns_static"));
    for (const Json& entry : as_list(json_member(value, "ips"))) {
        const QString address = json_text(entry, "IPAddress");
        if (!address.isEmpty()) {
            state.ips.push_back({address, whole_number(entry, "PrefixLength").value_or(24),
                                 json_text(entry, "Broadcast")});
        }
    }
    state.platform = json_text(value, "platform", PLATFORM_WINDOWS);
    state.routes = routes_from_json(json_member(value, "routes"));
    state.nm_managed = json_truthy(value, "nm_managed", false);
    return state;
}

QString foreign_state_text(const AdapterState& state) {
    return QStringLiteral("Az adapter mentése %1 alatt készült, ezen a rendszeren nem állítható "
                          "vissza: %2")
        .arg(state.platform, state.alias);
}

AdapterState static_ip_state(const QString& alias, const QString& address, int prefix_length) {
    AdapterState state;
    state.alias = alias;
    state.dhcp = QStringLiteral("Disabled");
    state.ips = {{address, prefix_length}};
    return state;
}

NetworkManager::NetworkManager(CommandRunner& command_runner)
    : runner(command_runner) {}

AdminCheck NetworkManager::is_admin() const {
    RunResult result;
    try {
        result = runner.run_powershell(admin_script(), ADMIN_TIMEOUT_S);
    } catch (const Error& error) {
        return {false, error.message()};
    }
    if (result.exit_code != 0) {
        return {false, result.err.isEmpty() ? result.out : result.err};
    }
    return {result.out.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0, QString()};
}

std::vector<AdapterListEntry> NetworkManager::list_adapters() const {
    const RunResult result = runner.run_powershell(list_adapters_script(), LIST_TIMEOUT_S);
    if (result.exit_code != 0 || result.out.isEmpty()) {
        throw Error(error_or(result, QStringLiteral("Nem sikerült lekérni az adaptereket")));
    }
    const Json parsed = parse_output(result.out);
    std::vector<AdapterListEntry> adapters;
    for (const Json& entry : as_list(&parsed)) {
        if (entry.is_object()) {
            adapters.push_back(AdapterListEntry::from_json(entry));
        }
    }
    return adapters;
}

AdapterState NetworkManager::get_ipv4_state(const QString& alias) const {
    const RunResult result = runner.run_powershell(ipv4_state_script(alias), STATE_TIMEOUT_S);
    if (result.exit_code != 0 || result.out.isEmpty()) {
        throw Error(error_or(result, QStringLiteral("Nem sikerült lekérni az adapter állapotát")));
    }
    return AdapterState::from_json(parse_output(result.out));
}

void NetworkManager::set_static_ip(const QString& alias, const QString& address,
                                   int prefix_length) const {
    const RunResult result =
        runner.run_powershell(static_ip_script(alias, address, prefix_length), CHANGE_TIMEOUT_S);
    if (result.exit_code != 0) {
        throw Error(error_or_output_or(result, QStringLiteral("Host IP beállítás sikertelen")));
    }
}

void NetworkManager::restore_state(const AdapterState& state) const {
    if (state.alias.isEmpty()) {
        throw Error(QStringLiteral("Nincs mentett alias"));
    }
    if (state.platform != PLATFORM_WINDOWS) {
        throw Error(foreign_state_text(state));
    }
    // Clean-up first; whatever it reports, the saved state is applied next. A static state goes
    // onto an interface whose DHCP is switched off first: the addresses would be refused while
    // DHCP is on.
    const bool to_dhcp = state.dhcp.toLower().startsWith(QStringLiteral("enabled"));
    QStringList clean_up{remove_addresses_line(), remove_default_routes_line()};
    if (!to_dhcp) {
        clean_up.prepend(dhcp_off_line());
    }
    runner.run_powershell(script_on_adapter(state.alias, clean_up), CHANGE_TIMEOUT_S);
    if (to_dhcp) {
        const RunResult result = runner.run_powershell(
            enable_dhcp_script(state.alias, state.dns_static), CHANGE_TIMEOUT_S);
        if (result.exit_code != 0) {
            throw Error(error_or_output_or(result, QStringLiteral("DHCP visszaállítás hiba")));
        }
        return;
    }
    restore_addresses(runner, state);
    restore_dns(runner, state);
}

std::vector<InterfaceAddressRow> NetworkManager::list_ipv4_addresses() const {
    const RunResult result =
        runner.run_powershell(ipv4_addresses_script(), ADDRESS_QUERY_TIMEOUT_S);
    if (result.exit_code != 0) {
        throw Error(error_or(result, QStringLiteral("Nem sikerült lekérni az IPv4 címeket")));
    }
    if (result.out.isEmpty()) {
        return {}; // no IPv4 address anywhere: ConvertTo-Json prints nothing
    }
    const Json parsed = parse_output(result.out);
    std::vector<InterfaceAddressRow> rows;
    for (const Json& entry : as_list(&parsed)) {
        const QString ip = json_text(entry, "IPAddress");
        const std::optional<int> prefix = whole_number(entry, "PrefixLength");
        if (!ip.isEmpty() && prefix) {
            rows.push_back(
                {json_text(entry, "InterfaceAlias"), ip, *prefix, json_text(entry, "Gateway")});
        }
    }
    return rows;
}

} // namespace korvane
