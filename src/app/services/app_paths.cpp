/*
 * Works out where the program's files live, creates the ones a first start needs and clears away
 * temporaries of interrupted saves. The root is derived from the executable's folder, and
 * from_roots() then builds the other paths from it. The resulting AppPaths is passed to both
 * maintenance functions, which find their folders and files through it. The clean-up depends on
 * saved_documents() for the files whose temporaries it may delete, and walks the OpenVPN folder
 * separately. Failures in creating or deleting files are not reported as errors.
 */
#include "services/app_paths.h"

#include "model/default_lab_profile.h"
#include "services/file_write.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <utility>
#include <vector>

namespace korvane {

namespace {

// Cleaning folds doubled slashes, so a root with a trailing slash gives the same path. The root
// must not be empty: the slash put in between would turn "logs" into the absolute "/logs".
QString join(const QString& root, const QString& relative) {
    return QDir::cleanPath(root + QLatin1Char('/') + relative);
}

const QString INTERNAL_DIR = QStringLiteral("_internal");

} // namespace

// A relative folder is resolved against the working directory. For example, "/opt/lab/_internal/"
// is cleaned to "/opt/lab/_internal", whose name matches, and the result is "/opt/lab";
// "/opt/lab/bin" is returned as it is.
QString AppPaths::app_root_for(const QString& executable_dir) {
    // Cleaned first: a trailing slash would hide the folder's name.
    const QFileInfo folder(QDir::cleanPath(QFileInfo(executable_dir).absoluteFilePath()));
    if (folder.fileName().compare(INTERNAL_DIR, Qt::CaseInsensitive) == 0) {
        return folder.absolutePath();
    }
    return folder.absoluteFilePath();
}

AppPaths AppPaths::for_executable_dir(const QString& executable_dir) {
    const QString root = app_root_for(executable_dir);
    const QString internal = join(root, INTERNAL_DIR);
    // Looks at the disk, so the folder must be in place before the call. When the executable
    // itself sits in "_internal", the root is its parent and this leads back to the same folder.
    const QString resources = QFileInfo(internal).isDir()
                                  ? internal
                                  : QDir::cleanPath(QFileInfo(executable_dir).absoluteFilePath());
    return from_roots(root, resources);
}

AppPaths AppPaths::from_roots(const QString& app_root, const QString& resource_root) {
    AppPaths p;
    p.app_root = QDir::cleanPath(app_root);
    p.resource_root = QDir::cleanPath(resource_root);
    // The folders are set first because the file paths below are joined onto them; a path built
    // before its folder would start from an empty root.
    p.config_dir = join(p.app_root, QStringLiteral("app/config"));
    p.state_dir = join(p.app_root, QStringLiteral("app/state"));
    p.runtime_dir = join(p.app_root, QStringLiteral("app/state/runtime"));
    p.log_dir = join(p.app_root, QStringLiteral("logs"));
    p.tools_dir = join(p.app_root, QStringLiteral("tools"));
    p.exports_dir = join(p.app_root, QStringLiteral("exports"));
    p.openvpn_keygen_root = join(p.app_root, QStringLiteral("lab_data/openvpn_keygen"));

    p.profile_path = join(p.config_dir, QStringLiteral("default_lab_profile.json"));
    p.catalog_path = join(p.app_root, QStringLiteral("app/tool_catalog.json"));
    p.resource_catalog_path = join(p.resource_root, QStringLiteral("app/tool_catalog.json"));
    // The resource copy is taken only when it exists and the root has no catalog. With neither
    // present the path stays under the root, so a later error names the place where a user can put
    // the file.
    if (!QFileInfo::exists(p.catalog_path) && QFileInfo::exists(p.resource_catalog_path)) {
        p.catalog_path = p.resource_catalog_path;
    }
    p.tool_paths_path = join(p.config_dir, QStringLiteral("tool_paths.json"));
    p.tool_meta_path = join(p.config_dir, QStringLiteral("tool_meta.json"));
    p.tool_packs_path = join(p.config_dir, QStringLiteral("tool_packs.json"));
    p.preset_targets_path = join(p.config_dir, QStringLiteral("preset_targets.json"));
    p.lab_sessions_path = join(p.config_dir, QStringLiteral("lab_sessions.json"));
    p.dhcp_reservations_path = join(p.config_dir, QStringLiteral("dhcp_reservations.json"));
    p.lab_profiles_path = join(p.config_dir, QStringLiteral("lab_profiles.json"));
    p.setup_wizard_path = join(p.config_dir, QStringLiteral("setup_wizard_state.json"));
    p.tool_install_wizard_path =
        join(p.config_dir, QStringLiteral("tool_install_wizard_state.json"));
    p.ui_state_path = join(p.config_dir, QStringLiteral("ui_state.json"));
    p.adapter_backup_path = join(p.state_dir, QStringLiteral("adapter_backup.json"));
    p.audit_log_path = join(p.state_dir, QStringLiteral("audit_log.json"));
    p.log_path = join(p.log_dir, QStringLiteral("korvane.log"));
    p.dhcp_ini_path = join(p.runtime_dir, QStringLiteral("dhcpsrv.ini"));
    p.lab_marker_path = join(p.runtime_dir, QStringLiteral("lab_marker.json"));
    p.changelog_path = join(p.app_root, QStringLiteral("CHANGELOG.md"));
    return p;
}

// remove_stale_save_temporaries() goes by this list. A new document saved through a temporary file
// has to be added here, or what an interrupted save leaves beside it stays on disk.
QStringList AppPaths::saved_documents() const {
    return {profile_path, tool_paths_path, tool_meta_path, tool_packs_path, preset_targets_path,
            lab_sessions_path, dhcp_reservations_path, lab_profiles_path, setup_wizard_path,
            tool_install_wizard_path, ui_state_path, adapter_backup_path, lab_marker_path,
            audit_log_path, dhcp_ini_path,
            // dnsmasq's configuration, which the Linux lab writes beside the Windows server's.
            join(runtime_dir, QStringLiteral("dnsmasq.conf"))};
}

namespace {

// Writes `text` unless the file exists; false when the write failed.
bool write_default(const QString& path, const QString& text) {
    // An existing file counts as success whatever its content, so edited and even empty files are
    // left alone.
    return QFileInfo::exists(path) || write_new_file(path, text.toUtf8());
}

} // namespace

void ensure_first_start_files(const AppPaths& paths) {
    // The folders come first because the files below are written into them. mkpath() also creates
    // missing parents and succeeds for a folder that already exists.
    for (const QString& dir :
         {paths.config_dir, paths.state_dir, paths.runtime_dir, paths.log_dir}) {
        if (!QDir().mkpath(dir)) {
            return;
        }
    }
    const QString empty_map = QStringLiteral("{}");
    const QString empty_list = QStringLiteral("[]");
    // The starting text must suit the type each document holds: a list for the DHCP reservations,
    // an object for the others. The lab marker is left out on purpose, since its mere presence
    // means that adapter changes are still to be undone.
    const std::vector<std::pair<QString, QString>> defaults{
        {paths.profile_path, DEFAULT_LAB_PROFILE_TEXT},
        {paths.lab_sessions_path, empty_map},
        {paths.tool_paths_path, empty_map},
        {paths.tool_meta_path, empty_map},
        {paths.preset_targets_path, empty_map},
        {paths.setup_wizard_path, empty_map},
        {paths.dhcp_reservations_path, empty_list},
        {paths.tool_packs_path, QStringLiteral(R"({"version":"4.2.9","packs":[]})")},
        {paths.lab_profiles_path, empty_map},
    };
    // After a stop halfway, a later call carries on where this one failed, because files already
    // written are skipped.
    for (const auto& [path, text] : defaults) {
        if (!write_default(path, text)) {
            return;
        }
    }
}

namespace {

// QSaveFile names its temporary after the file with six random letters appended.
const QRegularExpression& save_suffix() {
    // Anchored, so the whole remainder must be a dot and six letters or digits; a longer tail does
    // not match.
    static const QRegularExpression suffix(
        QRegularExpression::anchoredPattern(QStringLiteral("\\.[A-Za-z0-9]{6}")));
    return suffix;
}

// A file exactly as old as the cutoff is kept. The path is recorded only after a successful
// delete, so a locked file is passed over and can be tried again at the next start.
void remove_if_stale(const QFileInfo& candidate, const QDateTime& cutoff, QStringList& removed) {
    if (candidate.lastModified() < cutoff && QFile::remove(candidate.filePath())) {
        removed << candidate.filePath();
    }
}

void remove_document_temporaries(const QString& document, const QDateTime& cutoff,
                                 QStringList& removed) {
    // The search stays in the document's own folder. The six question marks accept any characters,
    // so the pattern then checks what follows the document's name: "ui_state.json.aB3xY9" passes,
    // "ui_state.json.a-b_cd" does not. A missing folder simply yields no candidates.
    const QFileInfo info(document);
    const QFileInfoList candidates = info.dir().entryInfoList(
        {info.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& candidate : candidates) {
        if (save_suffix().match(candidate.fileName().mid(info.fileName().size())).hasMatch()) {
            remove_if_stale(candidate, cutoff, removed);
        }
    }
}

// The OpenVPN kit's folders hold only files the program wrote, each through a save file:
// "{name}.{extension}.XXXXXX" anywhere below the root is a temporary a kill left behind.
void remove_kit_temporaries(const QString& root, const QDateTime& cutoff, QStringList& removed) {
    // Needs at least three parts: "client.ovpn.aB3xY9" matches, while "client.config" does not,
    // although its extension has six letters. Without the required middle part, such finished
    // files would be deleted.
    static const QRegularExpression kit_temporary(
        QRegularExpression::anchoredPattern(QStringLiteral("[^.]+(\\.[^.]+)+\\.[A-Za-z0-9]{6}")));
    // Goes into subfolders but does not follow linked folders, which keeps the deletion inside the
    // root.
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo candidate(files.next());
        if (kit_temporary.match(candidate.fileName()).hasMatch()) {
            remove_if_stale(candidate, cutoff, removed);
        }
    }
}

} // namespace

QStringList remove_stale_save_temporaries(const AppPaths& paths, const QDateTime& now) {
    // The minute spares saves that may still be running, perhaps in another instance. With `now`
    // at 12:00:00, a temporary changed at 11:58:30 goes and one changed at 11:59:30 stays. The
    // cutoff is computed once, so both clean-ups judge by the same moment.
    const QDateTime cutoff = now.addSecs(-60);
    QStringList removed;
    for (const QString& document : paths.saved_documents()) {
        remove_document_temporaries(document, cutoff, removed);
    }
    remove_kit_temporaries(paths.openvpn_keygen_root, cutoff, removed);
    return removed;
}

} // namespace korvane
