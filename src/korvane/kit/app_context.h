#pragma once

#include "base/json.h"
#include "kit/environment.h"
#include "services/async_runner.h"
#include "services/audit_log.h"
#include "services/json_store.h"
#include "services/network_manager.h"
#include "services/tool_manager.h"

#include <QString>
#include <functional>

namespace korvane {

using LogFunction = std::function<void(const QString& message)>;

// The documents loaded at start, each beside the store it is saved through. A document of the
// wrong kind is replaced by its default in memory; only its owner rewrites the file.
struct Documents {
    // `log` hears about unreadable files set aside while loading and later.
    Documents(const AppPaths& paths, const LogSink& log);

    // Reads every configuration document again from its file (after the configuration import),
    // each with its start default; the Safe Lab switch takes the profiles' default again. The
    // lab profile and the catalog are not configuration and stay.
    void reload_configuration();

    Json profile;
    Json catalog;
    JsonStore reservations_store;
    Json dhcp_reservations; // normalised when loaded
    JsonStore preset_targets_store;
    Json preset_targets;
    JsonStore tool_wizard_store;
    Json tool_wizard_state;
    JsonStore setup_wizard_store;
    Json setup_wizard_state;
    JsonStore tool_meta_store;
    Json tool_meta;
    JsonStore tool_packs_store;
    Json tool_packs_data;
    JsonStore lab_sessions_store;
    Json lab_sessions;
    JsonStore lab_profiles_store;
    Json lab_profiles;
    // The audit log's file; AppContext::audit_log holds the entries.
    JsonStore audit_store;
    // The Safe Lab switch; it starts as the lab profiles document's default.
    bool safe_lab_mode = false;
};

using AuditFunction = std::function<void(const AuditEvent& event)>;

// What every page is handed: the outside world, the documents, the shared services and the
// application log. Pages reach each other only through signals the window connects.
struct AppContext {
    // Fills every empty seam of `env` with its production default, prepares the runtime folders
    // and loads the documents.
    AppContext(Environment env, LogFunction log);

    Environment env;
    // Before the documents: loading them may log.
    LogFunction log;
    Documents documents;
    // The adapter control the environment chose for its platform.
    const AdapterControl& net;
    ToolManager tools;
    AuditLog audit_log;
    // Records one user action in the audit log. It never throws: a failed write is logged, and
    // the entry stays in memory for the next write.
    AuditFunction audit;
    // After the services its calls use, so that it is destroyed (waiting for them) first.
    AsyncRunner async;
};

} // namespace korvane
