#include "fakes/event_loop_stall_probe.h"

#include <algorithm>

namespace korvane::testing {

EventLoopStallProbe::EventLoopStallProbe(QObject* parent)
    : QObject(parent) {
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, this, &EventLoopStallProbe::tick);
    restart();
}

std::chrono::milliseconds EventLoopStallProbe::longest_gap() const {
    return std::chrono::milliseconds(std::max(longest_ms, since_tick.elapsed()));
}

void EventLoopStallProbe::restart() {
    longest_ms = 0;
    tick_count = 0;
    since_tick.start();
    timer.start();
}

void EventLoopStallProbe::tick() {
    longest_ms = std::max(longest_ms, since_tick.restart());
    ++tick_count;
}

} // namespace korvane::testing
