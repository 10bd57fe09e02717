#include "ui_state_keeper.h"

#include "base/error.h"
#include "kit/app_context.h"
#include "lab/lab_controller.h"

namespace korvane {

UiStateKeeper::UiStateKeeper(AppContext& app_context, LabController& controller, QObject* parent)
    : QObject(parent)
    , context(app_context)
    , lab(controller)
    , store(app_context.env.paths->ui_state_path, app_context.log) {}

void UiStateKeeper::restore() {
    // A file that does not parse is set aside (and logged) by the store.
    const Json document = store.load(Json::object());
    if (!document.is_object()) {
        context.log(QStringLiteral("Ablakállapot figyelmen kívül hagyva (nem objektum): %1")
                        .arg(store.path()));
    }
    const UiState remembered = ui_state_from_json(document);
    if (!remembered.preset.isEmpty() && remembered.preset != lab.settings().preset) {
        lab.select_preset(remembered.preset);
    }
    saved = {remembered.adapter, lab.settings().preset};
    connect(&lab, &LabController::settings_changed, this, &UiStateKeeper::remember);
    if (!remembered.adapter.isEmpty()) {
        connect(
            &lab, &LabController::adapters_changed, this,
            [this, alias = remembered.adapter] { restore_adapter(alias); },
            Qt::SingleShotConnection);
    }
}

// The list arrives inside the refresh action; the selection waits until the lab is idle, and a
// choice the user made meanwhile stays.
void UiStateKeeper::restore_adapter(const QString& alias) {
    lab.when_idle([this, alias] {
        if (lab.selected_adapter_alias().isEmpty()) {
            lab.select_listed_adapter(alias);
        }
    });
}

// An adapter that is no longer selected (unplugged, or the placeholder chosen) stays remembered
// until another one is chosen.
void UiStateKeeper::remember() {
    UiState now{saved.adapter, lab.settings().preset};
    if (!lab.settings().adapter_alias.isEmpty()) {
        now.adapter = lab.settings().adapter_alias;
    }
    if (now == saved) {
        return;
    }
    saved = now;
    try {
        store.save(ui_state_to_json(now));
    } catch (const std::exception& error) {
        context.log(QStringLiteral("Ablakállapot mentési hiba: %1: %2")
                        .arg(store.path(), error_text(error)));
    }
}

} // namespace korvane
