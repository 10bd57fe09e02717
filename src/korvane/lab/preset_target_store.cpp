#include "lab/preset_target_store.h"

#include "base/error.h"
#include "kit/app_context.h"

namespace korvane {

PresetTargetStore::PresetTargetStore(AppContext& app_context)
    : context(app_context) {}

PresetTarget PresetTargetStore::get(const QString& name) const {
    return get_preset_target(context.documents.preset_targets, name);
}

std::optional<QString> PresetTargetStore::set(const QString& name, const QString& address,
                                              int port) {
    Documents& documents = context.documents;
    if (set_preset_target(documents.preset_targets, name, address, port,
                          context.env.clock->now_str())) {
        try {
            documents.preset_targets_store.save(documents.preset_targets);
        } catch (const std::exception& error) {
            // The targets stay in memory; the next change saves them again.
            context.log(QStringLiteral("Preset cél mentési hiba: %1 (%2)")
                            .arg(documents.preset_targets_store.path(), error_text(error)));
            return error_text(error);
        }
    }
    return std::nullopt;
}

} // namespace korvane
