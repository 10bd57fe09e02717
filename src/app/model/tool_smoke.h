#pragma once

#include "base/json.h"
#include "model/launch_plan.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace korvane {

// One smoke test: the tool run once with a harmless argument.
struct SmokeResult {
    bool passed = false;
    QString command;     // the command text; empty when the tool did not resolve
    int return_code = 0; // or -1 (not resolved), -2 (time-out), -3 (start failed)
    QString snippet;     // the output, at most 260 characters, then "…"

    bool operator==(const SmokeResult&) const = default;
};

inline constexpr double SMOKE_TIMEOUT_S = 5.0;
inline constexpr int SMOKE_NOT_RESOLVED_CODE = -1;
inline constexpr int SMOKE_TIMED_OUT_CODE = -2;
inline constexpr int SMOKE_NOT_STARTED_CODE = -3;
inline constexpr qsizetype SMOKE_SNIPPET_LENGTH = 260;

// By the tool id trimmed and in lower case: "-V", "/?", "-v", "-version", else "--version".
QStringList tool_default_smoke_args(const QString& tool_id);
// Every part in double quotes when it holds a space, joined by single spaces.
QString smoke_command_text(const QStringList& command);
// Standard output, then a line feed and standard error when there is any; trimmed.
QString smoke_output(const QString& out, const QString& err);
// The text when it has at most 260 characters, else its first 260 and "…" (characters, not
// UTF-16 halves).
QString smoke_output_snippet(const QString& output);

SmokeResult smoke_not_resolved();
// Passed when the return code is 0 or the tool wrote anything: a usage text with an error code
// still shows that the program runs.
SmokeResult smoke_finished(const QString& command, int return_code, const QString& out,
                           const QString& err);
// "Időtúllépés ({seconds}s) – valószínűleg UI-s tool vagy várakozik.", one decimal.
SmokeResult smoke_timed_out(const QString& command, double timeout_s);
// "Hiba: {error}".
SmokeResult smoke_not_started(const QString& command, const QString& error);

// Stores the result in the tool's record: smoke_cmd, smoke_rc, smoke_out, smoke_at and the test
// mark "ok" or "fail" at `now`. False for an empty tool id.
bool record_smoke_result(Json& meta, const QString& tool_id, const SmokeResult& result,
                         const QString& now);

// The DHCP server and Tftpd64 start serving DHCP/TFTP on every interface as soon as they run
// (unknown arguments are ignored), so a smoke test or a plain start would put a server on the
// user's network, the uplink included.
bool tool_starts_network_service(const QString& tool_id);
// The question before a single smoke test of such a tool (to be asked with No preselected).
QString smoke_network_service_question(const QString& tool_id, const QString& display_name);
// The question before such a tool is started from the library or the install wizard (No
// preselected).
QString launch_network_service_question(const QString& tool_id, const QString& display_name);

inline const QString SMOKE_TITLE_SELECTED = QStringLiteral("Auto teszt (kijelölt)");
inline const QString SMOKE_TITLE_FILTERED = QStringLiteral("Auto teszt (szűrt lista)");

// "Auto teszt (kijelölt)": the tool id of the current matrix row, or the information to show.
std::variant<QString, Information> smoke_selected_target(std::optional<int> current_row,
                                                         const QStringList& visible_ids);

// "Auto teszt (szűrt lista)": the non-empty visible ids, or the information when there is none.
std::variant<QStringList, Information> smoke_filtered_targets(const QStringList& visible_ids);
// More than this many ids ask first.
inline constexpr int SMOKE_CONFIRM_ABOVE = 40;
bool smoke_filtered_needs_confirmation(qsizetype count);
QString smoke_filtered_question(qsizetype count);

// One run of smoke tests over a list of tool ids, driven one tool at a time by the page: the
// counters, and the texts of the progress dialog, the log and the result box.
class SmokeBatch {
public:
    // With `skip_network_services`, the tools of tool_starts_network_service are passed
    // over (neither OK nor Hibás); a single test the user confirmed runs them.
    SmokeBatch(QString title, QStringList tool_ids, bool skip_network_services);

    const QString& title() const { return title_; }
    const QStringList& tool_ids() const { return ids; }
    qsizetype size() const { return ids.size(); }

    // "{i}/{n} – {tool id} teszt…" for the tool at `index` (from 0).
    QString progress_label(qsizetype index) const;
    bool skips(qsizetype index) const;

    // Each returns the log line of its event.
    // "Auto teszt kihagyva: {id} (hálózati szolgáltatást indítana)"
    QString skip(qsizetype index);
    // "Auto teszt OK: {id}  (rc={rc})" or "Auto teszt FAIL: {id}  (rc={rc})  -> {snippet}"
    QString record(qsizetype index, const SmokeResult& result);
    // "Auto teszt megszakítva: {index}/{n} lefutott", before the tool at `index` ran.
    QString cancel(qsizetype index) const;

    int passed() const { return passed_; }
    int failed() const { return failed_; }
    int skipped() const { return skipped_; }
    // "{title} kész.\n\nOK: {passed}\nHibás: {failed}", then "\nKihagyva: {skipped}" when any.
    QString summary() const;

private:
    QString title_;
    QStringList ids;
    bool skip_network_services;
    int passed_ = 0;
    int failed_ = 0;
    int skipped_ = 0;
};

} // namespace korvane
