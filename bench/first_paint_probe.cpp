// Preloaded (LD_PRELOAD) into any Qt Widgets program of this machine's Qt: the korvane binary, the
// empty C++ window, the PyQt6 windows. At the first paint of the program's main window (a
// top-level QMainWindow; a dialog painted before it does not count) it prints one line and ends
// the process:
//   since_start_ms     from the kernel's start time of this process (/proc/self/stat, clock
//                      ticks of 10 ms) to the end of the first paint
//   paint_realtime_ns  the wall clock at that moment, so that the launcher can subtract its own
//                      launch time (nanosecond resolution, includes exec and dynamic loading)
//   peak_rss_mib       VmHWM from /proc/self/status at that moment
//   widgets            the main window's widgets, itself included
//   width, height      the window's size, so that a window that was not maximised shows
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

// Field 22 of /proc/self/stat, after the command name in parentheses (which may hold blanks).
double process_age_ms() {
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

double peak_rss_mib() {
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

// Ends the process without its own shutdown: what a program does after its first frame is not
// measured, and a launcher must not wait for it.
[[noreturn]] void report_and_exit(const QWidget& window) {
    const double age_ms = process_age_ms();
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    std::printf("since_start_ms=%.1f paint_realtime_ns=%lld%09ld peak_rss_mib=%.2f widgets=%lld "
                "width=%d height=%d\n",
                age_ms, static_cast<long long>(wall.tv_sec), wall.tv_nsec, peak_rss_mib(),
                static_cast<long long>(window.findChildren<QWidget*>().size()) + 1, window.width(),
                window.height());
    std::fflush(stdout);
    std::_Exit(0);
}

// The paint event is seen before the window handles it; the report is queued behind it, so it
// runs once the whole first frame has been painted.
class FirstPaint final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen && event->type() == QEvent::Paint && is_main_window(watched)) {
            seen = true;
            QWidget* window = static_cast<QWidget*>(watched);
            QMetaObject::invokeMethod(
                this, [window] { report_and_exit(*window); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool is_main_window(const QObject* object) {
        return object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow() &&
               object->inherits("QMainWindow");
    }

    bool seen = false;
};

// Runs when the program creates its application object. The programs the measured one starts
// must not load the probe.
void install_probe() {
    unsetenv("LD_PRELOAD");
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new FirstPaint(app));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install_probe)
