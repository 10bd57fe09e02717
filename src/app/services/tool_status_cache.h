#pragma once

#include "model/tool_catalog.h"
#include "services/tool_manager.h"

#include <QString>
#include <map>
#include <mutex>
#include <optional>

namespace korvane {

// The identity of a file on disk that a cached answer belongs to.
struct FileStamp {
    QString path;
    qint64 size = 0;
    qint64 modified_ms = 0;

    bool operator==(const FileStamp&) const = default;
};
// Regular files only.
std::optional<FileStamp> file_stamp(const QString& path);

// Whether a validation's answer holds until its file changes. An executable that passed the MZ
// check and has no version record means the PowerShell query failed or timed out: that one is
// asked again next time.
bool validation_is_final(const ToolValidation& validation);

// Validation and file version answers per file (path, size, modification time), so that a
// rebuild of the tool views runs PowerShell only for files that changed. Every call checks the
// file on disk first, so the views always show the executables as they are. Safe to use from
// several worker threads at once; the tool manager handed in is only read, and must not change
// while a call runs (a worker gets its own copy of the window's manager).
class ToolStatusCache {
public:
    // tools.validate(tool_id, def), reused while the resolved file, the saved path and the
    // catalog entry are the same.
    ToolValidation validate(const ToolManager& tools, const QString& tool_id, const ToolDef& def);
    // tools.file_version_windows(path), reused while the file is the same; an empty answer is not
    // kept. Empty for a path that is not a regular file.
    QString file_version(const ToolManager& tools, const QString& path);

    void clear();

private:
    struct CachedValidation {
        FileStamp stamp;
        QString configured;
        ToolDef def;
        ToolValidation validation;
    };
    struct CachedVersion {
        FileStamp stamp;
        QString version;
    };

    std::optional<ToolValidation> cached_validation(const QString& tool_id, const FileStamp& stamp,
                                                    const QString& configured, const ToolDef& def);
    void keep_version(const FileStamp& stamp, const QString& version);

    std::mutex guard;
    std::map<QString, CachedValidation> validations; // by tool id
    std::map<QString, CachedVersion> versions;       // by path
};

} // namespace korvane
