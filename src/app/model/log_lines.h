#pragma once

#include "model/card_state.h"

#include <QString>

namespace korvane {

// How the log page colours a line, from the markers the program itself writes: an error
// ("… hiba: …", "sikertelen", "✗") is Err, a warning ("Figyelem", "⚠") Warn, anything else
// Neutral. An error marker wins over a warning one.
CardState log_line_state(const QString& line);

// Whether the line passes the log page's filter: the filter's text anywhere in it, ignoring case;
// a blank filter passes every line.
bool log_line_shown(const QString& line, const QString& filter);

} // namespace korvane
