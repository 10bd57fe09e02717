#include "model/quick_action_row.h"

#include "model/ipv4.h"

namespace korvane {

using namespace Qt::StringLiterals;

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

std::vector<RowMenuEntry> row_menu_entries(const QString& ip, const QString& mac, bool windows) {
    const bool target = is_valid_ipv4(ip.trimmed());
    const bool mac_known = !mac.trimmed().isEmpty();
    return {
        {QuickAction::Ping, u"Ping"_s, u"act_row_ping"_s, target},
        {QuickAction::Ssh, u"PuTTY SSH"_s, u"act_row_ssh"_s, target},
        {QuickAction::Sftp, u"WinSCP (SFTP)"_s, u"act_row_sftp"_s, target},
        {QuickAction::Web, u"Web (HTTP)"_s, u"act_row_web"_s, target},
        {QuickAction::Rdp, u"RDP"_s, u"act_row_rdp"_s, target && windows},
        {QuickAction::NmapPorts, u"Nmap portscan"_s, u"act_row_nmap_ports"_s, target},
        {QuickAction::WiresharkTargetFilter, u"Wireshark (cél IP szűrő)"_s,
         u"act_row_wireshark_filter"_s, target},
        {std::nullopt, u"Foglalás ebből"_s, u"act_row_reservation"_s, target && mac_known},
    };
}

QuickAction default_row_action() {
    return QuickAction::Ping;
}

} // namespace korvane
