#pragma once

#include "base/json.h"
#include "model/tool_catalog.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvane {

// One checkable row of the pack manager's tool list.
struct PackChecklistRow {
    QString tool_id;
    QString text; // "{display name}  [{tool id}]", then "  · {category}" when there is one

    bool operator==(const PackChecklistRow&) const = default;
};

// The pack manager dialog's state without its widgets. It edits a copy of the named packs, so
// closing the dialog without "Mentés" leaves the program's pack data as it was. The dialog
// mirrors its name field and check boxes into the editor as the user changes them, and redraws
// them from the editor after show_pack.
class ToolPackEditor {
public:
    ToolPackEditor(const Json& packs_data, const std::vector<ToolDef>& catalog_tools);

    const std::vector<PackChecklistRow>& checklist() const { return rows; }
    // The trimmed names, one per pack list row.
    QStringList pack_names() const;
    const std::vector<Json>& packs() const { return edited; }
    // The pack in the editor, if any.
    std::optional<size_t> shown() const { return shown_; }

    // The editor: the name field and one flag per checklist row.
    const QString& name_field() const { return name; }
    bool is_checked(size_t row) const { return row < checked.size() && checked[row]; }
    void set_name_field(const QString& text) { name = text; }
    void set_checked(size_t row, bool on);

    // The pack list's current row changed: writes the editor back into the pack shown until now,
    // then shows the pack of `row`; a row outside the list clears the editor.
    void show_pack(int row);

    // "Új pack" with the input dialog's text: appends a pack with a unique name and no tools and
    // returns its row; the dialog refills the list and selects it (show_pack writes the pack
    // shown before back).
    int add_pack(const QString& input);

    struct Deletion {
        bool refused = false;   // the "Alap" pack: show PACK_DELETE_REFUSED, nothing else
        QString name{};         // of the deleted pack, for the log line
        int row_to_select = -1; // max(0, deleted row − 1), clamped; -1 when the list is empty

        bool operator==(const Deletion&) const = default;
    };
    // "Törlés" on the current row; nothing (an empty name, not refused) for a row outside the
    // list. The deleted pack is not written back.
    Deletion delete_pack(int row);

    // "Mentés": writes the editor back into the pack shown (the current row's) and answers the
    // pack list to store as the data's "packs". The editor keeps working on the saved list.
    Json save();

private:
    void write_back();
    void clear_editor();

    std::vector<Json> edited;
    std::vector<PackChecklistRow> rows;
    QString name;
    std::vector<bool> checked;
    std::optional<size_t> shown_;
};

// The row to select after the pack list is refilled: the requested one clamped to the list, or
// the first; -1 for an empty list.
int pack_list_row_after_refill(size_t count, std::optional<int> requested = std::nullopt);

inline const QString PACK_DELETE_REFUSED = QStringLiteral("Az \"Alap\" pack nem törölhető.");
inline const QString PACKS_SAVED = QStringLiteral("Tool Pack mentve.");

// "Tool Pack létrehozva: {name}", "Tool Pack törölve: {name}", "Tool Pack mentés kész.".
QString pack_created_log_line(const QString& name);
QString pack_deleted_log_line(const QString& name);
inline const QString PACKS_SAVED_LOG_LINE = QStringLiteral("Tool Pack mentés kész.");

} // namespace korvane
