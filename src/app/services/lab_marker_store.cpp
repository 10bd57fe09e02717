#include "services/lab_marker_store.h"

#include "base/error.h"

#include <QFile>

namespace korvane {

LabMarkerStore::LabMarkerStore(QString path)
    : store(std::move(path)) {}

std::optional<LabMarker> LabMarkerStore::load() const {
    return LabMarker::from_json(store.load(Json::object()));
}

void LabMarkerStore::save(const LabMarker& marker) const {
    store.save(marker.to_json());
}

void LabMarkerStore::remove() const {
    QFile file(path());
    if (file.exists() && !file.remove()) {
        throw Error(QStringLiteral("Nem törölhető: %1 (%2)").arg(path(), file.errorString()));
    }
}

} // namespace korvane
