#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvane {

// The `now_str` text as export file names carry it: YYYY-MM-DD_HH-MM-SS.
QString export_file_stamp(const QString& now);

// The file the report export writes: the chosen name, its extension replaced (or added) when it
// is neither ".txt" nor ".html" in any case: ".html" when the chosen filter names html, else
// ".txt"; the name before the extension cut so that the whole name fits FILE_NAME_MAX_BYTES.
struct ReportExportTarget {
    QString path;
    bool html = false;
    bool renamed = false; // path differs from the chosen one
};
ReportExportTarget report_export_target(const QString& chosen_path, const QString& chosen_filter);

// "HTML" or "TXT", as the report export's messages name the kind.
QString report_export_kind(const ReportExportTarget& target);
// The template the report renders: the given id, "general" when none was given.
QString report_export_template_id(const std::optional<QString>& template_id);
// "Lab diagnosztikai riport export kész ({kind})." with the template ("Általános" when none was
// given) and the path.
QString report_export_done_message(const ReportExportTarget& target,
                                   const std::optional<QString>& template_id);

// The question before the report replaces a file that the extension rule named, not the user.
QString report_overwrite_question(const QString& path);
// The answer to an export asked for while a report or ZIP export still runs.
QString diagnostic_export_busy_message();

// One Windows network command whose output the diagnostic ZIP carries.
struct DiagnosticCommand {
    QString member;  // "ipconfig_all.txt", …
    QString program; // a program of the system folder, "ipconfig.exe", …
    QStringList args;
};
inline constexpr int DIAGNOSTIC_COMMAND_TIMEOUT_S = 20;
const std::vector<DiagnosticCommand>& diagnostic_commands();

// A command member's text: standard output, a line break, standard error.
QString diagnostic_command_text(const QString& out, const QString& err);

} // namespace korvane
