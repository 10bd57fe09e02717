#pragma once

#include "base/json.h"
#include "services/file_write.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace korvane {

// Takes one application log line.
using LogSink = std::function<void(const QString& message)>;

// One JSON document in one file.
class JsonStore {
public:
    // Creates the parent folder (with its ancestors). `log`, when given, hears about files set
    // aside by load().
    explicit JsonStore(QString path, LogSink log = {});

    // The parsed document, or `fallback` when the file is missing, unreadable or not JSON.
    // The document's type is not checked. A file that is not empty and does not parse is first
    // renamed to "{name}.unreadable-{yyyyMMdd-HHmmss}.json" beside it, so that the next save
    // cannot overwrite what the user had in it; that is logged as
    // "Olvashatatlan fájl félretéve: {new path}".
    Json load(const Json& fallback) const;
    // Rewrites the whole document atomically (temporary file, then rename), so a failed save
    // leaves the previous file intact. Throws Error on failure.
    void save(const Json& value) const;

    const QString& path() const { return path_; }

private:
    void set_aside() const;

    QString path_;
    LogSink log_;
};

// The free name beside `path` for an unreadable copy made at `time`:
// "{name}.unreadable-{yyyyMMdd-HHmmss}.json", with "-2", "-3", … added when that one is taken.
QString unreadable_copy_path(const QString& path, const QDateTime& time);

} // namespace korvane
