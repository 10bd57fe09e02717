#pragma once

#include <QString>

namespace korvane {

// Linux: whether the process may change network interfaces, from its /proc/self/status text:
// the effective user is root, or CAP_NET_ADMIN is in the effective capability set.
bool status_allows_network_admin(const QString& proc_status);

// What the user is told when the program lacks the rights to change an adapter.
QString admin_required_text(bool windows);

} // namespace korvane
