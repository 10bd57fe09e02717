#pragma once

#include "devices/placeholder_table_model.h"
#include "services/dhcp_backend.h"

#include <QList>

namespace korvane {

// The lease table: one row per lease the DHCP server lists, or the placeholder when there is
// none. A refresh replaces the rows in one step, so a list of thousands redraws without a row
// being built on the GUI thread.
class LeaseTableModel : public PlaceholderTableModel {
    Q_OBJECT

public:
    enum Column { Hostname, Ip, Mac, LeaseEnd, ColumnCount };

    explicit LeaseTableModel(QObject* parent = nullptr);

    void set_rows(QList<LeaseRow> rows);
    const QList<LeaseRow>& rows() const { return leases; }

protected:
    int row_count() const override { return int(leases.size()); }
    QVariant row_data(const QModelIndex& index, int role) const override;

private:
    QList<LeaseRow> leases;
};

} // namespace korvane
