#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

namespace korvane::testing {

// The longest stall a test allows: 100 ms. Instrumented code (sanitizer builds) and Windows
// programs under Wine run several times slower, so there it is 250 ms; a command waited for on
// the GUI thread (300 ms of simulated latency per run in the tests) still stalls the loop longer
// than either limit.
std::chrono::milliseconds stall_limit();

// Measures whether the event loop stays live: a 20 ms timer that records the longest gap
// between its ticks. A blocked GUI thread shows up as a gap far over 20 ms.
//
//     EventLoopStallProbe probe;          // starts ticking at once
//     ... drive the window, QTRY_VERIFY(done) ...
//     QVERIFY2(probe.longest_gap() < stall_limit(), ...);
class EventLoopStallProbe : public QObject {
public:
    explicit EventLoopStallProbe(QObject* parent = nullptr);

    // The longest gap so far, the open one since the last tick included (so a loop that is
    // blocked right now counts too).
    std::chrono::milliseconds longest_gap() const;
    int ticks() const { return tick_count; }
    // Forgets what was measured and starts again from now.
    void restart();

private:
    void tick();

    QTimer timer;
    QElapsedTimer since_tick;
    qint64 longest_ms = 0;
    int tick_count = 0;
};

} // namespace korvane::testing
