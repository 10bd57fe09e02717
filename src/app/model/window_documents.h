#pragma once

#include "base/json.h"

#include <QByteArray>
#include <optional>

namespace korvane {

// The documents the main window loads at start, with their defaults.

// The lab profile from the bytes of its file; the built-in default profile when the file is
// absent, not valid JSON or not a map.
Json lab_profile_or_default(const std::optional<QByteArray>& file_bytes);
Json default_lab_profile();
// The tool catalog from the bytes of its file; a map with an empty "tools" list when the file is
// absent or unreadable.
Json catalog_or_default(const std::optional<QByteArray>& file_bytes);

// `document` when it is of the same kind (map or list) as `fallback`, else `fallback`.
Json same_kind_or(const Json& document, const Json& fallback);

// APP_VERSION without its leading "v" ("4.3.5"), as the versioned documents store it.
QString stored_app_version();

// {"version": APP_VERSION without its "v", "<list_key>": []}: the empty tool packs and lab
// profiles documents.
Json versioned_empty_document(const char* list_key);

// The profile's dhcp.lease_time_seconds, or 86400 when missing or not a whole number of
// 1–2147483647 seconds (what the DHCP servers take).
qint64 lease_seconds_of_profile(const Json& profile);
// The log line for a lease time the profile gives but lease_seconds_of_profile cannot use;
// empty when there is none or it is usable.
QString profile_lease_problem(const Json& profile);
// True only when the lab profiles document holds a true "safe_lab_mode_default".
bool safe_lab_mode_default_of(const Json& lab_profiles);

} // namespace korvane
