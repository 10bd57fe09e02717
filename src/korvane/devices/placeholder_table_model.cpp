#include "devices/placeholder_table_model.h"

#include <algorithm>

namespace korvane {

PlaceholderTableModel::PlaceholderTableModel(QString placeholder_text, QStringList column_titles,
                                             QObject* parent)
    : QAbstractTableModel(parent)
    , placeholder(std::move(placeholder_text))
    , titles(std::move(column_titles)) {}

int PlaceholderTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(1, row_count());
}

int PlaceholderTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(titles.size());
}

QVariant PlaceholderTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    if (!shows_placeholder()) {
        return row_data(index, role);
    }
    if (index.column() != 0) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return placeholder;
    }
    if (role == Qt::TextAlignmentRole) {
        return int(Qt::AlignCenter);
    }
    return {};
}

QVariant PlaceholderTableModel::headerData(int section, Qt::Orientation orientation,
                                           int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return titles.value(section);
}

Qt::ItemFlags PlaceholderTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    if (shows_placeholder()) {
        return Qt::ItemIsEnabled;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace korvane
