#pragma once

#include "base/json.h"

#include <QString>
#include <optional>

namespace korvane {

// A lab that changed an adapter and is not undone yet. It is written before the first changing
// script runs and removed only after a successful restore (or a stop without restore the user
// chose), so one found at start-up means the program ended while its lab was up.
struct LabMarker {
    QString alias = {};
    QString host = {};
    int prefix = 0;
    QString started_at = {}; // "%Y-%m-%d %H:%M:%S"
    bool dhcp_started = false;

    // {"alias", "host", "prefix", "started_at", "dhcp_started"} in that order.
    Json to_json() const;
    // Tolerant: a missing key or one of the wrong type takes its default; none when the document
    // names no adapter, since there is nothing to restore then.
    static std::optional<LabMarker> from_json(const Json& value);

    bool operator==(const LabMarker&) const = default;
};

// The start-up question when a marker was left behind; restoring is the safe answer.
QString unfinished_lab_question(const LabMarker& marker);
// The marker in one line, for the log and the runtime panel.
QString unfinished_lab_summary(const LabMarker& marker);

} // namespace korvane
