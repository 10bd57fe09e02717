#pragma once

#include "services/network_manager.h"

namespace korvane {

// Linux, through iproute2 ("ip -j" for reading; "ip addr flush/add" and "ip route replace" for
// changes) run by the runner, the link speed and driver from sysfs. An interface that
// NetworkManager manages is handed over to the lab (`nmcli device set {if} managed no`) before
// the first change and given back by the restore, so that NetworkManager neither fights the
// lab address nor loses its connection; without nmcli that step is left out. DNS is the
// system's, not an interface's, so the states carry no servers and the lab leaves DNS alone.
class LinuxNetworkManager : public AdapterControl {
public:
    // `sysfs_net` holds one folder per interface (/sys/class/net); `proc_status` is the
    // process's status file (/proc/self/status).
    explicit LinuxNetworkManager(CommandRunner& runner,
                                 QString sysfs_net = QStringLiteral("/sys/class/net"),
                                 QString proc_status = QStringLiteral("/proc/self/status"));

    // Root, or CAP_NET_ADMIN in the effective set.
    AdminCheck is_admin() const override;
    // Every interface but loopback, in index order.
    std::vector<AdapterListEntry> list_adapters() const override;
    // DHCP "Enabled" when an address has a finite lifetime (a DHCP client's), otherwise
    // "Disabled"; the routes through the interface other than the kernel's own; whether
    // NetworkManager manages it.
    AdapterState get_ipv4_state(const QString& alias) const override;
    // Hands the interface over from NetworkManager, removes every IPv4 address and route from
    // it, switches it on and gives it the one address.
    void set_static_ip(const QString& alias, const QString& address,
                       int prefix_length) const override;
    // Puts back exactly the saved addresses and routes (a state without routes gets its gateway
    // as the default route), then gives the interface back to NetworkManager when it had it.
    // Every saved value is checked before anything changes.
    void restore_state(const AdapterState& state) const override;
    std::vector<InterfaceAddressRow> list_ipv4_addresses() const override;

private:
    RunResult ip(const QStringList& args, const QString& alias, const QString& fallback) const;
    bool nm_manages(const QString& alias) const;
    void set_nm_managed(const QString& alias, bool managed) const;
    QString sysfs_text(const QString& alias, const QString& file) const;

    CommandRunner& runner;
    QString sysfs_net;
    QString proc_status;
};

} // namespace korvane
