#pragma once

#include "services/dhcp_backend.h"
#include "services/network_manager.h"
#include "services/platform.h"

#include <memory>

namespace korvane {

// The one place that picks a system's implementation of the lab's services: the callers only see
// the interfaces. Windows gets PowerShell and Open DHCP Server, any other system iproute2 and
// dnsmasq.
std::unique_ptr<AdapterControl> make_network_manager(const Platform& platform,
                                                     CommandRunner& runner);
std::unique_ptr<DhcpBackend> make_dhcp_backend(const Platform& platform, QString exe_path,
                                               QString runtime_dir);

} // namespace korvane
