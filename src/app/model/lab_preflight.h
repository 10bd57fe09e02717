#pragma once

#include "base/json.h"
#include "model/adapter_link.h"
#include "model/adapter_networks.h"
#include "model/isolation_guard.h"
#include "model/lab_form.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

namespace korvane {

// The parts of the selected adapter's live AdapterState the preflight looks at.
struct LiveAdapterState {
    QString gateway;
    QStringList dns;
};

// Reads gateway and DNS servers from an AdapterState map; anything unreadable is empty.
LiveAdapterState live_state_from_json(const Json& state);

// What the isolation guard heard on the lab port for this preflight.
struct PortGuardInput {
    QString skipped_reason;    // non-empty: the port check did not run, and why
    bool dhcp_in_scope = true; // false where the action starts no server ("Host IP beállítás")
    GuardFindings findings;
};

// Everything one preflight run reads. The guard is form.safety_guard and the DHCP backend
// switch form.dhcp_enabled.
struct PreflightInput {
    QString alias;
    LabFormValues form;
    std::vector<OtherAdapterNetwork> other_networks;
    LiveAdapterState live_state; // empty when the query failed
    AdapterLinkSummary link;
    bool dhcp_executable_exists = false;
    // Where the server comes from: the tool library (Windows' Open DHCP Server) or, when false,
    // the system's packages (dnsmasq).
    bool dhcp_from_tool_library = true;
    // Absent: the report has no port check line (a caller without a guard).
    std::optional<PortGuardInput> port_guard;
};

struct PreflightReport {
    bool ok = false;
    QStringList errors;
    QStringList warnings;
    QStringList lines;
    // The port check's warnings among `warnings` (another DHCP server), for the log of an
    // accepted question.
    QStringList port_warnings = {};
};

// Never throws: every finding, a form error included, ends up in the report.
PreflightReport build_lab_preflight(const PreflightInput& input);

// What run_lab_preflight shows after the report.
struct PreflightDialog {
    enum class Kind {
        None,        // no dialog
        Warning,     // a warning box
        Question,    // a Yes/No question (default No); go on only on Yes
        Information, // an information box
    };
    Kind kind = Kind::None;
    QString text;
    bool proceed = false; // the answer after a box, or without a dialog
};

PreflightDialog preflight_dialog(const PreflightReport& report, bool show_dialog,
                                 bool confirm_warnings, const QString& action_label);

// RFC 1918 only; parts may carry leading zeros.
bool is_private_ipv4(const QString& text);
// The safety guard's broad notion: private, loopback, link-local, documentation, benchmarking,
// reserved and the IETF protocol block; not the shared address space 100.64.0.0/10.
bool is_guard_private_ipv4(quint32 address);

// Safe-lab mode asks before accepting a non-empty address that is not RFC 1918.
bool safe_lab_needs_question(const QString& address, bool safe_lab_mode);
QString safe_lab_question(const QString& address);

// One row per IPv4 address of every listed adapter other than the selected one, in list order
// and then address order. Link-local addresses and rows that form no valid network are left out.
std::vector<OtherAdapterNetwork>
collect_other_adapter_networks(const std::vector<AdapterListEntry>& adapters,
                               const std::vector<InterfaceAddressRow>& rows,
                               const QString& selected_alias);

} // namespace korvane
