#pragma once

#include <QString>

namespace korvane {

// The default lab profile as written at first start (ends with a line feed).
inline const QString DEFAULT_LAB_PROFILE_TEXT = QStringLiteral(R"({
  "profile_name": "Alap lab profil",
  "host_ipv4": "10.66.66.1",
  "prefix_length": 24,
  "restore_adapter_on_stop": true,
  "dhcp": {
    "enabled": true,
    "engine": "OpenDHCPServer",
    "start_ip": "10.66.66.100",
    "end_ip": "10.66.66.150",
    "lease_time_seconds": 86400
  }
}
)");

} // namespace korvane
