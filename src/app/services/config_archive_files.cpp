#include "services/config_archive_files.h"

#include "base/error.h"
#include "services/file_write.h"
#include "services/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvane {

QString config_file_on_disk(const AppPaths& paths, const ConfigFile& file) {
    return QDir(paths.app_root).filePath(file.archive_path);
}

QStringList write_config_archive(const AppPaths& paths, const QString& zip_path,
                                 const QString& exported_at, const ConfigSkipFunction& skipped) {
    QDir().mkpath(QFileInfo(zip_path).absolutePath());
    Json manifest = app_config_export_manifest(exported_at);
    ZipArchive zip(zip_path, ZipArchive::Mode::Create);
    QStringList stored;
    for (const ConfigFile& file : app_config_whitelist()) {
        const QString disk_path = config_file_on_disk(paths, file);
        if (!QFileInfo::exists(disk_path)) {
            continue;
        }
        QFile source(disk_path);
        if (!source.open(QIODevice::ReadOnly)) {
            if (skipped) {
                skipped(QFileInfo(disk_path).fileName(), source.errorString());
            }
            continue;
        }
        zip.add(file.archive_path, source.readAll());
        stored << file.archive_path;
        manifest["files"].push_back(ss(file.archive_path));
    }
    const std::string text = dump_document(manifest);
    zip.add(CONFIG_MANIFEST_NAME, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    zip.close();
    return stored;
}

std::vector<ReadConfigMember> read_config_members(const QString& zip_path) {
    const ZipArchive zip(zip_path, ZipArchive::Mode::Read);
    const QStringList names = zip.names();
    std::vector<ReadConfigMember> members;
    for (const ConfigFile& file : app_config_whitelist()) {
        if (!names.contains(file.archive_path)) {
            continue;
        }
        // A damaged member leaves only itself out.
        try {
            members.push_back(
                {file, zip.read_at_most(file.archive_path, CONFIG_MEMBER_LIMIT + 1), {}});
        } catch (const Error& error) {
            members.push_back({file, {}, error.message()});
        }
    }
    return members;
}

void write_config_members(const AppPaths& paths, const std::vector<ReadConfigMember>& members) {
    for (const ReadConfigMember& member : members) {
        const QString disk_path = config_file_on_disk(paths, member.file);
        QDir().mkpath(QFileInfo(disk_path).absolutePath());
        write_file_atomically(disk_path, member.bytes);
    }
}

} // namespace korvane
