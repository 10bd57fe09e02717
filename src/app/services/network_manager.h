#pragma once

#include "base/json.h"
#include "model/adapter_networks.h"
#include "services/process_runner.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvane {

// One adapter as Get-NetAdapter lists it, keys as Windows names them: Name (the alias, the
// adapter's identity everywhere), InterfaceDescription, Status, MacAddress, InterfaceIndex,
// LinkSpeed.
using AdapterListEntry = Json;

struct AdapterAddress {
    QString ip_address;
    int prefix_length = 24;

    bool operator==(const AdapterAddress&) const = default;
};

// The IPv4 state of one adapter. Its JSON form is also the adapter backup file, so `to_json`
// writes exactly {"alias", "dhcp", "gateway" (text or null), "dns", "dns_static" (only when not
// empty), "ips"} in that order and `from_json` reads it back tolerantly (a wrong type counts as
// missing).
struct AdapterState {
    QString alias;
    QString dhcp = QStringLiteral("Unknown"); // "Enabled", "Disabled" or "Unknown"
    std::optional<QString> gateway;
    QStringList dns; // the servers in effect, DHCP-given or set by hand
    // Only the servers set by hand (the interface's NameServer value); a backup written before
    // they were recorded has none.
    QStringList dns_static;
    std::vector<AdapterAddress> ips; // link-local addresses never appear here

    Json to_json() const;
    static AdapterState from_json(const Json& value);

    bool operator==(const AdapterState&) const = default;
};

// What a successful NetworkManager::set_static_ip leaves on the adapter: DHCP off, exactly that
// address, no gateway, no DNS server.
AdapterState static_ip_state(const QString& alias, const QString& address, int prefix_length);

struct AdminCheck {
    bool is_admin = false;
    QString error; // why the check could not say yes; empty when it ran cleanly
};

// The only code that reads or changes an adapter's IPv4 configuration, through PowerShell.
// Every operation but `is_admin` throws Error with PowerShell's standard error or a fixed text.
// Aliases are matched literally and case-insensitively, as Windows names adapters; every
// operation on an alias that names no adapter throws "Adapter nem található: {alias}".
class NetworkManager {
public:
    explicit NetworkManager(CommandRunner& runner);

    AdminCheck is_admin() const;
    std::vector<AdapterListEntry> list_adapters() const;
    AdapterState get_ipv4_state(const QString& alias) const;
    // Leaves DHCP off, every old address and default route removed, DNS reset; no gateway.
    void set_static_ip(const QString& alias, const QString& address, int prefix_length) const;
    // A DHCP state gets DHCP back and, after it, the servers set by hand (`dns_static`); any other
    // state gets its addresses, its gateway on the first of them, and its `dns`.
    void restore_state(const AdapterState& state) const;
    // Every non-link-local IPv4 address of the machine with its interface's lowest-metric
    // default gateway, in the order Windows lists them.
    std::vector<InterfaceAddressRow> list_ipv4_addresses() const;

private:
    CommandRunner& runner;
};

} // namespace korvane
