/*
 * Turns a qWaitFor() wait around, so that running into the time limit is the success.
 */
#include "fakes/nothing_happens.h"

namespace korvane::testing {

bool nothing_happens_for(std::chrono::milliseconds span, const std::function<bool()>& happened) {
    return !QTest::qWaitFor(happened, int(span.count()));
}

} // namespace korvane::testing
