#pragma once

#include "base/json.h"

#include <QString>

namespace korvane {

// The adapter backup must keep the user's own settings from before the lab. These decide
// whether a host-address apply or a lab start may overwrite it.

// True when `live` is exactly the lab state of the form: DHCP off, no gateway, one address
// equal to host/prefix.
bool is_lab_state(const Json& live, const QString& host, int prefix);

// True when the backup file belongs to `alias` and the adapter still carries the lab state: a lab
// left behind by a crash or a kill, whose backup must be kept.
bool is_backup_of_abandoned_lab(const Json& backup_file, const QString& alias, const Json& live,
                                const QString& host, int prefix);

} // namespace korvane
