#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace korvane {

class LabController;
struct AppContext;
struct ConfigImportPlan;

// Configuration export, import and factory reset: the setup page's three buttons. The
// documents live in the context; after an import or a reset every one of them is replaced and
// `configuration_replaced` tells the views that draw them.
class ConfigArchive : public QObject {
    Q_OBJECT

public:
    ConfigArchive(AppContext& context, LabController& lab, QObject* parent = nullptr);

    // The automatic backup archive in the exports folder: its path, or the error.
    struct Backup {
        std::optional<QString> path;
        QString error;
    };
    Backup backup_app_config_zip();

public Q_SLOTS:
    void export_app_config_zip();
    void import_app_config_zip();
    void factory_reset();

Q_SIGNALS:
    // Every configuration document (and the tool paths) was read again or reset: the views of
    // tools, packs, sessions, profiles, reservations, the Lab form and the setup page redraw; the
    // tools are checked silently.
    void configuration_replaced(bool after_reset);

private:
    // The backup, or when it fails the user's Yes to going on without it; absent: stop.
    std::optional<Backup> backup_or_consent();
    bool adapter_marker_present() const;
    void run_import(const QString& path, const std::optional<QString>& backup);
    void settle_adapter_backup(ConfigImportPlan& plan);
    void reset_after_lab_stop(const std::optional<QString>& backup);
    void reset_documents(bool keep_adapter_backup);

    AppContext& context;
    LabController& lab;
};

} // namespace korvane
