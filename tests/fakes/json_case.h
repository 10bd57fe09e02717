#pragma once

#include "base/json.h"

#include <QMetaType>

namespace korvane::testing {

// A JSON value as a Qt Test data column. Json itself cannot be one: Qt probes a column type for a
// QDebug stream operator, and Json's catch-all converting constructor breaks that probe under
// mingw.
struct JsonCase {
    Json value;
};

} // namespace korvane::testing

Q_DECLARE_METATYPE(korvane::testing::JsonCase)
