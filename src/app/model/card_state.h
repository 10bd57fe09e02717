#pragma once

namespace korvane {

// The colour state of a status card; the GUI turns it into the card's strip colour.
enum class CardState { Ok, Warn, Err, Neutral, Info };

} // namespace korvane
