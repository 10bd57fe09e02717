#include "style.h"

namespace korvane {

const QString APP_STYLESHEET = QStringLiteral(R"(
QMainWindow {
    background: #0b1220;
    color: #e5e7eb;
}
QWidget {
    color: #e5e7eb;
    font-size: 10pt;
}

/* Transparent scroll areas: the half-transparent cards must not sit on white. */
QScrollArea, QScrollArea > QWidget#qt_scrollarea_viewport,
QScrollArea > QWidget#qt_scrollarea_viewport > QWidget {
    background: transparent;
    border: none;
}

QLabel#titleMain {
    font-size: 18pt;
    font-weight: 700;
    color: #f8fafc;
}
QLabel#titleSub {
    color: rgba(226, 232, 240, 0.88);
}
QLabel#versionBadge {
    background: rgba(59, 130, 246, 0.16);
    border: 1px solid rgba(96, 165, 250, 0.45);
    border-radius: 12px;
    padding: 4px 10px;
    color: #bfdbfe;
    font-weight: 700;
}
QLabel#headerToolSummary {
    color: rgba(226, 232, 240, 0.92);
    font-weight: 700;
    padding: 4px 10px;
    border-radius: 12px;
    border: 1px solid rgba(148, 163, 184, 0.22);
    background: rgba(148, 163, 184, 0.08);
}

QFrame#hero {
    background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1,
                                stop: 0 rgba(30, 41, 59, 225), stop: 1 rgba(15, 23, 42, 235));
    border: 1px solid rgba(148, 163, 184, 0.22);
    border-radius: 18px;
}
korvane--Panel {
    background: rgba(255, 255, 255, 0.045);
    border: 1px solid rgba(148, 163, 184, 0.22);
    border-radius: 16px;
}
korvane--StatusCard {
    background: rgba(255, 255, 255, 0.05);
    border: 1px solid rgba(148, 163, 184, 0.20);
    border-radius: 14px;
}
QLabel#cardTitle {
    color: rgba(226, 232, 240, 0.82);
    font-size: 9pt;
}
QLabel#cardValue {
    font-size: 10.5pt;
    font-weight: 700;
    color: #f8fafc;
}

QTabWidget::pane {
    border: 1px solid rgba(148, 163, 184, 0.20);
    border-radius: 14px;
    top: -1px;
    background: rgba(15, 23, 42, 0.65);
}
QTabBar::tab {
    background: rgba(255, 255, 255, 0.04);
    border: 1px solid rgba(148, 163, 184, 0.18);
    color: #cbd5e1;
    padding: 8px 14px;
    margin-right: 6px;
    border-top-left-radius: 10px;
    border-top-right-radius: 10px;
    min-width: 90px;
}
QTabBar::tab:selected {
    background: rgba(59, 130, 246, 0.14);
    border: 1px solid rgba(96, 165, 250, 0.42);
    color: #dbeafe;
    font-weight: 700;
}

QTreeWidget#sidebar {
    background: rgba(15, 23, 42, 0.75);
    border: none;
    border-radius: 12px;
    padding: 6px;
    show-decoration-selected: 0;
}
QTreeWidget#sidebar::item {
    padding: 8px 10px;
    border-radius: 10px;
    color: #cbd5e1;
}
QTreeWidget#sidebar::item:selected {
    background: rgba(59, 130, 246, 0.16);
    border: 1px solid rgba(96, 165, 250, 0.45);
    color: #dbeafe;
}
QTreeWidget#sidebar::branch {
    border-image: none;
}
QFrame#sidebarFrame {
    background: rgba(15, 23, 42, 0.78);
    border: 1px solid rgba(148, 163, 184, 0.20);
    border-radius: 14px;
}

QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox, QTextEdit, QPlainTextEdit, QListWidget,
QListView, QTableWidget, QTableView {
    background: rgba(15, 23, 42, 0.75);
    border: 1px solid rgba(148, 163, 184, 0.22);
    border-radius: 10px;
    padding: 6px 8px;
    selection-background-color: rgba(59, 130, 246, 0.35);
}
QComboBox QAbstractItemView {
    background: #0f172a;
    border: 1px solid rgba(148, 163, 184, 0.25);
}

QPushButton {
    background: rgba(255, 255, 255, 0.05);
    border: 1px solid rgba(148, 163, 184, 0.24);
    border-radius: 10px;
    padding: 8px 12px;
    font-weight: 700;
    color: #e5e7eb;
}
QPushButton:hover {
    background: rgba(255, 255, 255, 0.14);
    border: 1px solid rgba(226, 232, 240, 0.62);
}
/* The content moves one pixel right and down while pressed. */
QPushButton:pressed {
    background: rgba(255, 255, 255, 0.24);
    border: 1px solid rgba(248, 250, 252, 0.95);
    padding-top: 9px;
    padding-left: 13px;
    padding-right: 11px;
    padding-bottom: 7px;
}
QPushButton:disabled {
    color: rgba(226, 232, 240, 0.45);
    background: rgba(255, 255, 255, 0.02);
    border: 1px solid rgba(148, 163, 184, 0.10);
}

