#pragma once

#include <QLayout>
#include <QList>
#include <initializer_list>

namespace korvane {

// A row of widgets that continues on a further line when the page is narrower than the row,
// instead of widening the page (a row of action buttons at the window's minimum size). Items
// keep their size hints; a line is as high as its tallest item.
class FlowRow : public QLayout {
public:
    explicit FlowRow(QWidget* parent = nullptr, int spacing = 6);
    ~FlowRow() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items.size()); }
    QLayoutItem* itemAt(int index) const override { return items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (only measuring when `apply` is false); the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items;
};

// A flow row of these widgets, in order.
FlowRow* flow_row(std::initializer_list<QWidget*> widgets);

} // namespace korvane
