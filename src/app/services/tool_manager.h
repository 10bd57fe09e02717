#pragma once

#include "base/json.h"
#include "model/tool_catalog.h"
#include "services/json_store.h"
#include "services/launcher.h"
#include "services/platform.h"
#include "services/process_runner.h"
#include "services/shell_opener.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace korvane {

inline const QString TOOL_MARKER_FILE = QStringLiteral("_ide_masold_a_programot.txt");

// Reads an environment variable; empty when unset.
using EnvironmentLookup = std::function<QString(const QString& name)>;
QString system_environment_variable(const QString& name);

// What the tool manager needs from the outside world.
struct ToolManagerSeams {
    std::shared_ptr<const Platform> platform;
    std::shared_ptr<CommandRunner> runner;
    std::shared_ptr<Launcher> launcher;
    std::shared_ptr<ShellOpener> opener;
    // PATH, ProgramFiles and ProgramFiles(x86); tests point them into a temporary folder.
    EnvironmentLookup environment = system_environment_variable;
    // Hears about catalog entries that were skipped; may be empty.
    LogSink log = {};
};

// Knows where every outside tool lives: saved paths, the tool folders under the application
// root, the usual installation folders; checks and starts the executables. Never shows a dialog.
class ToolManager {
public:
    ToolManager(QString app_root, JsonStore store, ToolManagerSeams seams);

    QString app_root;
    JsonStore store; // tool_paths.json
    Json paths;      // tool id → saved path text
    // Tool id → expected executable name (empty when the catalog gives none).
    std::map<QString, QString> catalog_exe_map;

    void save() const;
    // Reads tool_paths.json again: its map, else an empty one.
    void reload_paths();
    void set_catalog(const std::vector<ToolDef>& tools);

    QString tools_root() const;
    QString default_tool_dir(const QString& tool_id) const;
    QString default_tool_path(const QString& tool_id) const;
    void ensure_tool_dirs() const;

    std::optional<QString> get(const QString& tool_id) const;
    // The saved path text of the tool, trimmed; empty when none is saved.
    QString saved_path(const QString& tool_id) const;

    QString file_version_windows(const QString& path) const;
    static bool _is_mz_exe(const QString& path);
    Json _version_info_windows(const QString& path) const;
    static QStringList _expected_keywords(const QString& tool_id, const ToolDef& def = {});
    ToolValidation validate(const QString& tool_id, const ToolDef& def = {}) const;

    void set(const QString& tool_id, const QString& path);

    void open_homepage(const QString& address) const;
    void open_folder(const QString& path) const;

    std::optional<QString> autodetect(const QString& exe_name) const;
    // The program on the system search path, absolute PATH entries only.
    std::optional<QString> find_on_search_path(const QString& exe_name) const;

    void launch(const QString& tool_id, const QStringList& args = {}) const;

private:
    QString expected_exe(const QString& tool_id) const;
    std::optional<QString> resolve_saved(const QString& tool_id) const;
    std::optional<QString> single_candidate(const QString& tool_id) const;
    QStringList windows_candidates(const QString& exe_name) const;
    std::optional<QString> search_tools_root(const QString& exe_name) const;
    RunResult run_version_script(const QString& script, int timeout_s) const;

    ToolManagerSeams seams;
};

} // namespace korvane
