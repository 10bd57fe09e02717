#pragma once
// Shared by the start-up benchmarks: waits for the first paint of a window, then prints how long
// the process has existed and its peak resident memory, and ends the event loop.
//   since_start_ms     from the kernel's start time of this process (/proc/self/stat, clock
//                      ticks of 10 ms) to the end of the first paint
//   paint_realtime_ns  the wall clock at that moment, so that the launcher can subtract its own
//                      launch time (nanosecond resolution, includes exec and dynamic loading)
//   peak_rss_mib       VmHWM from /proc/self/status

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace startup_probe {

// Field 22 of /proc/self/stat, after the command name in parentheses (which may hold blanks).
inline double process_age_ms() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Fields from the third on; the start time is the 22nd.
    const double start_ticks = fields.value(22 - 3).toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double now_ms =
        static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    return now_ms - start_ticks * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

inline double peak_rss_mib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
        }
    }
    return -1;
}

inline void report() {
    const double age_ms = process_age_ms();
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    std::printf("since_start_ms=%.1f paint_realtime_ns=%lld%09ld peak_rss_mib=%.2f\n", age_ms,
                static_cast<long long>(wall.tv_sec), wall.tv_nsec, peak_rss_mib());
    std::fflush(stdout);
}

// The paint event is seen before the window handles it; the report is queued behind it, so it
// runs once the first frame has been painted.
class FirstPaint final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    report();
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen = false;
};

} // namespace startup_probe
