#pragma once

#include "base/json.h"

#include <QString>

namespace korvane::testing {

// Compact JSON text, so that QCOMPARE prints both sides of a mismatch.
inline QString dumped(const Json& value) {
    return qs(value.dump());
}

} // namespace korvane::testing

// Compares a JSON value with another value or with anything a Json can be built from.
#define JSON_COMPARE(actual, expected)                                                             \
    QCOMPARE(korvane::testing::dumped(actual), korvane::testing::dumped(korvane::Json(expected)))
