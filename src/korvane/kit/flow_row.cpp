/*
 * Lays items out from left to right and breaks to a new line when the next one would overflow the
 * width. Measuring and placing share one routine, arrange, so the height reported for a width
 * matches the lines drawn at that width. The layout owns its items from addItem until takeAt hands
 * them back.
 */
#include "kit/flow_row.h"

#include <QWidget>
#include <algorithm>

namespace korvane {

FlowRow::FlowRow(QWidget* parent, int item_spacing)
    : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(item_spacing);
}

// The item list is this class's own, so the items are deleted here; takeAt returns null once the
// list is empty, which ends the loop.
FlowRow::~FlowRow() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

FlowRow* flow_row(std::initializer_list<QWidget*> widgets) {
    auto* row = new FlowRow();
    for (QWidget* widget : widgets) {
        row->addWidget(widget);
    }
    return row;
}

void FlowRow::addItem(QLayoutItem* item) {
    items.append(item);
}

// Qt takes items until it gets null, so an index out of range must give null and not reach the
// list, which requires a valid one.
QLayoutItem* FlowRow::takeAt(int index) {
    return index >= 0 && index < items.size() ? items.takeAt(index) : nullptr;
}

int FlowRow::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

// Narrow enough for the widest item alone.
QSize FlowRow::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items) {
        size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowRow::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items) {
        const QSize hint = item->sizeHint();
        // The preferred width is that of the whole row unbroken: widths 90 and 60 with spacing 6
        // give 90 + 6 + 60 = 156.
        width += hint.width() + (width > 0 ? spacing() : 0);
        height = std::max(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Items are centred vertically in their line.
int FlowRow::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    QList<QLayoutItem*> line;
    int line_width = 0;
    int line_height = 0;
    const auto place_line = [&] {
        int x = area.x();
        for (QLayoutItem* item : line) {
            const QSize hint = item->sizeHint();
            if (apply) {
                item->setGeometry(QRect(QPoint(x, y + (line_height - hint.height()) / 2), hint));
            }
            x += hint.width() + spacing();
        }
    };
    for (QLayoutItem* item : items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        // With an area of 200 and spacing 6, widths 90 and 90 share a line (186), and a following
        // 60 would need 252, so it wraps. An item wider than the area still gets a line, since an
        // empty line does not break.
        if (!line.isEmpty() && line_width + spacing() + hint.width() > area.width()) {
            place_line();
            y += line_height + spacing();
            line.clear();
            line_width = 0;
            line_height = 0;
        }
        line_width += (line.isEmpty() ? 0 : spacing()) + hint.width();
        line_height = std::max(line_height, hint.height());
        line.append(item);
    }
    // The loop places a line when the next item overflows it, so the last line is still waiting
    // here.
    place_line();
    const QMargins margins = contentsMargins();
    return y + line_height - rect.y() + margins.bottom();
}

} // namespace korvane
