#include "services/diagnostic_export_files.h"

#include "model/diagnostic_export_rules.h"
#include "model/diagnostic_report.h"
#include "services/ini_file.h"
#include "services/json_store.h"
#include "services/zip_archive.h"
#include "version.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QtGlobal>

namespace korvane {

namespace {

QString compiler_text() {
#if defined(Q_CC_CLANG)
    return QStringLiteral("Clang %1.%2.%3")
        .arg(__clang_major__)
        .arg(__clang_minor__)
        .arg(__clang_patchlevel__);
#elif defined(Q_CC_GNU)
    return QStringLiteral("GCC %1.%2.%3")
        .arg(__GNUC__)
        .arg(__GNUC_MINOR__)
        .arg(__GNUC_PATCHLEVEL__);
#elif defined(Q_CC_MSVC)
    return QStringLiteral("MSVC %1").arg(_MSC_FULL_VER);
#else
    return QStringLiteral("ismeretlen fordító");
#endif
}

const QString APP_LOG_MEMBER = QStringLiteral("app.log");

// Adds a byte copy of the file; a file that exists but cannot be read gives the reason instead.
std::optional<SkippedMember> add_file_copy(ZipArchive& zip, const QString& member,
                                           const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return SkippedMember{member, file.errorString()};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return SkippedMember{member, file.errorString()};
    }
    zip.add(member, bytes);
    return std::nullopt;
}

QByteArray document_bytes(const Json& value) {
    return QByteArray::fromStdString(dump_document(value));
}

} // namespace

QString runtime_version_text() {
    return QStringLiteral("Qt %1 (%2, %3)")
        .arg(QString::fromLatin1(qVersion()), compiler_text(), QSysInfo::buildCpuArchitecture());
}

QString platform_description() {
    return QStringLiteral("%1 (%2 %3, %4)")
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
             QSysInfo::currentCpuArchitecture());
}

DiagnosticPaths diagnostic_paths(const AppPaths& paths) {
    return {paths.app_root,
            paths.config_dir,
            paths.state_dir,
            paths.runtime_dir,
            paths.log_path,
            paths.dhcp_ini_path,
            paths.catalog_path,
            paths.tool_paths_path,
            paths.tool_meta_path,
            paths.tool_packs_path,
            paths.preset_targets_path,
            paths.lab_sessions_path,
            paths.dhcp_reservations_path,
            paths.adapter_backup_path};
}

QStringList diagnostic_config_files(const AppPaths& paths) {
    return {paths.catalog_path,           paths.tool_paths_path,     paths.tool_meta_path,
            paths.tool_packs_path,        paths.preset_targets_path, paths.lab_sessions_path,
            paths.dhcp_reservations_path, paths.setup_wizard_path,   paths.lab_profiles_path};
}

void write_diagnostic_report(const QString& path, bool html, const Json& payload) {
    QString text = html ? diag_payload_to_html(payload) : diag_payload_to_text(payload);
    text.replace(u'\n', native_line_break().toString());
    write_file_atomically(path, text.toUtf8());
}

std::vector<DiagnosticCommandOutput> run_diagnostic_commands(CommandRunner& runner) {
    std::vector<DiagnosticCommandOutput> outputs;
    if (!runner.platform().is_windows()) {
        return outputs;
    }
    for (const DiagnosticCommand& command : diagnostic_commands()) {
        const RunOutcome outcome = runner.attempt(RunRequest(
            QStringList{runner.platform().system_program(command.program)} + command.args,
            DIAGNOSTIC_COMMAND_TIMEOUT_S, {}, OutputDecoding::Console));
        if (outcome.finished()) {
            outputs.push_back(
                {command.member, diagnostic_command_text(outcome.result.out, outcome.result.err)});
        }
    }
    return outputs;
}

std::vector<SkippedMember> write_diagnostic_zip(const QString& zip_path,
                                                const DiagnosticZipContent& content) {
    std::vector<SkippedMember> skipped;
    ZipArchive zip(zip_path, ZipArchive::Mode::Create);
    zip.add(QStringLiteral("snapshot.json"), document_bytes(content.profile_snapshot));
    zip.add(QStringLiteral("app_version.txt"), APP_VERSION.toUtf8());
    zip.add(QStringLiteral("audit_log.json"), document_bytes(content.audit_entries));
    if (auto failed = add_file_copy(zip, APP_LOG_MEMBER, content.app_log_path)) {
        skipped.push_back(*failed);
    }
    for (const QString& path : content.config_files) {
        if (auto failed = add_file_copy(zip, QFileInfo(path).fileName(), path)) {
            skipped.push_back(*failed);
        }
    }
    for (const DiagnosticCommandOutput& output : content.command_outputs) {
        zip.add(output.member, output.text.toUtf8());
    }
    zip.close();
    return skipped;
}

} // namespace korvane
