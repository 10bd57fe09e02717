#pragma once

#include "base/json.h"

#include <QString>

namespace korvane {

// What the window remembers between runs: the adapter last chosen and the preset on show.
struct UiState {
    QString adapter;
    QString preset;

    bool operator==(const UiState&) const = default;
};

// Read leniently: a missing key, or a value that is not text, leaves that field empty; a document
// that is not a map gives an empty state.
UiState ui_state_from_json(const Json& document);
Json ui_state_to_json(const UiState& state);

} // namespace korvane
