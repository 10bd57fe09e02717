#include "devices/device_table_model.h"

#include "model/device_views.h"

#include <QColor>

namespace korvane {

namespace {

QColor state_color(DeviceTone tone) {
    switch (tone) {
    case DeviceTone::Lease:
        return QColor(0x22, 0xc5, 0x5e);
    case DeviceTone::Reservation:
        return QColor(0xf5, 0x9e, 0x0b);
    case DeviceTone::Other:
        break;
    }
    return QColor(0x38, 0xbd, 0xf8);
}

QColor source_color(DeviceTone tone) {
    switch (tone) {
    case DeviceTone::Lease:
        return QColor(0x86, 0xef, 0xac);
    case DeviceTone::Reservation:
        return QColor(0xfc, 0xd3, 0x4d);
    case DeviceTone::Other:
        break;
    }
    return QColor(0x93, 0xc5, 0xfd);
}

QString cell_text(const DeviceRow& row, int column) {
    switch (column) {
    case DeviceTableModel::State:
        return DEVICE_STATE_MARK;
    case DeviceTableModel::Source:
        return row.source;
    case DeviceTableModel::Hostname:
        return row.hostname;
    case DeviceTableModel::Ip:
        return row.ip;
    case DeviceTableModel::Mac:
        return row.mac;
    case DeviceTableModel::Vendor:
        return row.vendor;
    case DeviceTableModel::Note:
        return row.note;
    default:
        return {};
    }
}

} // namespace

DeviceTableModel::DeviceTableModel(QObject* parent)
    : PlaceholderTableModel(DEVICES_PLACEHOLDER,
                            {QStringLiteral("Állapot"), QStringLiteral("Forrás"),
                             QStringLiteral("Hostnév"), QStringLiteral("IP cím"),
                             QStringLiteral("MAC cím"), QStringLiteral("Gyártó"),
                             QStringLiteral("Megjegyzés")},
                            parent) {}

void DeviceTableModel::set_rows(std::vector<DeviceRow> rows) {
    beginResetModel();
    devices = std::move(rows);
    endResetModel();
}

QVariant DeviceTableModel::row_data(const QModelIndex& index, int role) const {
    const DeviceRow& row = devices[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return cell_text(row, index.column());
    case Qt::ForegroundRole:
        if (index.column() == State) {
            return state_color(row.tone());
        }
        if (index.column() == Source) {
            return source_color(row.tone());
        }
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == State) {
            return int(Qt::AlignCenter);
        }
        return {};
    default:
        return {};
    }
}

} // namespace korvane
