#pragma once

#include "base/json.h"
#include "model/card_state.h"
#include "model/lab_state_view.h"
#include "model/tool_catalog.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvane {

// One row of the setup checklist.
struct SetupCheckRow {
    QString label;
    QString status;
    QString detail;
    CardState state = CardState::Info; // Ok, Warn or Info

    bool operator==(const SetupCheckRow&) const = default;
};

// Available and total recommended and advanced catalog tools.
struct SetupToolSummary {
    int recommended_available = 0;
    int recommended_total = 0;
    int advanced_available = 0;
    int advanced_total = 0;

    bool operator==(const SetupToolSummary&) const = default;
};
// Counts one catalog entry: advanced when its trimmed level is "advanced", recommended otherwise.
void count_setup_tool(SetupToolSummary& summary, const ToolDef& def, bool available);

// What the checklist reads from the rest of the window.
struct SetupInput {
    AdminState admin = AdminState::Unknown;
    QString admin_error; // why the last administrator check could not answer; empty when it did
    QString adapter_alias;
    QString host_ip;
    QString pool_start;
    QString pool_end;
    bool dhcp_enabled = true;
    // The DHCP server the lab starts on this system: Open DHCP Server (the tool library's
    // opendhcpserver) on Windows, dnsmasq elsewhere; its path when it was found.
    bool windows = true;
    QString dhcp_server_name;
    std::optional<QString> dhcp_server_path;
    SetupToolSummary tools;
    bool lab_running = false;
    QString session_target_ip;
    QString preset; // the preset combo's text; empty when there is none
};

struct SetupChecklist {
    std::vector<SetupCheckRow> rows;
    QStringList next_steps; // in row order
};
SetupChecklist setup_checklist(const SetupInput& input);

// "Állapot: {count}/5 alapfeltétel kész • Preset: {preset}".
QString setup_summary_text(const SetupChecklist& checklist, const QString& preset);
// The text of txt_setup_help.
QString setup_help_text(const SetupChecklist& checklist, bool lab_running);

inline const QStringList SETUP_TABLE_HEADERS{QStringLiteral("Lépés"), QStringLiteral("Állapot"),
                                             QStringLiteral("Részlet")};
// The status cell's colour; empty for the info state.
QString setup_status_colour(CardState state);

// ---- The first-run dialog ----

enum class FirstRunAnswer {
    GoToSetup,  // "Ugrás az Üzembe helyezésre", also closing the dialog
    Later,      // "Később"
    NeverAgain, // "Ne mutasd többet"
    Closed,     // the window's close button: changes nothing
};

// Whether the dialog is due: neither "completed" nor "dismissed_once" is true.
bool first_run_dialog_due(const Json& state);
// The state after the answer; absent when nothing is to be saved.
std::optional<Json> first_run_state_after(const Json& state, FirstRunAnswer answer);

} // namespace korvane
