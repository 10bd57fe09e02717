#pragma once

#include "model/devices.h"

#include <QAbstractTableModel>
#include <vector>

namespace korvane {

// The unified device table: one row per merged device, or one placeholder row that cannot be
// selected when there is none.
class DeviceTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { State, Source, Hostname, Ip, Mac, Vendor, Note, ColumnCount };

    explicit DeviceTableModel(QObject* parent = nullptr);

    void set_rows(std::vector<DeviceRow> rows);
    const std::vector<DeviceRow>& rows() const { return devices; }
    bool shows_placeholder() const { return devices.empty(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QVariant placeholder_data(const QModelIndex& index, int role) const;

    std::vector<DeviceRow> devices;
};

} // namespace korvane
