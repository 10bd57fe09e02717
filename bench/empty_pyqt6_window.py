#!/usr/bin/env python3
"""An empty PyQt6 QMainWindow (same Qt as the program), shown maximised. The first-paint probe
(LD_PRELOAD) measures it."""
import sys

from PyQt6.QtWidgets import QApplication, QMainWindow

app = QApplication(sys.argv)
window = QMainWindow()
window.showMaximized()
sys.exit(app.exec())
