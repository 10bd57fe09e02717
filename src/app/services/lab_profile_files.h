#pragma once

#include "base/json.h"

#include <QString>

namespace korvane {

// One profile as its own JSON file, for export and import.

// Writes the profile exactly as stored (two-space indentation, raw UTF-8) through a temporary
// file and a rename. Throws Error naming the file.
void export_lab_profile(const QString& path, const Json& profile);
// The profile an import file holds. Throws Error: "Nem olvasható: {path} ({reason})" for a
// file that cannot be read, "Érvénytelen profil JSON" for anything but an object with a name.
Json read_lab_profile_file(const QString& path);

} // namespace korvane
