#pragma once

#include <QSize>
#include <optional>

namespace korvane {

// The window's restored (not maximised) size: 92 % of the screen's available area, kept
// between 980 × 680 and 1400 × 900; 1200 × 800 when the area is unknown. The window's own
// minimum size still applies on top of this.
QSize restored_window_size(const std::optional<QSize>& available);

} // namespace korvane
