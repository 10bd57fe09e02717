#pragma once

#include "base/json.h"
#include "services/file_write.h"

#include <QString>
#include <functional>

namespace korvane {

// One JSON document in one file.
class JsonStore {
public:
    // Creates the parent folder (with its ancestors).
    explicit JsonStore(QString path);

    // The parsed document, or `fallback` when the file is missing, unreadable or not JSON.
    // The document's type is not checked.
    Json load(const Json& fallback) const;
    // Rewrites the whole document atomically (temporary file, then rename), so a failed save
    // leaves the previous file intact. Throws Error on failure.
    void save(const Json& value) const;

    const QString& path() const { return path_; }

private:
    QString path_;
};

} // namespace korvane
