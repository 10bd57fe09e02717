#include "services/openvpn_profile.h"

#include "base/error.h"
#include "services/ini_file.h"
#include "services/json_store.h"
#include "services/private_file.h"
#include "services/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <array>

namespace korvane {

namespace {

QString in_folder(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

QByteArray read_profile_file(const QString& folder, const QString& name) {
    QFile file(in_folder(folder, name));
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(
            QStringLiteral("Nem olvasható: %1 (%2)").arg(file.fileName(), file.errorString()));
    }
    return file.readAll();
}

} // namespace

std::optional<QString> ovpn_tool_path(const ToolManager& tools, const QString& tool_id,
                                      const QString& fallback) {
    if (std::optional<QString> configured = tools.get(tool_id)) {
        return configured;
    }
    return tools.find_on_search_path(fallback);
}

QString ensure_profile_dir(const QString& keygen_root, const QString& profile_text) {
    const QString folder = ovpn_profile_dir(keygen_root, profile_text);
    if (!QDir().mkpath(folder)) {
        throw Error(QStringLiteral("A profil mappa nem hozható létre: %1").arg(folder));
    }
    return folder;
}

std::vector<ProfileEntry> read_profile_entries(const QString& folder) {
    std::vector<ProfileEntry> entries;
    const QFileInfoList infos =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& info : infos) {
        entries.push_back(
            ProfileEntry{info.fileName(), info.isDir(), info.isDir() ? 0 : info.size()});
    }
    return entries;
}

QString ovpn_checked_output(const QStringList& command, const RunResult& result) {
    const QString output = ovpn_capture_text(result.out, result.err);
    if (result.exit_code != 0) {
        throw Error(ovpn_run_failure_text(result.exit_code, command, output));
    }
    return output;
}

QString ovpn_run_capture(CommandRunner& runner, const QStringList& command, const QString& folder,
                         int timeout_s) {
    return ovpn_checked_output(command, runner.run_subprocess(command, timeout_s, folder));
}

void prepare_pki_step(const QString& folder, const PkiStep& step) {
    if (step.input) {
        write_file_atomically(in_folder(folder, step.input->name), step.input->content);
    }
    if (!step.private_key.isEmpty()) {
        restrict_to_owner(in_folder(folder, step.private_key));
    }
}

void finish_pki_step(const QString& folder, const PkiStep& step) {
    if (!step.private_key.isEmpty()) {
        restrict_to_owner(in_folder(folder, step.private_key));
    }
}

QString run_pki_step(CommandRunner& runner, const QString& openssl, const QString& folder,
                     const PkiStep& step) {
    prepare_pki_step(folder, step);
    const QString output =
        ovpn_run_capture(runner, QStringList{openssl} + step.args, folder, step.timeout_s);
    finish_pki_step(folder, step);
    return output;
}

QString tls_key_path(const QString& folder) {
    return in_folder(folder, TLS_CRYPT_KEY_FILE);
}

void generate_tls_key_with_cli(CommandRunner& runner, const QString& openvpn,
                               const QString& folder) {
    const QString target = tls_key_path(folder);
    restrict_to_owner(target);
    ovpn_run_capture(runner, QStringList{openvpn} + tls_key_genkey_args(target), folder,
                     TLS_KEY_TIMEOUT_S);
    restrict_to_owner(target);
}

void write_fallback_tls_key(const QString& folder) {
    std::array<quint32, STATIC_KEY_BYTES / sizeof(quint32)> words{};
    QRandomGenerator::system()->generate(words.begin(), words.end());
    const QByteArray key(reinterpret_cast<const char*>(words.data()), STATIC_KEY_BYTES);
    write_private_file(tls_key_path(folder), static_key_text(key, native_line_break()).toUtf8());
}

void write_ovpn_templates(const QString& folder, const QString& client) {
    write_file_atomically(in_folder(folder, SERVER_TEMPLATE_FILE),
                          server_conf_template(native_line_break()).toUtf8());
    write_file_atomically(in_folder(folder, client_template_file(client)),
                          client_ovpn_template(client, native_line_break()).toUtf8());
}

QStringList missing_bundle_files(const QString& folder, const QString& client) {
    QStringList missing;
    for (const QString& name : client_bundle_sources(client)) {
        if (!QFileInfo(in_folder(folder, name)).isFile()) {
            missing << name;
        }
    }
    return missing;
}

QString write_client_bundle(const QString& folder, const QString& client) {
    const QString path = in_folder(folder, client_bundle_file(client));
    OwnerOnlyTarget target(path);
    ZipArchive zip(path, ZipArchive::Mode::Create);
    for (const BundleMember& member : client_bundle_members(client)) {
        zip.add(member.name,
                member.source_file.isEmpty() ? member.content
                                             : read_profile_file(folder, member.source_file),
                member.private_key ? ZipArchive::Access::OwnerOnly : ZipArchive::Access::Shared);
    }
    zip.close();
    target.commit();
    return path;
}

} // namespace korvane
