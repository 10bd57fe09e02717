#pragma once

#include "base/json.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvane {

// ---- Configuration export, import and factory reset: the rules without files ----

// Which store a whitelisted file belongs to; the import reloads each after writing it.
enum class ConfigStore {
    ToolPaths,
    ToolMeta,
    ToolPacks,
    PresetTargets,
    LabSessions,
    DhcpReservations,
    LabProfiles,
    ToolWizardState,
    SetupWizardState,
    AdapterBackup,
    AuditLog,
};

// One file the configuration archive may hold: the path inside the archive mirrors the file's
// place under the application root.
struct ConfigFile {
    ConfigStore store;
    QString archive_path; // "app/config/tool_paths.json"
};

// The eleven files in archive order.
const std::vector<ConfigFile>& app_config_whitelist();

// Whether the store's document is a list (the reservations and the audit log) or a map.
bool config_store_is_list(ConfigStore store);

// {"app": {"name", "version"}, "exported_at": now, "files": []}.
Json app_config_export_manifest(const QString& exported_at);
inline const QString CONFIG_MANIFEST_NAME = QStringLiteral("manifest.json");

// The now_str text without ":" and with "_" for the space: "2026-01-02_030405".
QString config_archive_stamp(const QString& now);
// "app_config_export_{stamp}.zip" and "app_config_backup_{stamp}.zip".
QString config_export_file_name(const QString& now);
QString config_backup_file_name(const QString& now);

// A member bigger than this is never read whole; the reader stops one byte past it.
inline constexpr qint64 CONFIG_MEMBER_LIMIT = 20 * 1024 * 1024;

// One whitelisted member as read from an archive.
struct ReadConfigMember {
    ConfigFile file;
    QByteArray bytes;   // at most CONFIG_MEMBER_LIMIT + 1 bytes
    QString read_error; // why the member could not be read (a damaged member); empty when read
};

// A member the import leaves out, and why.
struct SkippedConfigMember {
    QString archive_path;
    QString reason;
};

// What the import writes, and what it leaves out.
struct ConfigImportPlan {
    std::vector<ReadConfigMember> writes; // in whitelist order
    std::vector<SkippedConfigMember> skipped;
    // A sound adapter backup that nothing on this machine stands against: only the user's yes
    // writes it, since "Adapter visszaállítás" would put its addresses on this machine.
    std::optional<ReadConfigMember> adapter_backup;

    QStringList applied() const;
    // "Beállítás import kihagyva ({archive path}): {reason}", one per skipped member.
    QStringList skipped_log_lines() const;
    // Takes the pending adapter backup into the writes (whitelist order) or, declined, leaves it
    // out.
    void settle_adapter_backup(bool confirmed);
};

// Why the adapter backup must not be taken from another machine's archive.
struct AdapterBackupGuard {
    bool lab_running = false;
    bool backup_unrestored = false; // this run holds a backup it has not restored
    bool marker_names_adapter = false;

    bool blocks() const { return lab_running || backup_unrestored || marker_names_adapter; }
};

// Keeps the members that were read whole and parse as JSON of their store's kind; a damaged
// member is left out with the archive's reason, text that is no JSON with the parser's message.
// The adapter backup is left out while the guard blocks it and is held for the user's answer
// otherwise.
ConfigImportPlan plan_config_import(std::vector<ReadConfigMember> members,
                                    const AdapterBackupGuard& guard);

// The question before an archive's adapter backup is taken (a map, as the plan checked): the
// adapter alias and the addresses, gateway and DNS servers a restore would put on it.
QString adapter_backup_import_question(const QByteArray& backup);
// The log lines of the answer.
QString adapter_backup_taken_line(const QByteArray& backup);
QString adapter_backup_declined_reason(const QByteArray& backup);

// ---- Texts ----

inline const QString CONFIG_EXPORT_TITLE = QStringLiteral("Beállítás export (ZIP)");
inline const QString CONFIG_IMPORT_TITLE = QStringLiteral("Beállítás import (ZIP)");
inline const QString CONFIG_ZIP_FILTER = QStringLiteral("ZIP (*.zip)");
QString config_export_skipped_line(const QString& file_name, const QString& error);
QString config_export_done_message(const QString& path);
QString config_backup_text(const std::optional<QString>& backup, bool for_log);
// "Beállítás import kész.", the number of applied files, the backup and, when members were left
// out, one line per member with its reason.
QString config_import_done_message(int applied, const std::optional<QString>& backup,
                                   const std::vector<SkippedConfigMember>& skipped);
// "Az automatikus backup nem készült el: {error}. Folytatod?"
QString config_backup_failed_question(const QString& error);
QString factory_reset_question();
// "Gyári visszaállítás kész." and the backup; a failed write of the new audit log is named after
// an empty line.
QString factory_reset_done_message(const std::optional<QString>& backup,
                                   const std::optional<QString>& audit_error);
// "{heading}\n{error}" for the warning boxes of the three actions.
QString config_failure_message(const QString& heading, const QString& error);

// The documents the factory reset writes.
Json factory_reset_lab_profiles();
Json factory_reset_setup_wizard_state();

} // namespace korvane
