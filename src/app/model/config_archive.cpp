#include "model/config_archive.h"

#include "model/window_documents.h"
#include "version.h"

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

bool of_store_kind(const QByteArray& bytes, ConfigStore store) {
    try {
        const Json document =
            parse_document(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        return config_store_is_list(store) ? document.is_array() : document.is_object();
    } catch (const std::exception&) {
        return false;
    }
}

QString skipped_line(const QString& archive_path, const QString& reason) {
    return u"Beállítás import kihagyva (%1): %2"_s.arg(archive_path, reason);
}

QString backup_guard_reason(const AdapterBackupGuard& guard) {
    QStringList why;
    if (guard.lab_running) {
        why << u"lab fut"_s;
    }
    if (guard.backup_unrestored) {
        why << u"visszaállítatlan adapter backup"_s;
    }
    if (guard.marker_names_adapter) {
        why << u"a lab jelölő adaptert nevez meg"_s;
    }
    return u"az adapter backup e gép hálózati állapota (%1)"_s.arg(why.join(u", "_s));
}

} // namespace

const std::vector<ConfigFile>& app_config_whitelist() {
    static const std::vector<ConfigFile> files{
        {ConfigStore::ToolPaths, u"app/config/tool_paths.json"_s},
        {ConfigStore::ToolMeta, u"app/config/tool_meta.json"_s},
        {ConfigStore::ToolPacks, u"app/config/tool_packs.json"_s},
        {ConfigStore::PresetTargets, u"app/config/preset_targets.json"_s},
        {ConfigStore::LabSessions, u"app/config/lab_sessions.json"_s},
        {ConfigStore::DhcpReservations, u"app/config/dhcp_reservations.json"_s},
        {ConfigStore::LabProfiles, u"app/config/lab_profiles.json"_s},
        {ConfigStore::ToolWizardState, u"app/config/tool_install_wizard_state.json"_s},
        {ConfigStore::SetupWizardState, u"app/config/setup_wizard_state.json"_s},
        {ConfigStore::AdapterBackup, u"app/state/adapter_backup.json"_s},
        {ConfigStore::AuditLog, u"app/state/audit_log.json"_s},
    };
    return files;
}

bool config_store_is_list(ConfigStore store) {
    return store == ConfigStore::DhcpReservations || store == ConfigStore::AuditLog;
}

Json app_config_export_manifest(const QString& exported_at) {
    Json manifest = Json::object();
    manifest["app"] = Json{{"name", ss(APP_NAME)}, {"version", ss(APP_VERSION)}};
    manifest["exported_at"] = ss(exported_at);
    manifest["files"] = Json::array();
    return manifest;
}

QString config_archive_stamp(const QString& now) {
    return QString(now).remove(u':').replace(u' ', u'_');
}

QString config_export_file_name(const QString& now) {
    return u"app_config_export_"_s + config_archive_stamp(now) + u".zip"_s;
}

QString config_backup_file_name(const QString& now) {
    return u"app_config_backup_"_s + config_archive_stamp(now) + u".zip"_s;
}

QStringList ConfigImportPlan::applied() const {
    QStringList paths;
    for (const ReadConfigMember& member : writes) {
        paths << member.file.archive_path;
    }
    return paths;
}

ConfigImportPlan plan_config_import(std::vector<ReadConfigMember> members,
                                    const AdapterBackupGuard& guard) {
    ConfigImportPlan plan;
    for (ReadConfigMember& member : members) {
        const QString& name = member.file.archive_path;
        if (member.bytes.size() > CONFIG_MEMBER_LIMIT) {
            plan.skipped_log_lines << skipped_line(name, u"nagyobb, mint 20 MB"_s);
        } else if (!of_store_kind(member.bytes, member.file.store)) {
            plan.skipped_log_lines << skipped_line(name, config_store_is_list(member.file.store)
                                                             ? u"nem JSON lista"_s
                                                             : u"nem JSON objektum"_s);
        } else if (member.file.store == ConfigStore::AdapterBackup && guard.blocks()) {
            plan.skipped_log_lines << skipped_line(name, backup_guard_reason(guard));
        } else {
            plan.writes.push_back(std::move(member));
        }
    }
    return plan;
}

QString config_export_skipped_line(const QString& file_name, const QString& error) {
    return u"Beállítás export kihagyva (%1): %2"_s.arg(file_name, error);
}

QString config_export_done_message(const QString& path) {
    return u"Beállítás export elkészült (ZIP):\n\n"_s + path;
}

QString config_backup_text(const std::optional<QString>& backup, bool for_log) {
    return backup.value_or(for_log ? u"-"_s : u"(nincs)"_s);
}

QString config_import_done_message(int applied, const std::optional<QString>& backup) {
    return u"Beállítás import kész.\nAlkalmazott fájlok: %1\nBackup: %2"_s.arg(applied).arg(
        config_backup_text(backup, false));
}

QString config_backup_failed_question(const QString& error) {
    return u"Az automatikus backup nem készült el: %1. Folytatod?"_s.arg(error);
}

QString factory_reset_question() {
    return u"Biztosan végrehajtod a gyári visszaállítást?\n\n"
           u"Ez törli a lokális beállításokat (tool utak, packok, profilok, sessionök, cél IP-k, "
           u"napló).\nElőtte automatikus backup ZIP készül az exports mappába."_s;
}

QString factory_reset_done_message(const std::optional<QString>& backup) {
    return u"Gyári visszaállítás kész.\nBackup: "_s + config_backup_text(backup, false);
}

QString config_failure_message(const QString& heading, const QString& error) {
    return heading + u'\n' + error;
}

Json factory_reset_lab_profiles() {
    Json document = versioned_empty_document("profiles");
    document["safe_lab_mode_default"] = false;
    return document;
}

Json factory_reset_setup_wizard_state() {
    return Json{{"completed", false}};
}

} // namespace korvane
