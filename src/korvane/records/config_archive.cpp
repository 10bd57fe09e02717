#include "records/config_archive.h"

#include "base/error.h"
#include "kit/app_context.h"
#include "lab/lab_controller.h"
#include "model/audit.h"
#include "model/config_archive.h"
#include "model/window_documents.h"
#include "services/config_archive_files.h"
#include "services/lab_marker_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvane {

namespace {

Json path_or_null(const std::optional<QString>& path) {
    return path ? Json(ss(*path)) : Json(nullptr);
}

Json text_list(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts) {
        list.push_back(ss(text));
    }
    return list;
}

const QString EXPORT_FAILED = QStringLiteral("Beállítás export hiba");
const QString IMPORT_FAILED = QStringLiteral("Beállítás import hiba");
const QString RESET_FAILED = QStringLiteral("Gyári visszaállítás hiba");

} // namespace

ConfigArchive::ConfigArchive(AppContext& app_context, LabController& lab_controller,
                             QObject* parent)
    : QObject(parent)
    , context(app_context)
    , lab(lab_controller) {}

// ---- Export and backup ----

void ConfigArchive::export_app_config_zip() {
    const AppPaths& paths = *context.env.paths;
    QDir().mkpath(paths.exports_dir);
    const QString suggested =
        QDir(paths.exports_dir).filePath(config_export_file_name(context.env.clock->now_str()));
    const QString path =
        context.env.prompts->save_file(CONFIG_EXPORT_TITLE, suggested, CONFIG_ZIP_FILTER);
    if (path.isEmpty()) {
        return;
    }
    try {
        const QStringList files =
            write_config_archive(paths, path, context.env.clock->now_str(),
                                 [this](const QString& file_name, const QString& error) {
                                     context.log(config_export_skipped_line(file_name, error));
                                 });
        context.audit(
            {CONFIG_EXPORT, AUDIT_INFO, Json{{"path", ss(path)}, {"files", text_list(files)}}});
        context.log(QStringLiteral("Beállítás export: ") + path);
        context.env.prompts->info(config_export_done_message(path));
    } catch (const std::exception& error) {
        context.log(EXPORT_FAILED + QStringLiteral(": ") + error_text(error));
        context.env.prompts->warning(config_failure_message(EXPORT_FAILED, error_text(error)));
    }
}

ConfigArchive::Backup ConfigArchive::backup_app_config_zip() {
    const AppPaths& paths = *context.env.paths;
    const QString path =
        QDir(paths.exports_dir).filePath(config_backup_file_name(context.env.clock->now_str()));
    try {
        write_config_archive(paths, path, context.env.clock->now_str(), {});
        return {path, {}};
    } catch (const std::exception& error) {
        return {std::nullopt, error_text(error)};
    }
}

std::optional<ConfigArchive::Backup> ConfigArchive::backup_or_consent() {
    Backup backup = backup_app_config_zip();
    if (!backup.path &&
        !context.env.prompts->question(config_backup_failed_question(backup.error))) {
        return std::nullopt;
    }
    return backup;
}

// ---- Import ----

bool ConfigArchive::adapter_marker_present() const {
    return LabMarkerStore(context.env.paths->lab_marker_path).load().has_value();
}

void ConfigArchive::import_app_config_zip() {
    const QString path = context.env.prompts->open_file(
        CONFIG_IMPORT_TITLE, context.env.paths->app_root, CONFIG_ZIP_FILTER);
    if (path.isEmpty()) {
        return;
    }
    const std::optional<Backup> backup = backup_or_consent();
    if (!backup) {
        return;
    }
    run_import(path, backup->path);
}

void ConfigArchive::run_import(const QString& path, const std::optional<QString>& backup) {
    bool writing = false;
    try {
        // Everything is read and checked before the first file is written.
        const AdapterBackupGuard guard{.lab_running = lab.state().status.lab_running,
                                       .backup_unrestored =
                                           !lab.state().pre_lab_backup_alias.isEmpty(),
                                       .marker_names_adapter = adapter_marker_present()};
        ConfigImportPlan plan = plan_config_import(read_config_members(path), guard);
        for (const QString& line : plan.skipped_log_lines()) {
            context.log(line);
        }
        settle_adapter_backup(plan);
        writing = true;
        write_config_members(*context.env.paths, plan.writes);
        context.documents.reload_configuration();
        context.tools.reload_paths();
        context.audit_log.reload();
        Q_EMIT configuration_replaced(false);
        const QStringList applied = plan.applied();
        context.audit({CONFIG_IMPORT, AUDIT_INFO,
                       Json{{"path", ss(path)},
                            {"applied", text_list(applied)},
                            {"backup", path_or_null(backup)}}});
        context.log(QStringLiteral("Beállítás import: %1 (backup: %2)")
                        .arg(path, config_backup_text(backup, true)));
        context.env.prompts->info(
            config_import_done_message(static_cast<int>(applied.size()), backup, plan.skipped));
    } catch (const std::exception& error) {
        if (writing) {
            // Memory follows whatever reached the disk before the failure.
            context.documents.reload_configuration();
            context.tools.reload_paths();
            context.audit_log.reload();
            Q_EMIT configuration_replaced(false);
        }
        context.log(IMPORT_FAILED + QStringLiteral(": ") + error_text(error));
        context.env.prompts->warning(config_failure_message(IMPORT_FAILED, error_text(error)));
    }
}

