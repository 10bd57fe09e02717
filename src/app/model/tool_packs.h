#pragma once

#include "base/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvane {

// The first item of the pack, level and category combos: no filter.
inline const QString ALL_ITEMS = QStringLiteral("Minden");

// tool_packs.json: {"version": …, "packs": [{"name": …, "tools": [tool ids]}]}. A pack entry
// that is not a map or has an empty name is passed over by every reader.

// The named packs in file order.
std::vector<Json> tool_packs(const Json& data);
// The first named pack whose trimmed name equals the trimmed `name`.
std::optional<Json> tool_pack_by_name(const Json& data, const QString& name);
// The pack's trimmed name.
QString tool_pack_name(const Json& pack);
// The pack's tool ids as trimmed texts in pack order, empty ones (and non-texts) passed over.
QStringList tool_pack_tool_ids(const Json& pack);

// "Minden" and the names of the packs; the text to select after a refill: the remembered one
// while offered ("Minden" for an empty combo), else "Minden".
QStringList tool_pack_combo_items(const Json& data);
QString tool_pack_combo_selection(const QStringList& items, const QString& remembered);

// "Alap", "Router recovery", "IoT", "VPN" with their tools.
Json default_tool_packs();
// Appends every default pack whose name (trimmed, exact case) no pack has yet; true when it added
// one (the caller saves).
bool ensure_default_tool_packs(Json& data);
// A fresh installation writes {"version": …, "packs": []}: the defaults are seeded exactly when
// the file parsed as a map whose "packs" is an empty list, never into a file the user emptied of
// something else or one that did not parse.
bool tool_packs_need_seeding(const Json& file_document);
// A map with a pack list, stamped with the running version, ready for the store.
void prepare_tool_packs_for_save(Json& data);

// The name the manager refuses to delete, compared ignoring case ("ALAP" too). The base
// requirement of the presets is the pack named exactly BASE_PACK_NAME.
inline const QString BASE_PACK_NAME = QStringLiteral("Alap");
bool is_undeletable_pack_name(const QString& name);

// The trimmed `wanted` ("Új pack" when empty), or "{base} ({k})" for the first k = 2, 3, … that
// no pack has, names compared ignoring case; the pack at `ignore` does not count.
QString unique_pack_name(const std::vector<Json>& packs, const QString& wanted,
                         std::optional<size_t> ignore = std::nullopt);

} // namespace korvane
