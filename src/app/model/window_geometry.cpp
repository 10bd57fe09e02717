#include "model/window_geometry.h"

#include <algorithm>

namespace korvane {

namespace {

int scaled_side(int available, int smallest, int largest) {
    // Integer arithmetic keeps the floor exact (no 0.92 rounding surprises).
    const int share = static_cast<int>(static_cast<qint64>(available) * 92 / 100);
    return std::min(largest, std::max(smallest, share));
}

} // namespace

QSize restored_window_size(const std::optional<QSize>& available) {
    if (!available || !available->isValid()) {
        return {1200, 800};
    }
    return {scaled_side(available->width(), 980, 1400), scaled_side(available->height(), 680, 900)};
}

} // namespace korvane
