#pragma once

#include "model/button_role.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvane {

// The quick tool starts: one per button of the device page's action row, and two that only a
// table row's menu offers (the row's web page, and Wireshark filtered on the row's address).
enum class QuickAction {
    Ssh,
    Sftp,
    Ping,
    Rdp,
    Wireshark,
    NmapSweep,
    NmapPorts,
    Tftpd64,
    TcpView,
    Web,
    WiresharkTargetFilter
};

struct QuickActionButton {
    QuickAction action;
    QString text;
    ButtonRole role; // the style sheet's button role
    QString object_name;
};

// The row after "Frissítés", left to right.
const std::vector<QuickActionButton>& quick_action_buttons();

// One entry of the context menu of a lease, device or discovery row.
struct RowMenuEntry {
    std::optional<QuickAction> action; // none: "Foglalás ebből", the reservation form from the row
    QString text;
    QString object_name;
    bool enabled = false;

    bool operator==(const RowMenuEntry&) const = default;
};

// The menu of a row with this address and MAC, top to bottom. The quick actions need an
// address that passes the target check (RDP also needs Windows); "Foglalás ebből" needs the
// address and a MAC.
std::vector<RowMenuEntry> row_menu_entries(const QString& ip, const QString& mac, bool windows);

// What a double-click or Enter on a row starts.
QuickAction default_row_action();

} // namespace korvane
