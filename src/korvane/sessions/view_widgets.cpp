#include "sessions/view_widgets.h"

#include "widgets.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

QPushButton* role_button(const QString& text, const QString& role, const char* name) {
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    tag_button(button, role);
    return button;
}

QHBoxLayout* widget_row(std::initializer_list<QWidget*> widgets, int stretch_at) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    int index = 0;
    for (QWidget* widget : widgets) {
        row->addWidget(widget, index == stretch_at ? 1 : 0);
        ++index;
    }
    if (stretch_at < 0) {
        row->addStretch(1);
    }
    return row;
}

} // namespace korvane
