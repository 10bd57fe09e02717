#pragma once

#include "model/tool_catalog.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <vector>

namespace korvane {

// One row of the tool list: its text, colour and tooltip.
struct ToolListRow {
    QString text;    // "✓  {name}    [{category}]", "✗  {name}"
    QString colour;  // "#22c55e" when the tool resolves, "#ef4444" when not
    QString tooltip; // "Állapot: …" and, with a tool id, "Útvonal: …" or "Várt hely: …"

    bool operator==(const ToolListRow&) const = default;
};

// `resolved` is what the tool manager resolves for the entry's id (nothing for an entry without
// one); `tool_folder` its default tool folder.
QString tool_list_row_label(const ToolDef& def, const std::optional<QString>& resolved);
ToolListRow tool_list_row(const ToolDef& def, const std::optional<QString>& resolved,
                          const QString& tool_folder);

// "Ajánlott", "Haladó", "egyéb" (empty level) or the catalog value as it stands.
QString tool_level_label(const ToolDef& def);

// The description fields in their order, headed where they have a heading; empty when none.
QString tool_desc_text(const ToolDef& def);

// download_page, else homepage (trimmed); empty when neither.
QString tool_download_address(const ToolDef& def);

// A catalog address the program may open: only http and https with a host. The catalog can be
// replaced by the user and the program runs elevated, so anything else (file:, a program path,
// a shell: moniker) counts as no address at all.
std::optional<QUrl> openable_catalog_address(const QString& text);
// The trimmed home page, when openable.
std::optional<QUrl> tool_home_url(const ToolDef& def);
// The download page when openable, else the home page when openable.
std::optional<QUrl> tool_download_url(const ToolDef& def);

// The version field of the details tab.
struct ToolVersionField {
    QString text;
    QString placeholder;

    bool operator==(const ToolVersionField&) const = default;
};
// The manual version as the text; the placeholder names the auto version only while no manual
// version hides it.
ToolVersionField tool_version_field(const QString& manual_version, const QString& auto_version);

// Everything the details text shows besides the catalog entry.
struct ToolDetailsInput {
    std::optional<QString> resolved;
    QString version;    // the version display; empty shows "-"
    QString test_state; // "ok", "fail" or "unknown"
    QString tool_folder;
    QString default_path;
};
QString tool_details_text(const ToolDef& def, const ToolDetailsInput& input);

QString tool_install_text(const ToolDef& def, const std::optional<QString>& resolved,
                          const QString& tool_folder);

// One catalog tool as the tool check saw it.
struct ToolCheckItem {
    QString tool_id;
    std::optional<QString> path{}; // resolved or auto-detected
    bool auto_detected = false;
    QString validation_state{}; // of the path; empty when there is none
    QString saved_before{};     // the tool's saved path text when the check began

    bool operator==(const ToolCheckItem&) const = default;
};

// The check runs on a copy while the user may choose a path: an auto-detected path is stored
// only when the tool's saved path (`saved_now`) is still the one the check began with.
bool stores_auto_detected(const ToolCheckItem& item, const QString& saved_now);

struct ToolCheckCounts {
    int available = 0; // validation "ok" or "warn"
    int auto_detected = 0;
    int missing = 0; // no path, or a path that did not validate

    int total() const { return available + missing; }
    bool operator==(const ToolCheckCounts&) const = default;
};

ToolCheckCounts tool_check_counts(const std::vector<ToolCheckItem>& items);
// "Tool ellenőrzés kész: {available}/{total} OK, hiányzó: {missing}, auto: {auto-detected}".
QString tool_check_log_line(const ToolCheckCounts& counts);

} // namespace korvane
