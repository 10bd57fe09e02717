#!/usr/bin/env python3
"""A PyQt6 QMainWindow (same Qt as the program) holding as many widgets as the program's main
window, with the program's style sheet on the application and on the window, shown maximised:
a sidebar tree, then cards of labelled fields and buttons in a scroll area until the count is
reached. The first-paint probe (LD_PRELOAD) measures it.
Usage: many_widgets_pyqt6_window.py <korvane.qss> <widgets>"""
import os
import sys

from PyQt6.QtWidgets import (QApplication, QCheckBox, QComboBox, QFormLayout, QGroupBox,
                             QHBoxLayout, QLabel, QLineEdit, QMainWindow, QPushButton,
                             QScrollArea, QSpinBox, QSplitter, QTreeWidget, QTreeWidgetItem,
                             QVBoxLayout, QWidget)


# Widgets one card adds, its inner ones (the spin box's line edit) included, and a margin.
CARD_WIDGETS = 20


def style_sheet(path):
    """The program's theme; its images come from the resource, here from the source folder."""
    with open(path, encoding="utf-8") as qss:
        text = qss.read()
    return text.replace(":/korvane/", os.path.dirname(os.path.abspath(path)) + "/")


def sidebar():
    tree = QTreeWidget()
    tree.setHeaderHidden(True)
    for group in range(4):
        parent = QTreeWidgetItem(tree, [f"Csoport {group + 1}"])
        for page in range(5):
            QTreeWidgetItem(parent, [f"Oldal {group * 5 + page + 1}"])
    tree.expandAll()
    return tree


def card(number):
    box = QGroupBox(f"Kártya {number}")
    form = QFormLayout(box)
    form.addRow(QLabel("Név"), QLineEdit(f"eszköz-{number}"))
    combo = QComboBox()
    combo.addItems(["Ethernet", "Wi-Fi", "USB"])
    form.addRow(QLabel("Csatoló"), combo)
    spin = QSpinBox()
    spin.setRange(1, 65535)
    form.addRow(QLabel("Port"), spin)
    form.addRow(QLabel("Állapot"), QCheckBox("Engedélyezve"))
    buttons = QHBoxLayout()
    for text in ("Mentés", "Alkalmaz", "Törlés"):
        buttons.addWidget(QPushButton(text))
    form.addRow(buttons)
    return box


def main():
    qss, wanted = style_sheet(sys.argv[1]), int(sys.argv[2])
    app = QApplication(sys.argv)
    app.setStyleSheet(qss)
    window = QMainWindow()
    window.setStyleSheet(qss)
    splitter = QSplitter()
    splitter.addWidget(sidebar())
    scroll = QScrollArea()
    scroll.setWidgetResizable(True)
    body = QWidget()
    column = QVBoxLayout(body)
    scroll.setWidget(body)
    splitter.addWidget(scroll)
    window.setCentralWidget(splitter)
    cards = 0
    # Whole cards while one fits, then single labels up to the exact count.
    while (missing := wanted - len(window.findChildren(QWidget)) - 1) > 0:
        cards += 1
        column.addWidget(card(cards) if missing > CARD_WIDGETS else QLabel(f"Sor {cards}"))
    window.showMaximized()
    sys.exit(app.exec())


if __name__ == "__main__":
    main()
