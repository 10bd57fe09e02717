#pragma once

#include "base/json.h"
#include "model/adapter_list_entry.h"
#include "model/adapter_networks.h"
#include "services/process_runner.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvane {

struct AdapterAddress {
    QString ip_address;
    int prefix_length = 24;
    QString broadcast = {}; // Linux: the address's broadcast, when it has one

    bool operator==(const AdapterAddress&) const = default;
};

// Linux: one IPv4 route through the adapter that the kernel does not make by itself for an
// address. Empty texts are ip's defaults.
struct AdapterRoute {
    QString destination; // "default" or "a.b.c.d/p"
    QString gateway;     // empty for a route on the link
    std::optional<int> metric;
    QString protocol;
    QString scope;

    bool operator==(const AdapterRoute&) const = default;
};

inline const QString PLATFORM_WINDOWS = QStringLiteral("Windows");
inline const QString PLATFORM_LINUX = QStringLiteral("Linux");

// The IPv4 state of one adapter. Its JSON form is also the adapter backup file, so `to_json`
// writes exactly {"alias", "dhcp", "gateway" (text or null), "dns", "dns_static" (only when not
// empty), "ips"} in that order and `from_json` reads it back tolerantly (a wrong type counts as
// missing). A state read on Linux adds "platform", its "routes" when it has any and
// "nm_managed" when true, and its addresses carry "Broadcast" when they have one; a document
// without "platform" is a Windows one, as every backup written before Linux was supported.
struct AdapterState {
    QString alias;
    QString dhcp = QStringLiteral("Unknown"); // "Enabled", "Disabled" or "Unknown"
    std::optional<QString> gateway;
    QStringList dns; // the servers in effect, DHCP-given or set by hand
    // Only the servers set by hand (the interface's NameServer value); a backup written before
    // they were recorded has none.
    QStringList dns_static;
    std::vector<AdapterAddress> ips;     // link-local addresses never appear here
    QString platform = PLATFORM_WINDOWS; // the system whose adapter this is
    std::vector<AdapterRoute> routes;    // Linux: the gateway's default route included
    bool nm_managed = false; // Linux: NetworkManager managed the interface before the lab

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

// The only code that reads or changes an adapter's IPv4 configuration; one implementation per
// system (make_network_manager chooses). Every operation but `is_admin` throws Error with the
// system tool's standard error or a fixed text; every operation on an alias that names no
// adapter throws "Adapter nem található: {alias}". A state of another system is never restored.
class AdapterControl {
public:
    virtual ~AdapterControl() = default;

    virtual AdminCheck is_admin() const = 0;
    virtual std::vector<AdapterListEntry> list_adapters() const = 0;
    virtual AdapterState get_ipv4_state(const QString& alias) const = 0;
    // Leaves DHCP off, every old address and default route removed; no gateway.
    virtual void set_static_ip(const QString& alias, const QString& address,
                               int prefix_length) const = 0;
    virtual void restore_state(const AdapterState& state) const = 0;
    // Every non-link-local IPv4 address of the machine with its interface's lowest-metric
    // default gateway, in the order the system lists them.
    virtual std::vector<InterfaceAddressRow> list_ipv4_addresses() const = 0;
};

// The error of a restore asked for a state of another system.
QString foreign_state_text(const AdapterState& state);

// Windows, through PowerShell. Aliases are matched literally and case-insensitively, as Windows
// names adapters. Setting the static address also resets DNS.
class NetworkManager : public AdapterControl {
public:
    explicit NetworkManager(CommandRunner& runner);

    AdminCheck is_admin() const override;
    std::vector<AdapterListEntry> list_adapters() const override;
    AdapterState get_ipv4_state(const QString& alias) const override;
    void set_static_ip(const QString& alias, const QString& address,
                       int prefix_length) const override;
    // A DHCP state gets DHCP back and, after it, the servers set by hand (`dns_static`); any other
    // state gets its addresses, its gateway on the first of them, and its `dns`.
    void restore_state(const AdapterState& state) const override;
    std::vector<InterfaceAddressRow> list_ipv4_addresses() const override;

private:
    CommandRunner& runner;
};

} // namespace korvane
