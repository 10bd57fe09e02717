#include "devices/lease_table_model.h"

#include "model/device_views.h"

namespace korvane {

LeaseTableModel::LeaseTableModel(QObject* parent)
    : PlaceholderTableModel(LEASES_PLACEHOLDER,
                            {QStringLiteral("Hostnév"), QStringLiteral("IP cím"),
                             QStringLiteral("MAC cím"), QStringLiteral("Lejárat")},
                            parent) {}

void LeaseTableModel::set_rows(QList<LeaseRow> rows) {
    beginResetModel();
    leases = std::move(rows);
    endResetModel();
}

QVariant LeaseTableModel::row_data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    const LeaseRow& lease = leases.at(index.row());
    switch (index.column()) {
    case Hostname:
        return lease.hostname;
    case Ip:
        return lease.ip;
    case Mac:
        return lease.mac;
    case LeaseEnd:
        return lease_expiry_text(lease.lease_end, lease.lease_end_is_unix_time);
    default:
        return {};
    }
}

} // namespace korvane
