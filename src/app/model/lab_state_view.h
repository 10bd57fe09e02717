#pragma once

#include "model/adapter_link.h"
#include "model/card_state.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvane {

enum class AdminState { Unknown, Yes, No };

// The DHCP server of the lab as its card names it.
enum class DhcpRunState {
    Stopped,       // "Leállítva": no lab, or the lab was stopped
    Disabled,      // "Kikapcsolva": the lab runs without a server
    Running,       // "Fut"
    ServerMissing, // "Hiányzik a {program}"
    Ended,         // "Leállt": the lab runs, its server does not
};

enum class BackendState {
    None,          // "nincs"
    NotApplicable, // "n/a": the lab was started without a server
    Server,        // the server's executable path
};

// What the status cards show: the lab's state as the lab controller holds it.
struct LabStatus {
    AdminState admin = AdminState::Unknown;
    QString admin_error; // why the last administrator check could not answer; empty when it did
    bool lab_running = false;
    QString adapter; // the selected adapter's alias; empty when none is selected
    AdapterLinkInfo link = adapter_link_info(nullptr);
    DhcpRunState dhcp = DhcpRunState::Stopped;
    BackendState backend = BackendState::None;
    QString backend_exe; // set while backend is Server
};

// The card texts.
QString admin_text(AdminState admin);
QString lab_adapter_text(const QString& alias);
// `program` names the missing server ("dhcpsrv.exe", "dnsmasq": dhcp_program_label).
QString dhcp_text(DhcpRunState dhcp, const QString& program);
QString backend_text(BackendState backend, const QString& exe);

// The card colours.
CardState admin_card_state(AdminState admin);
CardState lab_adapter_card_state(const QString& alias);
CardState dhcp_card_state(DhcpRunState dhcp);
CardState backend_card_state(BackendState backend, bool dhcp_checked);

// The cached live state of the selected adapter, as far as the runtime panel needs it.
struct AdapterCacheView {
    bool present = false;  // false: no adapter chosen, not Windows, or not read yet
    QString error;         // non-empty: the last query failed with this text
    QStringList addresses; // every non-empty IPAddress of the cached `ips`, in order
};

struct ToolStatusLine {
    QString label;
    QString path; // empty when the tool does not resolve
};

// Everything the "Lab állapot" text shows, read from the window beforehand.
struct RuntimePanelInput {
    bool lab_running = false;
    QString alias;
    QString admin_value;
    bool dhcp_checked = false;
    bool offer_router = false;
    QString router_field;
    bool offer_dns = false;
    QString dns_field;
    QString host_field;
    int prefix = 24;
    QString link_label;
    QString link_status_raw;
    QString link_speed;
    AdapterCacheView cache;
    bool backend_running = false;
    std::optional<qint64> backend_pid;
    QString dhcp_exe_path;
    QString dhcp_program_label = QStringLiteral("dhcpsrv.exe"); // dhcp_program_label()
    QString ini_path;
    bool ini_exists = false;
    // The file the leases are read from; empty when the server keeps them in `ini_path`.
    QString lease_path;
    bool lease_exists = false;
    int lease_count = 0;
    int reservation_count = 0;
    int discovery_count = 0;
    std::vector<ToolStatusLine> tools; // the seven main tools in display order
    // A lab an earlier run left behind and did not restore (unfinished_lab_summary); empty when
    // none.
    QString unfinished_lab;
    // The running lab's adapter when the adapter list no longer lists it (unplugged); empty else.
    QString vanished_lab_adapter;
    // While a lab runs: the isolation guard's state and its warnings, one line each.
    QStringList port_guard_lines;
};

// The seven main tools of the panel, in display order: tool id and label.
struct MainTool {
    const char* id;
    const char* label;
};
const std::vector<MainTool>& runtime_panel_tools();

// The DHCP server's texts of each system: the label of its program's line in the runtime panel,
// and the warning when its program is missing after the host address was set.
QString dhcp_program_label(bool windows, const QString& server_name);
QString dhcp_server_missing_text(bool windows, const QString& server_name);
// How dnsmasq, the DHCP server off Windows, is installed.
inline const QString DNSMASQ_INSTALL_HINT =
    QStringLiteral("Telepítsd a dnsmasq-base csomagot (sudo apt install dnsmasq-base).");
// The DHCP check box of the form and its tool tip.
QString dhcp_checkbox_text(const QString& server_name);
QString dhcp_checkbox_tooltip(bool windows, const QString& server_name);

QString adapter_ip_verdict(const QString& alias, const AdapterCacheView& cache,
                           const QString& expected_host);
QString runtime_panel_text(const RuntimePanelInput& input);

} // namespace korvane
