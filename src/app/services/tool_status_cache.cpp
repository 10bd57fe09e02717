#include "services/tool_status_cache.h"

#include <QDateTime>
#include <QFileInfo>

namespace korvane {

namespace {

QString saved_path_of(const ToolManager& tools, const QString& tool_id) {
    return json_text(tools.paths, ss(tool_id.trimmed()).c_str()).trimmed();
}

} // namespace

std::optional<FileStamp> file_stamp(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        return std::nullopt;
    }
    return FileStamp{path, info.size(),
                     info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch()};
}

bool validation_is_final(const ToolValidation& validation) {
    const bool executable =
        validation.resolved.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive);
    return !(validation.ok && executable && validation.version_info.empty());
}

std::optional<ToolValidation> ToolStatusCache::cached_validation(const QString& tool_id,
                                                                 const FileStamp& stamp,
                                                                 const QString& configured,
                                                                 const ToolDef& def) {
    const std::lock_guard lock(guard);
    const auto it = validations.find(tool_id);
    if (it == validations.end() || it->second.stamp != stamp ||
        it->second.configured != configured || it->second.def != def) {
        return std::nullopt;
    }
    return it->second.validation;
}

ToolValidation ToolStatusCache::validate(const ToolManager& tools, const QString& tool_id,
                                         const ToolDef& def) {
    const QString id = tool_id.trimmed();
    const std::optional<QString> resolved = tools.get(id);
    const std::optional<FileStamp> stamp = resolved ? file_stamp(*resolved) : std::nullopt;
    if (!stamp) {
        // Nothing on disk to key on, and nothing expensive to save: no PowerShell runs.
        return tools.validate(id, def);
    }
    const QString configured = saved_path_of(tools, id);
    if (auto cached = cached_validation(id, *stamp, configured, def)) {
        return *cached;
    }
    // Stamped before the query: a file replaced meanwhile is read again next time.
    ToolValidation validation = tools.validate(id, def);
    if (validation.resolved != stamp->path || !validation_is_final(validation)) {
        return validation;
    }
    const std::lock_guard lock(guard);
    validations[id] = {*stamp, configured, def, validation};
    // The validation read the same FileVersion the version display asks for.
    const QString file_version = json_text(validation.version_info, "FileVersion");
    if (!file_version.isEmpty()) {
        versions[stamp->path] = {*stamp, file_version};
    }
    return validation;
}

void ToolStatusCache::keep_version(const FileStamp& stamp, const QString& version) {
    const std::lock_guard lock(guard);
    versions[stamp.path] = {stamp, version};
}

QString ToolStatusCache::file_version(const ToolManager& tools, const QString& path) {
    const std::optional<FileStamp> stamp = file_stamp(path);
    if (!stamp) {
        return {};
    }
    {
        const std::lock_guard lock(guard);
        const auto it = versions.find(path);
        if (it != versions.end() && it->second.stamp == *stamp) {
            return it->second.version;
        }
    }
    const QString version = tools.file_version_windows(path);
    if (!version.isEmpty()) {
        keep_version(*stamp, version);
    }
    return version;
}

void ToolStatusCache::clear() {
    const std::lock_guard lock(guard);
    validations.clear();
    versions.clear();
}

} // namespace korvane
