#include "services/tool_documents.h"

#include "base/error.h"
#include "model/tool_packs.h"
#include "model/window_documents.h"

namespace korvane {

LoadedToolPacks load_tool_packs(const JsonStore& store) {
    const Json file_document = store.load(Json());
    LoadedToolPacks loaded{same_kind_or(file_document, versioned_empty_document("packs"))};
    if (!tool_packs_need_seeding(file_document) || !ensure_default_tool_packs(loaded.data)) {
        return loaded;
    }
    loaded.seeded = true;
    try {
        save_tool_packs(store, loaded.data);
    } catch (const std::exception& error) {
        loaded.save_error = error_text(error);
    }
    return loaded;
}

void save_tool_packs(const JsonStore& store, Json& data) {
    prepare_tool_packs_for_save(data);
    store.save(data);
}

void save_wizard_state(const JsonStore& store, const Json& state) {
    store.save(state);
}

} // namespace korvane
