#include "tools/tool_library_page.h"

#include "app_context.h"
#include "base/error.h"

#include <QFileInfo>
#include <QListWidget>

namespace korvane {

ToolLibraryPage::ToolLibraryPage(AppContext& app_context, QWidget* parent)
    : Page(app_context, parent) {}

void ToolLibraryPage::set_tool_list(QListWidget* list) {
    lst_tools = list;
}

Json ToolLibraryPage::catalog_tools() const {
    return json_array(context.documents.catalog, "tools");
}

std::optional<ToolDef> ToolLibraryPage::current_tool() const {
    const QListWidgetItem* item = lst_tools ? lst_tools->currentItem() : nullptr;
    if (!item) {
        return std::nullopt;
    }
    const Json entries = catalog_tools();
    const int index = item->data(Qt::UserRole).toInt();
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) {
        return std::nullopt;
    }
    return entries[static_cast<size_t>(index)];
}

ToolDef ToolLibraryPage::tool_by_id(const QString& tool_id) const {
    return find_tool(catalog_tools(), tool_id);
}

void ToolLibraryPage::refresh_tools() {
    if (lst_tools) {
        const Json entries = catalog_tools();
        lst_tools->clear();
        for (size_t index = 0; index < entries.size(); ++index) {
            auto* item = new QListWidgetItem(tool_display_name(entries[index]));
            item->setData(Qt::UserRole, static_cast<int>(index));
            lst_tools->addItem(item);
        }
        if (lst_tools->count() > 0) {
            lst_tools->setCurrentRow(0);
        }
    }
    Q_EMIT tool_paths_changed();
}

void ToolLibraryPage::pick_tool_path_for_id(const QString& tool_id, const QString& title) {
    ToolManager& tools = context.tools;
    const std::optional<QString> resolved = tools.get(tool_id);
    const QString start_dir =
        resolved ? QFileInfo(*resolved).absolutePath() : tools.default_tool_dir(tool_id);
    const QString filter =
        context.env.platform->is_windows()
            ? QStringLiteral("Futtatható fájlok (*.exe *.bat *.cmd);;Minden fájl (*.*)")
            : QStringLiteral("Minden fájl (*)");
    const QString chosen = context.env.prompts->open_file(title, start_dir, filter);
    if (chosen.isEmpty()) {
        return;
    }
    try {
        tools.set(tool_id, chosen);
    } catch (const std::exception& error) {
        const QString text = QStringLiteral("Tool útvonal mentés hiba: %1").arg(error_text(error));
        context.log(text);
        context.env.prompts->warning(text);
        return;
    }
    refresh_tools();
    context.log(QStringLiteral("Tool útvonal beállítva: %1 -> %2").arg(tool_id, chosen));
}

} // namespace korvane
