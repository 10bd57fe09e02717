#include "main_window.h"

#include "base/error.h"

#include <QFileInfo>
#include <QListWidget>

namespace korvane {

std::optional<ToolDef> MainWindow::current_tool() const {
    const QListWidgetItem* item = lst_tools ? lst_tools->currentItem() : nullptr;
    if (!item) {
        return std::nullopt;
    }
    const Json entries = json_array(catalog, "tools");
    const int index = item->data(Qt::UserRole).toInt();
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) {
        return std::nullopt;
    }
    return entries[static_cast<size_t>(index)];
}

QString MainWindow::_tool_display_name(const Json& entry) const {
    return tool_display_name(entry);
}

ToolDef MainWindow::_tool_by_id(const QString& tool_id) const {
    return find_tool(json_array(catalog, "tools"), tool_id);
}

void MainWindow::refresh_tools() {
    if (lst_tools) {
        const Json entries = json_array(catalog, "tools");
        lst_tools->clear();
        for (size_t index = 0; index < entries.size(); ++index) {
            auto* item = new QListWidgetItem(_tool_display_name(entries[index]));
            item->setData(Qt::UserRole, static_cast<int>(index));
            lst_tools->addItem(item);
        }
        if (lst_tools->count() > 0) {
            lst_tools->setCurrentRow(0);
        }
    }
    // The runtime panel lists the main tools' paths, so it follows every path change.
    refresh_runtime_panel();
}

void MainWindow::pick_tool_path_for_id(const QString& tool_id, const QString& title) {
    const std::optional<QString> resolved = tools->get(tool_id);
    const QString start_dir =
        resolved ? QFileInfo(*resolved).absolutePath() : tools->default_tool_dir(tool_id);
    const QString filter =
        env.platform->is_windows()
            ? QStringLiteral("Futtatható fájlok (*.exe *.bat *.cmd);;Minden fájl (*.*)")
            : QStringLiteral("Minden fájl (*)");
    const QString chosen = env.prompts->open_file(title, start_dir, filter);
    if (chosen.isEmpty()) {
        return;
    }
    try {
        tools->set(tool_id, chosen);
    } catch (const std::exception& error) {
        const QString text = QStringLiteral("Tool útvonal mentés hiba: %1").arg(error_text(error));
        log(text);
        env.prompts->warning(text);
        return;
    }
    refresh_tools();
    log(QStringLiteral("Tool útvonal beállítva: %1 -> %2").arg(tool_id, chosen));
}

} // namespace korvane
