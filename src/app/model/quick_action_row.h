#pragma once

#include "model/button_role.h"

#include <QString>
#include <vector>

namespace korvane {

// The quick tool starts against the selected lease, one per button of the device page's action
// row.
enum class QuickAction { Ssh, Sftp, Ping, Rdp, Wireshark, NmapSweep, NmapPorts, Tftpd64, TcpView };

struct QuickActionButton {
    QuickAction action;
    QString text;
    ButtonRole role; // the style sheet's button role
    QString object_name;
};

// The row after "Frissítés", left to right.
const std::vector<QuickActionButton>& quick_action_buttons();

} // namespace korvane
