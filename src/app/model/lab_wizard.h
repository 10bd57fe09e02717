#pragma once

#include "base/json.h"
#include "model/launch_plan.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace korvane {

// Where the effective target can come from, each as read (not validated).
struct TargetSources {
    QString session_target; // the session target field
    QString preset_target;  // the saved target of the current preset
    QString selected_lease; // the address of the selected lease row
    QString pool_start;     // the DHCP pool start field
};

// The first non-empty source, trimmed, in the order above; empty when all are. No validation
// here: a launch refuses an invalid choice instead of trying the next source.
QString effective_target_ip_for_wizard(const TargetSources& sources);

// A stored session's target: target_ip, else pool_start, else host_ip (trimmed), else empty.
QString session_target_ip(const Json& session);

// Everything the wizard help shows, read from the window beforehand.
struct LabWizardInput {
    QString preset; // "Egyéni" when empty
    QString adapter_alias;
    QString link_label;
    QString host_ip;
    int prefix = 24;
    QString pool_start;
    QString pool_end;
    bool dhcp_enabled = false;
    bool lab_running = false;
    int lease_count = 0;
    QString session_target;
    QString effective_target;
    bool tftpd64_ok = false; // the tool manager resolves tftpd64
    bool tcpview_ok = false;
};

// "Preset tipp" and the note's first 14 lines; a line gets "• " unless it is empty, has a bullet
// already or introduces a list (ends with ":"). Nothing for an empty note.
QStringList preset_tip_lines(const QString& note);

QString lab_wizard_help_text(const LabWizardInput& input);

// "PuTTY SSH cél IP-re" against the effective target.
LaunchStep wizard_quick_ssh_plan(const QString& effective_target);

// The session quick launches against a stored session; faults throw Error with the text of the
// warning box.
LaunchPlan session_quick_ssh_plan(const QString& name, const Json& session);
LaunchPlan session_quick_sftp_plan(const QString& name, const Json& session);
// Ping sweep of the session's network (session_sweep_network).
LaunchPlan session_quick_nmap_sweep_plan(const QString& name, const Json& session,
                                         const std::optional<QString>& nmap_path, bool windows);
// The network a session's sweep covers: host_ip with its stored prefix as it is (24 when it is
// missing, 0 or not 1–32), host bits cleared; empty without a valid host address.
QString session_sweep_network(const Json& session);
// The question before a sweep of a network no lab runs on (the answer defaults to No).
QString session_sweep_question(const QString& network);
// "Session Wireshark kérés: {name}[ (adapter: {alias})]".
QString session_wireshark_log_line(const QString& name, const QString& alias);

} // namespace korvane
