#pragma once

#include "devices/placeholder_table_model.h"
#include "model/devices.h"

#include <vector>

namespace korvane {

// The unified device table: one row per merged device, or one placeholder row that cannot be
// selected when there is none.
class DeviceTableModel : public PlaceholderTableModel {
    Q_OBJECT

public:
    enum Column { State, Source, Hostname, Ip, Mac, Vendor, Note, ColumnCount };

    explicit DeviceTableModel(QObject* parent = nullptr);

    void set_rows(std::vector<DeviceRow> rows);
    const std::vector<DeviceRow>& rows() const { return devices; }

protected:
    int row_count() const override { return int(devices.size()); }
    QVariant row_data(const QModelIndex& index, int role) const override;

private:
    std::vector<DeviceRow> devices;
};

} // namespace korvane
