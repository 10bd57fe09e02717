#pragma once

#include "lab/lab_controller.h"

#include <QTest>
#include <functional>
#include <memory>
#include <optional>

namespace korvane::testing {

// Starts a lab action and runs the event loop until it ends: whether it did its part; none when
// it was refused or took longer than 30 s.
inline std::optional<bool> outcome_of(const std::function<bool(ActionDone)>& start) {
    auto result = std::make_shared<std::optional<bool>>();
    if (!start([result](bool ok) { *result = ok; })) {
        return std::nullopt;
    }
    if (!QTest::qWaitFor([result] { return result->has_value(); }, 30000)) {
        return std::nullopt;
    }
    return *result;
}

} // namespace korvane::testing
