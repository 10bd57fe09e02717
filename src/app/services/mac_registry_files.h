#pragma once

#include "model/mac_registry.h"

#include <QStringList>
#include <memory>

namespace korvane {

// What the user's registry files changed: the registry to use (null when no file was there or
// none could be read) and one log line per file.
struct MacRegistryUpdate {
    std::shared_ptr<const MacRegistry> registry;
    QStringList log_lines;
};

// Reads newer IEEE CSV files (oui.csv, mam.csv, oui36.csv, iab.csv) from `folder`; each readable
// one replaces its own kind of the built-in registry, a malformed one is named in the log and the
// built-in kind stays. Reads nothing of the built-in data when the folder holds none of them.
// Takes a while: run it on a worker.
MacRegistryUpdate read_user_mac_registry(const QString& folder);

// The Info page's line: "MAC gyártó-adatbázis: IEEE regiszter (beépített, 2022-08-27)", or each
// kind's source when a user file replaced some.
QString mac_registry_summary(const MacRegistry& registry);

} // namespace korvane
