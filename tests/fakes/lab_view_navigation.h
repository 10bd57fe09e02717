#pragma once

#include "fakes/find_widget.h"
#include "main_window.h"
#include "model/shell_navigation.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVariantMap>
#include <initializer_list>

namespace korvane::testing {

// The sidebar entry under "Lab" that selects this sub-view; null when there is none.
inline QTreeWidgetItem* lab_view_item(const MainWindow& window, int view) {
    auto* sidebar = find_widget<QTreeWidget>(window, QStringLiteral("sidebar"));
    for (QTreeWidgetItemIterator item(sidebar); *item; ++item) {
        const QVariantMap data = (*item)->data(0, Qt::UserRole).toMap();
        if ((*item)->parent() && data.value(QStringLiteral("lab_view")).toInt() == view) {
            return *item;
        }
    }
    return nullptr;
}

// Selects a Lab sub-view in the sidebar, as the user does; a view is built when first selected.
// A view without an entry ends the test program: a test must not go on without its view.
inline void show_lab_view(MainWindow& window, int view) {
    QTreeWidgetItem* item = lab_view_item(window, view);
    if (!item) {
        qFatal("show_lab_view: no sidebar entry for Lab view %d", view);
    }
    find_widget<QTreeWidget>(window, QStringLiteral("sidebar"))->setCurrentItem(item);
}

// Builds these Lab sub-views through the sidebar, then selects the entry that was current again,
// so the window shows what it showed before.
inline void build_lab_views(MainWindow& window, std::initializer_list<int> views) {
    auto* sidebar = find_widget<QTreeWidget>(window, QStringLiteral("sidebar"));
    QTreeWidgetItem* shown = sidebar->currentItem();
    for (int view : views) {
        show_lab_view(window, view);
    }
    sidebar->setCurrentItem(shown);
}

} // namespace korvane::testing
