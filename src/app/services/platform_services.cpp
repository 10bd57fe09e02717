#include "services/platform_services.h"

#include "services/dnsmasq_backend.h"
#include "services/linux_network_manager.h"

namespace korvane {

std::unique_ptr<AdapterControl> make_network_manager(const Platform& platform,
                                                     CommandRunner& runner) {
    if (platform.is_windows()) {
        return std::make_unique<NetworkManager>(runner);
    }
    return std::make_unique<LinuxNetworkManager>(runner);
}

std::unique_ptr<DhcpBackend> make_dhcp_backend(const Platform& platform, QString exe_path,
                                               QString runtime_dir) {
    if (platform.is_windows()) {
        return std::make_unique<OpenDhcpBackend>(std::move(exe_path), std::move(runtime_dir));
    }
    return std::make_unique<DnsmasqBackend>(std::move(exe_path), std::move(runtime_dir));
}

} // namespace korvane
