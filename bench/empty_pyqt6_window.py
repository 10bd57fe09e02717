#!/usr/bin/env python3
"""An empty PyQt6 QMainWindow (same Qt as the program), shown maximised; after its first paint it
prints what bench/startup_probe.h prints and ends."""
import os
import sys
import time

from PyQt6.QtCore import QEvent, QObject, QTimer
from PyQt6.QtWidgets import QApplication, QMainWindow


def process_age_ms():
    with open("/proc/self/stat", "rb") as stat:
        text = stat.read()
    fields = text[text.rindex(b")") + 2:].split(b" ")
    start_ticks = float(fields[22 - 3])
    now_ms = time.clock_gettime(time.CLOCK_BOOTTIME) * 1e3
    return now_ms - start_ticks * 1e3 / os.sysconf("SC_CLK_TCK")


def peak_rss_mib():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return float(line.split()[1]) / 1024
    return -1.0


class FirstPaint(QObject):
    seen = False

    def eventFilter(self, watched, event):
        if event.type() == QEvent.Type.Paint and not self.seen:
            self.seen = True
            QTimer.singleShot(0, report)
        return False


def report():
    age = process_age_ms()
    print(f"since_start_ms={age:.1f} paint_realtime_ns={time.time_ns()} "
          f"peak_rss_mib={peak_rss_mib():.2f}", flush=True)
    QApplication.quit()


app = QApplication(sys.argv)
window = QMainWindow()
probe = FirstPaint()
window.installEventFilter(probe)
window.showMaximized()
sys.exit(app.exec())
