#pragma once

#include "base/json.h"

#include <QString>
#include <vector>

namespace korvane {

// tool_meta.json: tool id → the facts the catalog cannot know (versions, test mark, last smoke
// test). Readers take the document as loaded and never change it; a record that is not a map
// reads as empty. Writers create the record when missing and answer whether the document
// changed (false for an empty tool id), so the caller knows to save.

// Both per-tool documents (this one and the install wizard state) map a tool id to a record.
// A copy of the tool's record; an empty map when missing, not a map, or for the empty tool id.
Json tool_record(const Json& document, const QString& tool_id);
// The tool's record for writing, created empty when missing or not a map; nullptr for the empty
// tool id. A document that is not a map becomes an empty one first.
Json* writable_tool_record(Json& document, const QString& tool_id);

Json tool_meta_for(const Json& meta, const QString& tool_id);

// Trimmed texts, empty when not set.
QString tool_manual_version(const Json& meta, const QString& tool_id);
QString tool_auto_version(const Json& meta, const QString& tool_id);
// The stored test_state trimmed and lower-cased; "unknown" when missing or empty.
QString tool_test_state(const Json& meta, const QString& tool_id);

// The trimmed text as manual_version with manual_version_at = now; an empty text clears both.
bool set_tool_manual_version(Json& meta, const QString& tool_id, const QString& text,
                             const QString& now);
// "ok", "fail" or "unknown" (anything else, the empty word included); test_state_at is now for
// "ok" and "fail" and empty for "unknown".
bool set_tool_test_state(Json& meta, const QString& tool_id, const QString& word,
                         const QString& now);
// auto_version and auto_version_at, whatever the version text ("Auto verzió" stores "0.0.0.0"
// too).
bool store_auto_version(Json& meta, const QString& tool_id, const QString& version,
                        const QString& now);

// What the version display shows without reading the file: the manual version, else the auto
// version; empty when neither is set.
QString stored_tool_version(const Json& meta, const QString& tool_id);
// Whether the display keeps a file version it read: not empty and not "0.0.0.0".
bool version_display_keeps(const QString& file_version);

// A file version the display read and keeps as the tool's auto version.
struct FoundVersion {
    QString tool_id;
    QString version;

    bool operator==(const FoundVersion&) const = default;
};
// Stores each as auto_version at `now`; true when the document changed.
bool store_found_versions(Json& meta, const std::vector<FoundVersion>& found, const QString& now);

// "Tool verzió mentve: {tool id} -> {version}", "(üres)" for an empty version.
QString manual_version_saved_log_line(const QString& tool_id, const QString& version);
// "Tool auto verzió frissítve: {tool id} -> {version}".
QString auto_version_log_line(const QString& tool_id, const QString& version);

inline const QString AUTO_VERSION_NO_PATH =
    QStringLiteral("Ehhez a toolhoz nincs beállított útvonal (előbb állítsd be).");
inline const QString AUTO_VERSION_UNREADABLE =
    QStringLiteral("Auto verzió nem olvasható ki (nem Windows EXE vagy nincs verzió info).");

} // namespace korvane
