#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace korvane {

// Stored documents keep their keys in insertion order.
using Json = nlohmann::ordered_json;

// Every character as stored, a leading U+FEFF too (QString::fromUtf8 would drop it).
QString qs(const std::string& text);
inline std::string ss(const QString& text) {
    return text.toStdString();
}

// Tolerant readers: a missing key or a value of the wrong type gives the default.
const Json* json_member(const Json& object, const char* key);
// The same for a key that may hold any character, NUL included (a name read from a file).
const Json* json_member(const Json& object, const std::string& key);
QString json_text(const Json& object, const char* key, const QString& fallback = {});
std::optional<qint64> json_integer(const Json& object, const char* key);
// Yes/no by truthiness: false, 0, empty text, empty list or map and null count as no.
bool truthy(const Json& value);
bool json_truthy(const Json& object, const char* key, bool fallback);
// The member when it is a map (or a list); otherwise an empty one.
Json json_object(const Json& object, const char* key);
Json json_array(const Json& object, const char* key);

// Deeper documents are refused: copying a value recurses once per level of nesting, and no
// document of the program comes near this.
inline constexpr std::size_t MAX_DOCUMENT_DEPTH = 512;

// Two-space indentation, raw UTF-8, insertion order, no trailing line break.
std::string dump_document(const Json& value);
// Parses UTF-8 text, which may start with a byte-order mark, or UTF-16 (little or big endian)
// that starts with one. Throws nlohmann::json::exception, also for nesting deeper than
// MAX_DOCUMENT_DEPTH.
Json parse_document(std::string_view text);

} // namespace korvane
