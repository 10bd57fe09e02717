#pragma once

#include "page.h"
#include "services/tool_manager.h"

#include <optional>

class QListWidget;

namespace korvane {

// "Eszközkönyvtár": the catalog's tools and their executable paths.
class ToolLibraryPage : public Page {
    Q_OBJECT

public:
    explicit ToolLibraryPage(AppContext& context, QWidget* parent = nullptr);

    // The list that shows one row per catalog entry; each row's data is its catalog index.
    void set_tool_list(QListWidget* list);
    std::optional<ToolDef> current_tool() const;
    ToolDef tool_by_id(const QString& tool_id) const;
    void refresh_tools();
    void pick_tool_path_for_id(const QString& tool_id,
                               const QString& title = QStringLiteral("EXE kiválasztása"));

Q_SIGNALS:
    // A tool path was chosen or the list redrawn: views showing tool paths follow.
    void tool_paths_changed();

private:
    Json catalog_tools() const;

    QListWidget* lst_tools = nullptr;
};

} // namespace korvane
