#pragma once

#include "base/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

namespace korvane {

// A description field of the catalog: one text or a list of texts (shown as bullets under a
// heading). Trimmed; list items that are blank or not texts are left out.
using CatalogText = std::variant<QString, QStringList>;

// One catalog entry. Read tolerantly: a missing key takes the default below, a value of the
// wrong type counts as missing. Texts every reader trims are trimmed here; the rest keep the
// catalog's value as it stands, because the details text and the diagnostic payload show
// them so.
struct ToolDef {
    // False for an entry that is not a map at all; every other field then has its default.
    bool is_map = true;
    QString id{};                  // trimmed
    std::optional<QString> name{}; // trimmed; absent without a text "name"
    QString label{};               // trimmed
    std::optional<QString> category{};
    QString level = QStringLiteral("recommended");
    std::optional<QString> exe_name{};
    std::optional<QString> homepage{};
    QString download_page{}; // trimmed
    QString package_hint{};  // trimmed
    QString install_hint{};  // trimmed
    CatalogText notes{};
    CatalogText description{};
    CatalogText purpose{};
    CatalogText capabilities{};
    CatalogText typical_use{};
    CatalogText lab_workflow{};
    CatalogText prerequisites{};
    CatalogText safety_notes{};
    QStringList expect_keywords{}; // trimmed, blanks and non-texts left out

    bool operator==(const ToolDef&) const = default;
};

ToolDef tool_def_from_json(const Json& entry);
// One definition per entry of a "tools" list, in its order; none for a non-list.
std::vector<ToolDef> tool_defs_from_json(const Json& tools);
// The definitions of the catalog document's "tools" list.
std::vector<ToolDef> catalog_tool_defs(const Json& catalog);

// The trimmed text; empty when absent.
QString trimmed_or_empty(const std::optional<QString>& text);
// First non-empty of name, label, id, else "Eszköz"; "Ismeretlen eszköz" for a non-map.
QString tool_display_name(const ToolDef& def);
// The first map entry whose id equals the trimmed `tool_id`.
std::optional<ToolDef> find_tool(const std::vector<ToolDef>& tools, const QString& tool_id);

// The result of `ToolManager::validate`.
struct ToolValidation {
    bool ok = false; // a file was resolved and passed the hard checks (state "ok" or "warn")
    QString state;   // "ok", "warn", "invalid" or "missing"
    QString configured;
    QString resolved;
    QString exe_name;
    // Only meaningful when ok: FileVersion, ProductName, FileDescription, CompanyName, or empty.
    Json version_info = Json::object();
    QString message;
};

} // namespace korvane
