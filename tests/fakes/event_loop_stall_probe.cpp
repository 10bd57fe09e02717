/*
 * Times the gaps between ticks of a 20 ms timer, which arrive only while the event loop turns, and
 * supplies the limit tests compare the longest gap with; the constructor ends in restart, so
 * since_tick is running before longest_gap reads it.
 */
#include "fakes/event_loop_stall_probe.h"

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace korvane::testing {

namespace {

// Wine's ntdll exports wine_get_version; Windows' own does not.
bool under_wine() {
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

} // namespace

std::chrono::milliseconds stall_limit() {
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool instrumented = true;
#else
    constexpr bool instrumented = false;
#endif
    return std::chrono::milliseconds(instrumented || under_wine() ? 250 : 100);
}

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
    // QElapsedTimer::restart returns the time since the last tick and begins the next gap in the
    // same call.
    longest_ms = std::max(longest_ms, since_tick.restart());
    ++tick_count;
}

} // namespace korvane::testing
