#include "tools/tool_pack_choice.h"

#include "kit/app_context.h"
#include "model/tool_packs.h"

namespace korvane {

ToolPackChoice::ToolPackChoice(const Documents& app_documents, QObject* parent)
    : QObject(parent)
    , documents(app_documents)
    , chosen(ALL_ITEMS) {}

void ToolPackChoice::select(const QString& name) {
    const QString next =
        tool_pack_combo_selection(tool_pack_combo_items(documents.tool_packs_data), name.trimmed());
    if (next != chosen) {
        chosen = next;
        Q_EMIT changed();
    }
}

void ToolPackChoice::packs_changed() {
    select(chosen);
}

} // namespace korvane
