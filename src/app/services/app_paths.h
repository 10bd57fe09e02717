#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace korvane {

// Every folder and file of the program, computed from the application root.
struct AppPaths {
    QString app_root;
    QString resource_root;

    QString config_dir;
    QString state_dir;
    QString runtime_dir;
    QString log_dir;
    QString tools_dir;
    QString exports_dir;
    QString openvpn_keygen_root;

    QString profile_path;
    QString catalog_path; // after the resource fallback
    QString resource_catalog_path;
    QString tool_paths_path;
    QString tool_meta_path;
    QString tool_packs_path;
    QString preset_targets_path;
    QString lab_sessions_path;
    QString dhcp_reservations_path;
    QString lab_profiles_path;
    QString setup_wizard_path;
    QString tool_install_wizard_path;
    QString ui_state_path; // the window's remembered adapter and preset
    QString adapter_backup_path;
    QString lab_marker_path; // present while a lab's changes to an adapter are not undone
    QString audit_log_path;
    QString log_path;
    QString dhcp_ini_path;
    QString changelog_path;

    // All paths under `app_root`; the catalog falls back to the resource copy once, here.
    static AppPaths from_roots(const QString& app_root, const QString& resource_root);
    // The executable's folder, or its parent when the folder is named "_internal" (any case);
    // resources live in "_internal" under the root when the build has one, else beside the
    // executable.
    static AppPaths for_executable_dir(const QString& executable_dir);
    static QString app_root_for(const QString& executable_dir);

    // Every file the program saves whole through a temporary file and a rename.
    QStringList saved_documents() const;
};

// First start: the folders, then the missing default files in their fixed order. Never
// overwrites a file; the first failure ends the step silently.
void ensure_first_start_files(const AppPaths& paths);

// Start-up: removes what saves ended by a kill left in the program's own folders, QSaveFile's
// temporaries last changed more than a minute before `now`: "{document name}.XXXXXX" beside the
// documents (the lab marker and the DHCP servers' configurations among them) and
// "{file}.{extension}.XXXXXX" anywhere in the OpenVPN kit's folders. Nothing else is touched, and
// never a folder the user chose for an export. Returns the removed paths.
QStringList remove_stale_save_temporaries(const AppPaths& paths,
                                          const QDateTime& now = QDateTime::currentDateTime());

} // namespace korvane
