#pragma once

#include <QTest>
#include <chrono>
#include <functional>

namespace korvane::testing {

// Whether `happened` stayed false while the event loop ran for the whole `span`.
bool nothing_happens_for(std::chrono::milliseconds span, const std::function<bool()>& happened);

} // namespace korvane::testing

// The check that something does not happen: runs the event loop for `span` and fails the test
// function (as QVERIFY2 does, with `reason`) as soon as `expr` turns true. The caller says why
// `span` is long enough for it to have happened.
#define EXPECT_NOTHING_FOR(span, expr, reason)                                                     \
    QVERIFY2(korvane::testing::nothing_happens_for(span, [&] { return bool(expr); }), reason)