QPushButton[role="primary"] {
    background: rgba(59, 130, 246, 0.16);
    border: 1px solid rgba(96, 165, 250, 0.45);
    color: #dbeafe;
}
QPushButton[role="primary"]:hover {
    background: rgba(59, 130, 246, 0.26);
    border: 1px solid rgba(147, 197, 253, 0.70);
}
QPushButton[role="primary"]:pressed {
    background: rgba(59, 130, 246, 0.36);
    border: 1px solid rgba(191, 219, 254, 0.85);
}
QPushButton[role="success"] {
    background: rgba(34, 197, 94, 0.16);
    border: 1px solid rgba(74, 222, 128, 0.45);
    color: #dcfce7;
}
QPushButton[role="success"]:hover {
    background: rgba(34, 197, 94, 0.26);
    border: 1px solid rgba(134, 239, 172, 0.68);
}
QPushButton[role="success"]:pressed {
    background: rgba(34, 197, 94, 0.34);
    border: 1px solid rgba(187, 247, 208, 0.82);
}
QPushButton[role="danger"] {
    background: rgba(239, 68, 68, 0.14);
    border: 1px solid rgba(248, 113, 113, 0.38);
    color: #fee2e2;
}
QPushButton[role="danger"]:hover {
    background: rgba(239, 68, 68, 0.24);
    border: 1px solid rgba(252, 165, 165, 0.65);
}
QPushButton[role="danger"]:pressed {
    background: rgba(239, 68, 68, 0.32);
    border: 1px solid rgba(254, 202, 202, 0.8);
}
QPushButton[role="muted"] {
    color: #cbd5e1;
}
QPushButton[role="muted"]:hover {
    border: 1px solid rgba(148, 163, 184, 0.50);
}
/* After the roles, which would otherwise paint a disabled button like an enabled one. */
QPushButton[role]:disabled {
    color: rgba(226, 232, 240, 0.45);
    background: rgba(255, 255, 255, 0.02);
    border: 1px solid rgba(148, 163, 184, 0.10);
}

QHeaderView::section {
    background: #1e293b;
    border: none;
    border-bottom: 1px solid rgba(148, 163, 184, 0.45);
    padding: 8px;
    font-weight: 700;
    color: #e2e8f0;
}
QTableCornerButton::section {
    background: #1e293b;
    border: none;
    border-bottom: 1px solid rgba(148, 163, 184, 0.45);
    border-right: 1px solid rgba(148, 163, 184, 0.25);
    padding: 8px;
    font-weight: 700;
    color: #e2e8f0;
}
QTableView, QTableWidget {
    gridline-color: rgba(148, 163, 184, 0.10);
    alternate-background-color: rgba(255, 255, 255, 0.03);
    selection-background-color: rgba(59, 130, 246, 0.28);
}
QTableView::item, QTableWidget::item {
    padding: 6px;
}
QTableView::item:selected, QTableWidget::item:selected {
    color: #f8fafc;
    background: rgba(59, 130, 246, 0.28);
}

QCheckBox {
    spacing: 8px;
    color: #e2e8f0;
}
QCheckBox:hover {
    color: #f8fafc;
}
QCheckBox:checked {
    color: #dcfce7;
    font-weight: 700;
}
QCheckBox::indicator {
    width: 16px;
    height: 16px;
}
QCheckBox::indicator:unchecked {
    border: 1px solid rgba(148, 163, 184, 0.45);
    border-radius: 4px;
    background: rgba(15, 23, 42, 0.9);
}
QCheckBox::indicator:checked {
    border: 2px solid #ffffff;
    border-radius: 4px;
    background: #2563eb;
    image: none;
}
QCheckBox::indicator:hover {
    border-color: #e2e8f0;
}
QCheckBox::indicator:disabled {
    border: 1px solid rgba(148, 163, 184, 0.25);
    background: rgba(15, 23, 42, 0.45);
}

QMessageBox {
    background: #0f172a;
}
QDialog#modalDialog {
    background: #0b1220;
}

QScrollBar:vertical, QScrollBar:horizontal {
    background: rgba(15, 23, 42, 0.6);
    border: none;
    margin: 0;
}
QScrollBar:vertical {
    width: 10px;
}
QScrollBar:horizontal {
    height: 10px;
}
QScrollBar::handle {
    background: rgba(148, 163, 184, 0.35);
    border-radius: 5px;
    min-height: 24px;
    min-width: 24px;
}
QScrollBar::handle:hover {
    background: rgba(148, 163, 184, 0.55);
}
QScrollBar::add-line, QScrollBar::sub-line {
    width: 0;
    height: 0;
}
QScrollBar::add-page, QScrollBar::sub-page {
    background: none;
}
)");

} // namespace korvane
