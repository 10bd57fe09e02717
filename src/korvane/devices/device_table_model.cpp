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
    : QAbstractTableModel(parent) {}

void DeviceTableModel::set_rows(std::vector<DeviceRow> rows) {
    beginResetModel();
    devices = std::move(rows);
    endResetModel();
}

int DeviceTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max<int>(1, int(devices.size()));
}

int DeviceTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DeviceTableModel::placeholder_data(const QModelIndex& index, int role) const {
    if (index.column() != 0) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return DEVICES_PLACEHOLDER;
    }
    if (role == Qt::TextAlignmentRole) {
        return int(Qt::AlignCenter);
    }
    return {};
}

QVariant DeviceTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    if (devices.empty()) {
        return placeholder_data(index, role);
    }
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

QVariant DeviceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    static const QStringList titles{QStringLiteral("Állapot"),   QStringLiteral("Forrás"),
                                    QStringLiteral("Hostnév"),   QStringLiteral("IP cím"),
                                    QStringLiteral("MAC cím"),   QStringLiteral("Gyártó"),
                                    QStringLiteral("Megjegyzés")};
    return titles.value(section);
}

Qt::ItemFlags DeviceTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    if (devices.empty()) {
        return Qt::ItemIsEnabled;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace korvane
