#pragma once

#include "model/lab_marker.h"
#include "services/json_store.h"

#include <QString>
#include <optional>

namespace korvane {

// The lab marker document (app/state/runtime/lab_marker.json).
class LabMarkerStore {
public:
    // Creates the parent folder (with its ancestors).
    explicit LabMarkerStore(QString path);

    // None when the file is missing, unreadable, not JSON or names no adapter.
    std::optional<LabMarker> load() const;
    // Atomic: a failed save leaves the previous file intact. Throws Error naming the file.
    void save(const LabMarker& marker) const;
    // A missing file is fine. Throws Error naming the file when it stays.
    void remove() const;

    const QString& path() const { return store.path(); }

private:
    JsonStore store;
};

} // namespace korvane
