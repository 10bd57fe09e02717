#pragma once

#include "kit/app_context.h"
#include "model/tool_pack_editor.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace korvane {

class Prompts;

// "Tool Pack kezelő": creates, renames, fills and deletes packs on a copy of the pack data.
// "Mentés" hands the packs to the owner (save_requested), which writes them; "Bezár" without
// "Mentés" discards the edits.
class ToolPackDialog : public QDialog {
    Q_OBJECT

public:
    ToolPackDialog(const Json& packs_data, const std::vector<ToolDef>& catalog_tools,
                   Prompts& prompts, LogFunction log, QWidget* parent = nullptr);

Q_SIGNALS:
    // The packs to store as the data's "packs" list.
    void save_requested(const Json& packs);

private:
    void build_ui();
    void refill_pack_list(std::optional<int> requested = std::nullopt);
    void on_pack_row_changed(int row);
    void draw_editor();
    void on_tool_item_changed(QListWidgetItem* item);
    void new_pack();
    void delete_pack();
    void save();

    ToolPackEditor editor;
    Prompts& prompts;
    LogFunction log;

    QListWidget* lst_tool_packs = nullptr;
    QLineEdit* ed_tool_pack_name = nullptr;
    QListWidget* lst_tool_pack_tools = nullptr;
};

} // namespace korvane
