/*
 * Holds an editable copy of the pack list together with one open editor: a name and a check flag
 * per catalog tool. Edits stay in the editor until write_back puts them into the shown pack, which
 * happens at the start of show_pack and save. The flags run parallel to the checklist rows, and
 * shown_ is an index into the pack copy, so whatever shifts the packs has to reset it.
 */
#include "model/tool_pack_editor.h"

#include "model/tool_packs.h"

#include <algorithm>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

std::vector<PackChecklistRow> checklist_of(const std::vector<ToolDef>& catalog_tools) {
    std::vector<PackChecklistRow> rows;
    for (const ToolDef& def : catalog_tools) {
        const QString& id = def.id;
        if (id.isEmpty()) {
            continue;
        }
        QString text = u"%1  [%2]"_s.arg(tool_display_name(def), id);
        const QString category = trimmed_or_empty(def.category);
        if (!category.isEmpty()) {
            text += u"  · "_s + category;
        }
        rows.push_back({id, text});
    }
    return rows;
}

} // namespace

// `checked` takes its size from `rows`, so `rows` must stay declared before it in the class.
ToolPackEditor::ToolPackEditor(const Json& packs_data, const std::vector<ToolDef>& catalog_tools)
    : edited(tool_packs(packs_data))
    , rows(checklist_of(catalog_tools))
    , checked(rows.size(), false) {}

QStringList ToolPackEditor::pack_names() const {
    QStringList names;
    for (const Json& pack : edited) {
        names << tool_pack_name(pack);
    }
    return names;
}

void ToolPackEditor::set_checked(size_t row, bool on) {
    if (row < checked.size()) {
        checked[row] = on;
    }
}

// Ids the catalog lacks have no check box, so they leave the pack here even when nothing was
// edited.
void ToolPackEditor::write_back() {
    if (!shown_ || *shown_ >= edited.size()) {
        return;
    }
    Json tools = Json::array();
    QStringList seen;
    // The ids are written in checklist order, not in the pack's earlier order: with putty before
    // nmap in the catalog, ["nmap", "putty"] becomes ["putty", "nmap"]. An id on two checked rows
    // is stored once.
    for (size_t row = 0; row < rows.size(); ++row) {
        if (checked[row] && !seen.contains(rows[row].tool_id)) {
            seen << rows[row].tool_id;
            tools.push_back(ss(rows[row].tool_id));
        }
    }
    Json& pack = edited[*shown_];
    // The pack's own row is ignored, or an unchanged name would clash with itself and gain a
    // "(2)". Other keys of the entry stay untouched.
    pack["name"] = ss(unique_pack_name(edited, name, *shown_));
    pack["tools"] = tools;
}

void ToolPackEditor::clear_editor() {
    name.clear();
    std::fill(checked.begin(), checked.end(), false);
}

void ToolPackEditor::show_pack(int row) {
    // Must run before shown_ moves, otherwise the edits would land in the newly selected pack.
    write_back();
    if (row < 0 || static_cast<size_t>(row) >= edited.size()) {
        shown_.reset();
        clear_editor();
        return;
    }
    shown_ = static_cast<size_t>(row);
    const Json& pack = edited[*shown_];
    name = tool_pack_name(pack);
    const QStringList ids = tool_pack_tool_ids(pack);
    for (size_t index = 0; index < rows.size(); ++index) {
        checked[index] = ids.contains(rows[index].tool_id);
    }
}

int ToolPackEditor::add_pack(const QString& input) {
    // Appending leaves the earlier indexes valid, so shown_ still points to the pack being edited.
    edited.push_back({{"name", ss(unique_pack_name(edited, input))}, {"tools", Json::array()}});
    return static_cast<int>(edited.size()) - 1;
}

ToolPackEditor::Deletion ToolPackEditor::delete_pack(int row) {
    if (row < 0 || static_cast<size_t>(row) >= edited.size()) {
        return {};
    }
    // The name tested is the one in the list, not the text in the name field.
    const QString deleted = tool_pack_name(edited[static_cast<size_t>(row)]);
    if (is_undeletable_pack_name(deleted)) {
        return {.refused = true};
    }
    edited.erase(edited.begin() + row);
    // The packs behind the erased one move up a row. With the old index kept, the next write-back
    // would overwrite the pack that took the deleted one's place.
    shown_.reset();
    return {.name = deleted,
            .row_to_select = pack_list_row_after_refill(edited.size(), std::max(0, row - 1))};
}

// The copy holds only named packs and every write-back keeps a name, so the file's unnamed or
// malformed entries are the ones a save drops.
Json ToolPackEditor::save() {
    write_back();
    Json packs = Json::array();
    for (const Json& pack : edited) {
        packs.push_back(pack);
    }
    return packs;
}

int pack_list_row_after_refill(size_t count, std::optional<int> requested) {
    // Answered first because std::clamp needs an upper bound that is not below the lower one. With
    // three packs, a requested row 5 gives 2.
    if (count == 0) {
        return -1;
    }
    const int last = static_cast<int>(count) - 1;
    return std::clamp(requested.value_or(0), 0, last);
}

QString pack_created_log_line(const QString& name) {
    return u"Tool Pack létrehozva: "_s + name;
}

QString pack_deleted_log_line(const QString& name) {
    return u"Tool Pack törölve: "_s + name;
}

} // namespace korvane