// Another machine's backup would put its addresses on this machine's adapter of the same alias
// at the next restore: taken only when the user says so.
void ConfigArchive::settle_adapter_backup(ConfigImportPlan& plan) {
    if (!plan.adapter_backup) {
        return;
    }
    const QByteArray backup = plan.adapter_backup->bytes;
    const bool confirmed =
        context.env.prompts->warning_question(adapter_backup_import_question(backup));
    plan.settle_adapter_backup(confirmed);
    context.log(confirmed ? adapter_backup_taken_line(backup) : plan.skipped_log_lines().last());
}

// ---- Factory reset ----

void ConfigArchive::factory_reset() {
    if (!context.env.prompts->question(factory_reset_question())) {
        return;
    }
    const std::optional<Backup> backup = backup_or_consent();
    if (!backup) {
        return;
    }
    const std::optional<QString> backup_path = backup->path;
    lab.when_idle([this, backup_path] {
        if (!lab.state().status.lab_running) {
            reset_after_lab_stop(backup_path);
            return;
        }
        // A failed stop does not stop the reset.
        lab.stop_lab([this, backup_path](bool) { reset_after_lab_stop(backup_path); });
    });
}

void ConfigArchive::reset_after_lab_stop(const std::optional<QString>& backup) {
    try {
        const std::optional<LabMarker> marker =
            LabMarkerStore(context.env.paths->lab_marker_path).load();
        // A lab stopped without restoring (or an applied host address) leaves the lab address on
        // the adapter: its backup is then the only record of the user's own settings.
        const QString unrestored = lab.state().pre_lab_backup_alias;
        if (marker) {
            context.log(QStringLiteral("Gyári visszaállítás: az adapter backup és a lab jelölő "
                                       "megmarad (%1), a lab változásai még nincsenek "
                                       "visszaállítva.")
                            .arg(marker->alias));
        } else if (!unrestored.isEmpty()) {
            context.log(QStringLiteral("Gyári visszaállítás: az adapter backup megmarad (%1), a "
                                       "lab címe az adapteren maradt, az eredeti beállításai még "
                                       "nincsenek visszaállítva.")
                            .arg(unrestored));
        }
        reset_documents(marker.has_value() || !unrestored.isEmpty());
        Q_EMIT configuration_replaced(true);
        // Everything is reset by now: a failed audit write is named, not the reset's failure.
        std::optional<QString> audit_error;
        try {
            context.audit_log.start_over(
                {FACTORY_RESET, AUDIT_INFO, Json{{"backup", path_or_null(backup)}}});
        } catch (const std::exception& error) {
            audit_error = error_text(error);
            context.log(audit_write_failure_line(*audit_error));
        }
        context.log(QStringLiteral("Gyári visszaállítás kész (backup: %1)")
                        .arg(config_backup_text(backup, true)));
        context.env.prompts->info(factory_reset_done_message(backup, audit_error));
    } catch (const std::exception& error) {
        context.log(RESET_FAILED + QStringLiteral(": ") + error_text(error));
        context.env.prompts->warning(config_failure_message(RESET_FAILED, error_text(error)));
    }
}

void ConfigArchive::reset_documents(bool keep_adapter_backup) {
    const AppPaths& paths = *context.env.paths;
    for (const ConfigFile& file : app_config_whitelist()) {
        if (keep_adapter_backup && file.store == ConfigStore::AdapterBackup) {
            continue;
        }
        const QString disk_path = config_file_on_disk(paths, file);
        if (QFileInfo::exists(disk_path) && !QFile::remove(disk_path)) {
            context.log(QStringLiteral("Gyári visszaállítás: nem törölhető: ") + disk_path);
        }
    }
    Documents& docs = context.documents;
    docs.tool_wizard_state = Json::object();
    docs.setup_wizard_state = factory_reset_setup_wizard_state();
    docs.setup_wizard_store.save(docs.setup_wizard_state);
    docs.tool_meta = Json::object();
    docs.tool_meta_store.save(docs.tool_meta);
    docs.preset_targets = Json::object();
    docs.preset_targets_store.save(docs.preset_targets);
    docs.tool_packs_data = versioned_empty_document("packs");
    docs.tool_packs_store.save(docs.tool_packs_data);
    docs.lab_sessions = Json::object();
    docs.lab_sessions_store.save(docs.lab_sessions);
    docs.lab_profiles = factory_reset_lab_profiles();
    docs.lab_profiles_store.save(docs.lab_profiles);
    docs.safe_lab_mode = false;
    docs.dhcp_reservations = Json::array();
    docs.reservations_store.save(docs.dhcp_reservations);
    context.tools.paths = Json::object();
    try {
        context.tools.save();
    } catch (const std::exception& error) {
        context.log(QStringLiteral("Gyári visszaállítás: ") + error_text(error));
    }
}

} // namespace korvane
