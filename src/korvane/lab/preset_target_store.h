#pragma once

#include "model/presets.h"

#include <QString>
#include <optional>

namespace korvane {

struct AppContext;

// The saved target of each preset: the documents' preset targets, written through their store on
// every change.
class PresetTargetStore {
public:
    explicit PresetTargetStore(AppContext& context);

    PresetTarget get(const QString& name) const;
    // The store's error text when the write failed (logged too; the targets stay in memory).
    std::optional<QString> set(const QString& name, const QString& address, int port);

private:
    AppContext& context;
};

} // namespace korvane
