#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

namespace korvane {

// A read-only table of rows, or one placeholder row that cannot be selected when there are none.
// A subclass says how many rows it holds and what a cell of one shows.
class PlaceholderTableModel : public QAbstractTableModel {
public:
    PlaceholderTableModel(QString placeholder, QStringList titles, QObject* parent = nullptr);

    bool shows_placeholder() const { return row_count() == 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    virtual int row_count() const = 0;
    // A cell of a row (the placeholder never reaches it).
    virtual QVariant row_data(const QModelIndex& index, int role) const = 0;

private:
    const QString placeholder;
    const QStringList titles;
};

} // namespace korvane
