#include "model/diagnostic_export_rules.h"

#include "model/file_names.h"

#include <algorithm>

namespace korvane {

namespace {

qsizetype file_name_start(const QString& path) {
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
}

// Where the extension starts, as os.path.splitext finds it: the last dot of the file name,
// leading dots not counting; the path's length when there is none.
qsizetype extension_start(const QString& path) {
    const qsizetype name_start = file_name_start(path);
    qsizetype first = name_start;
    while (first < path.size() && path[first] == u'.') {
        ++first;
    }
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > first ? dot : path.size();
}

// A blank id counts as none.
std::optional<QString> given_template(const std::optional<QString>& template_id) {
    if (template_id && !template_id->trimmed().isEmpty()) {
        return template_id;
    }
    return std::nullopt;
}

} // namespace

QString export_file_stamp(const QString& now) {
    QString stamp = now;
    return stamp.replace(u':', u'-').replace(u' ', u'_');
}

ReportExportTarget report_export_target(const QString& chosen_path, const QString& chosen_filter) {
    const qsizetype name_start = file_name_start(chosen_path);
    const qsizetype start = extension_start(chosen_path);
    const QString chosen_extension = chosen_path.mid(start);
    const QString lower = chosen_extension.toLower();
    const bool kept = lower == QLatin1String(".txt") || lower == QLatin1String(".html");
    const bool html = kept ? lower == QLatin1String(".html")
                           : chosen_filter.contains(QLatin1String("html"), Qt::CaseInsensitive);
    const QString extension =
        kept ? chosen_extension : (html ? QStringLiteral(".html") : QStringLiteral(".txt"));
    // An added extension must not push the name past what the file system takes.
    const QString path =
        chosen_path.left(name_start) +
        fitted_file_name(chosen_path.mid(name_start, start - name_start), extension);
    return {path, html, path != chosen_path};
}

QString report_export_kind(const ReportExportTarget& target) {
    return target.html ? QStringLiteral("HTML") : QStringLiteral("TXT");
}

QString report_export_template_id(const std::optional<QString>& template_id) {
    return given_template(template_id).value_or(QStringLiteral("general"));
}

QString report_export_done_message(const ReportExportTarget& target,
                                   const std::optional<QString>& template_id) {
    return QStringLiteral("Lab diagnosztikai riport export kész (%1).\nSablon: %2\n\n%3")
        .arg(report_export_kind(target),
             given_template(template_id).value_or(QStringLiteral("Általános")), target.path);
}

QString report_overwrite_question(const QString& path) {
    return QStringLiteral("A fájl már létezik:\n%1\n\nFelülírod?").arg(path);
}

QString diagnostic_export_busy_message() {
    return QStringLiteral("Egy diagnosztikai export már fut, várd meg, amíg elkészül.");
}

const std::vector<DiagnosticCommand>& diagnostic_commands() {
    static const std::vector<DiagnosticCommand> commands{
        {QStringLiteral("ipconfig_all.txt"),
         QStringLiteral("ipconfig.exe"),
         {QStringLiteral("/all")}},
        {QStringLiteral("route_print.txt"), QStringLiteral("route.exe"), {QStringLiteral("print")}},
        {QStringLiteral("netsh_ipv4_interfaces.txt"),
         QStringLiteral("netsh.exe"),
         {QStringLiteral("interface"), QStringLiteral("ipv4"), QStringLiteral("show"),
          QStringLiteral("interfaces")}},
    };
    return commands;
}

QString diagnostic_command_text(const QString& out, const QString& err) {
    return out + u'\n' + err;
}

} // namespace korvane
