#pragma once

#include "base/json.h"
#include "model/lab_marker.h"

#include <QString>
#include <optional>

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

enum class BackupDecision {
    Save,   // replace the backup with the adapter's live state
    Keep,   // the backup already holds this adapter's state from before the lab: use it
    Refuse, // the backup holds another adapter's state from before a lab not undone yet
};

// What a host-address apply or a lab start on `alias` does with the backup file. While a marker
// names the adapter whose state the backup holds, that backup is never overwritten: it is kept
// for the same adapter and the change is refused for another one until the first is restored.
// Otherwise a backup of `alias` is kept while the adapter still carries the form's lab state.
BackupDecision backup_decision(const Json& backup_file, const std::optional<LabMarker>& marker,
                               const QString& alias, const Json& live, const QString& host,
                               int prefix);

// Why a change was refused (BackupDecision::Refuse).
QString backup_refused_text(const LabMarker& marker);

} // namespace korvane
