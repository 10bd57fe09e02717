#pragma once

#include "base/json.h"
#include "services/json_store.h"

#include <QString>

namespace korvane {

// The pack data as the window starts with it: the file's map, else {"version": …, "packs": []};
// a file that parsed as a map with an empty pack list gets the default packs and is written
// back (a fresh installation would otherwise never have the "Alap" base requirement).
struct LoadedToolPacks {
    Json data;
    bool seeded = false;
    QString save_error{}; // set when seeding could not be written; the data is seeded anyway
};
LoadedToolPacks load_tool_packs(const JsonStore& store);

// Stamps the running version into the pack data (made a map with a pack list) and writes it.
// Throws Error.
void save_tool_packs(const JsonStore& store, Json& data);

// Writes tool_install_wizard_state.json. Throws Error.
void save_wizard_state(const JsonStore& store, const Json& state);

} // namespace korvane
