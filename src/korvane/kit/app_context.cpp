#include "kit/app_context.h"

#include "base/error.h"
#include "model/audit.h"
#include "model/reservations.h"
#include "model/window_documents.h"
#include "services/tool_documents.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace korvane {

namespace {

Environment completed(Environment env) {
    env.complete_with_defaults();
    return env;
}

std::optional<QByteArray> read_file_bytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

// `store`'s document, replaced by `fallback` when missing, unreadable or of the wrong kind.
Json load_of_kind(const JsonStore& store, const Json& fallback) {
    return same_kind_or(store.load(fallback), fallback);
}

// A fresh installation's empty pack file gets the default packs; a failed write of them is logged
// (the packs are in memory anyway, and the next save writes them).
Json loaded_tool_packs(const JsonStore& store, const LogSink& log) {
    LoadedToolPacks loaded = load_tool_packs(store);
    if (!loaded.save_error.isEmpty() && log) {
        log(QStringLiteral("Tool Pack mentési hiba: %1: %2").arg(store.path(), loaded.save_error));
    }
    return std::move(loaded.data);
}

} // namespace

Documents::Documents(const AppPaths& paths, const LogSink& log)
    : profile(lab_profile_or_default(read_file_bytes(paths.profile_path)))
    , catalog(catalog_or_default(read_file_bytes(paths.catalog_path)))
    , reservations_store(paths.dhcp_reservations_path, log)
    , dhcp_reservations(
          reservations_to_json(normalize_reservations(reservations_store.load(Json::array()))))
    , preset_targets_store(paths.preset_targets_path, log)
    , preset_targets(load_of_kind(preset_targets_store, Json::object()))
    , tool_wizard_store(paths.tool_install_wizard_path, log)
    , tool_wizard_state(load_of_kind(tool_wizard_store, Json::object()))
    , setup_wizard_store(paths.setup_wizard_path, log)
    , setup_wizard_state(load_of_kind(setup_wizard_store, Json::object()))
    , tool_meta_store(paths.tool_meta_path, log)
    , tool_meta(load_of_kind(tool_meta_store, Json::object()))
    , tool_packs_store(paths.tool_packs_path, log)
    , tool_packs_data(loaded_tool_packs(tool_packs_store, log))
    , lab_sessions_store(paths.lab_sessions_path, log)
    , lab_sessions(load_of_kind(lab_sessions_store, Json::object()))
    , lab_profiles_store(paths.lab_profiles_path, log)
    , lab_profiles(load_of_kind(lab_profiles_store, versioned_empty_document("profiles")))
    , audit_store(paths.audit_log_path, log)
    , safe_lab_mode(safe_lab_mode_default_of(lab_profiles)) {}

void Documents::reload_configuration() {
    dhcp_reservations =
        reservations_to_json(normalize_reservations(reservations_store.load(Json::array())));
    preset_targets = load_of_kind(preset_targets_store, Json::object());
    tool_wizard_state = load_of_kind(tool_wizard_store, Json::object());
    setup_wizard_state = load_of_kind(setup_wizard_store, Json::object());
    tool_meta = load_of_kind(tool_meta_store, Json::object());
    tool_packs_data = load_of_kind(tool_packs_store, versioned_empty_document("packs"));
    lab_sessions = load_of_kind(lab_sessions_store, Json::object());
    lab_profiles = load_of_kind(lab_profiles_store, versioned_empty_document("profiles"));
    safe_lab_mode = safe_lab_mode_default_of(lab_profiles);
}

AppContext::AppContext(Environment environment, LogFunction log_function)
    : env(completed(std::move(environment)))
    , log(std::move(log_function))
    , documents(*env.paths, log)
    , net(*env.adapters)
    , tools(env.paths->app_root, JsonStore(env.paths->tool_paths_path, log),
            ToolManagerSeams{.platform = env.platform,
                             .runner = env.runner,
                             .launcher = env.launcher,
                             .opener = env.desktop,
                             .log = log})
    , audit_log(documents.audit_store, env.clock)
    , audit([this](const AuditEvent& event) {
        try {
            audit_log.add(event);
        } catch (const std::exception& error) {
            log(audit_write_failure_line(error_text(error)));
        }
    })
    , async(env.runner) {
    QDir().mkpath(env.paths->log_dir);
    QDir().mkpath(env.paths->runtime_dir);
    tools.set_catalog(catalog_tool_defs(documents.catalog));
    QDir().mkpath(env.paths->openvpn_keygen_root);
}

} // namespace korvane
