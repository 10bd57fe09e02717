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

QString interface_of(const QString& alias) {
    return QStringLiteral("-InterfaceAlias ") + quoted(alias);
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

QString remove_addresses_line(const QString& alias) {
    return QStringLiteral("Get-NetIPAddress %1 -AddressFamily IPv4 -ErrorAction SilentlyContinue"
                          " | Remove-NetIPAddress -Confirm:$false -ErrorAction SilentlyContinue")
        .arg(interface_of(alias));
}

QString remove_default_routes_line(const QString& alias) {
    return QStringLiteral("Get-NetRoute %1 -AddressFamily IPv4 -DestinationPrefix '0.0.0.0/0'"
                          " -ErrorAction SilentlyContinue"
                          " | Remove-NetRoute -Confirm:$false -ErrorAction SilentlyContinue")
        .arg(interface_of(alias));
}

QString reset_dns_line(const QString& alias) {
    return QStringLiteral(
               "Set-DnsClientServerAddress %1 -ResetServerAddresses -ErrorAction SilentlyContinue"
               " | Out-Null")
        .arg(interface_of(alias));
}

QString new_address_line(const QString& alias, const QString& address, int prefix_length,
                         const QString& gateway) {
    QString line = QStringLiteral("New-NetIPAddress %1 -IPAddress %2 -PrefixLength %3")
                       .arg(interface_of(alias), quoted(address), QString::number(prefix_length));
    if (!gateway.isEmpty()) {
        line += QStringLiteral(" -DefaultGateway ") + quoted(gateway);
    }
    return line + QStringLiteral(" -ErrorAction Stop | Out-Null");
}

QString set_dns_servers_line(const QString& alias, const QStringList& servers) {
    QStringList literals;
    for (const QString& server : servers) {
        literals << quoted(server);
    }
    return QStringLiteral("Set-DnsClientServerAddress %1 -ServerAddresses @(%2)"
                          " -ErrorAction SilentlyContinue | Out-Null")
        .arg(interface_of(alias), literals.join(QLatin1Char(',')));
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
    const QString on = interface_of(alias) + QStringLiteral(" -AddressFamily IPv4");
    return script_of({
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
        QStringLiteral("[pscustomobject]@{ alias = %1; dhcp = $dhcp; gateway = $gateway;"
                       " dns = $dns; ips = $ips } | ConvertTo-Json -Depth 5")
            .arg(quoted(alias)),
    });
}

QString static_ip_script(const QString& alias, const QString& address, int prefix_length) {
    return script_of({
        QStringLiteral("Set-NetIPInterface %1 -AddressFamily IPv4 -Dhcp Disabled"
                       " -ErrorAction SilentlyContinue | Out-Null")
            .arg(interface_of(alias)),
        remove_addresses_line(alias),
        remove_default_routes_line(alias),
        new_address_line(alias, address, prefix_length, QString()),
        reset_dns_line(alias),
        QStringLiteral("'OK'"),
    });
}

QString enable_dhcp_script(const QString& alias) {
    return script_of({
        QStringLiteral("Set-NetIPInterface %1 -AddressFamily IPv4 -Dhcp Enabled"
                       " -ErrorAction Stop | Out-Null")
            .arg(interface_of(alias)),
        reset_dns_line(alias),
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

void restore_addresses(CommandRunner& runner, const AdapterState& state) {
    QString gateway = state.gateway.value_or(QString());
    for (const AdapterAddress& address : state.ips) {
        const RunResult result = runner.run_powershell(
            new_address_line(state.alias, address.ip_address, address.prefix_length, gateway),
            CHANGE_TIMEOUT_S);
        if (result.exit_code != 0) {
            throw Error(error_or_output_or(
                result, QStringLiteral("IP visszaállítás hiba: %1").arg(address.ip_address)));
        }
        gateway.clear(); // the default route goes with the first address only
    }
}

void restore_dns(CommandRunner& runner, const AdapterState& state) {
    QStringList servers;
    for (const QString& server : state.dns) {
        if (!server.isEmpty()) {
            servers << server;
        }
    }
    const QString line = servers.isEmpty() ? reset_dns_line(state.alias)
                                           : set_dns_servers_line(state.alias, servers);
    runner.run_powershell(line, DNS_TIMEOUT_S); // best effort: the addresses are back already
}

} // namespace

Json AdapterState::to_json() const {
    Json addresses = Json::array();
    for (const AdapterAddress& address : ips) {
        addresses.push_back(
            Json{{"IPAddress", ss(address.ip_address)}, {"PrefixLength", address.prefix_length}});
    }
    Json servers = Json::array();
    for (const QString& server : dns) {
        servers.push_back(ss(server));
    }
    return Json{{"alias", ss(alias)},
                {"dhcp", ss(dhcp)},
                {"gateway", gateway ? Json(ss(*gateway)) : Json(nullptr)},
                {"dns", servers},
                {"ips", addresses}};
}

AdapterState AdapterState::from_json(const Json& value) {
    AdapterState state;
    state.alias = json_text(value, "alias");
    state.dhcp = json_text(value, "dhcp", state.dhcp);
    if (const Json* gateway = json_member(value, "gateway"); gateway && gateway->is_string()) {
        state.gateway = qs(gateway->get<std::string>());
    }
    for (const Json& server : as_list(json_member(value, "dns"))) {
        if (server.is_string()) {
            state.dns << qs(server.get<std::string>());
        }
    }
    for (const Json& entry : as_list(json_member(value, "ips"))) {
        const QString address = json_text(entry, "IPAddress");
        if (!address.isEmpty()) {
            state.ips.push_back({address, whole_number(entry, "PrefixLength").value_or(24)});
        }
    }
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
            adapters.push_back(entry);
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
    // Clean-up first; whatever it reports, the saved state is applied next.
    runner.run_powershell(
        script_of({remove_addresses_line(state.alias), remove_default_routes_line(state.alias)}),
        CHANGE_TIMEOUT_S);
    if (state.dhcp.toLower().startsWith(QStringLiteral("enabled"))) {
        const RunResult result =
            runner.run_powershell(enable_dhcp_script(state.alias), CHANGE_TIMEOUT_S);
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
