#include "model/quick_action_row.h"

namespace korvane {

const std::vector<QuickActionButton>& quick_action_buttons() {
    static const ButtonRole muted = ButtonRole::Muted;
    static const std::vector<QuickActionButton> buttons{
        {QuickAction::Ssh, QStringLiteral("PuTTY SSH"), ButtonRole::Success,
         QStringLiteral("btn_quick_ssh")},
        {QuickAction::Sftp, QStringLiteral("WinSCP"), muted, QStringLiteral("btn_quick_sftp")},
        {QuickAction::Ping, QStringLiteral("Ping"), muted, QStringLiteral("btn_quick_ping")},
        {QuickAction::Rdp, QStringLiteral("RDP"), muted, QStringLiteral("btn_quick_rdp")},
        {QuickAction::Wireshark, QStringLiteral("Wireshark"), muted,
         QStringLiteral("btn_quick_wireshark")},
        {QuickAction::NmapSweep, QStringLiteral("Nmap sweep"), muted,
         QStringLiteral("btn_quick_nmap_sweep")},
        {QuickAction::NmapPorts, QStringLiteral("Nmap portscan"), muted,
         QStringLiteral("btn_quick_nmap_ports")},
        {QuickAction::Tftpd64, QStringLiteral("Tftpd64"), muted,
         QStringLiteral("btn_quick_tftpd64")},
        {QuickAction::TcpView, QStringLiteral("TCPView"), muted,
         QStringLiteral("btn_quick_tcpview")},
    };
    return buttons;
}

} // namespace korvane
