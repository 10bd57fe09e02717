#pragma once

#include <QString>
#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace korvane {

// A button with its style role ("primary", "success", "danger", "muted") and object name.
QPushButton* role_button(const QString& text, const QString& role, const char* name);
// One row of widgets; the one at `stretch_at` takes the spare width, else a stretch ends it.
QHBoxLayout* widget_row(std::initializer_list<QWidget*> widgets, int stretch_at = -1);

} // namespace korvane
