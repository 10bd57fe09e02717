/*
 * Reads and writes per-tool records inside one JSON document. The readers work on a copy of the
 * record, while the writers get a pointer into the document from writable_tool_record and pass it
 * to assign, which compares before it writes. The flag from assign travels back to the caller as
 * the sign that the document changed. Nothing is kept between calls, and the time comes in as a
 * text.
 */
#include "model/tool_meta.h"

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

const QString UNKNOWN_STATE = u"unknown"_s;

QString record_text(const Json& meta, const QString& tool_id, const char* key) {
    return json_text(tool_meta_for(meta, tool_id), key).trimmed();
}

// Sets the keys; true when one of them changed.
bool assign(Json& record, std::initializer_list<std::pair<const char*, Json>> values) {
    // A missing key counts as a change even when the new value is empty. Clearing the manual
    // version of a tool without a record adds two empty texts and gives true; clearing it again
    // gives false.
    bool changed = false;
    for (const auto& [key, value] : values) {
        const Json* current = json_member(record, key);
        if (!current || *current != value) {
            record[key] = value;
            changed = true;
        }
    }
    return changed;
}

} // namespace

Json tool_record(const Json& document, const QString& tool_id) {
    const QString id = tool_id.trimmed();
    return id.isEmpty() ? Json::object() : json_object(document, ss(id).c_str());
}

Json* writable_tool_record(Json& document, const QString& tool_id) {
    const std::string key = ss(tool_id.trimmed());
    // Tested before the document is touched, so an empty id leaves even a document that is not a
    // map as it was.
    if (key.empty()) {
        return nullptr;
    }
    if (!document.is_object()) {
        document = Json::object();
    }
    // Indexing inserts a null for an unknown key, which the next test turns into a map. The
    // pointer returned leads into the document and must not outlive the record.
    Json& record = document[key];
    if (!record.is_object()) {
        record = Json::object();
    }
    return &record;
}

Json tool_meta_for(const Json& meta, const QString& tool_id) {
    return tool_record(meta, tool_id);
}

QString tool_manual_version(const Json& meta, const QString& tool_id) {
    return record_text(meta, tool_id, "manual_version");
}

QString tool_auto_version(const Json& meta, const QString& tool_id) {
    return record_text(meta, tool_id, "auto_version");
}

QString tool_test_state(const Json& meta, const QString& tool_id) {
    // A stored word other than the three that set_tool_test_state writes is passed on as it is,
    // not mapped to "unknown".
    const QString state = record_text(meta, tool_id, "test_state").toLower();
    return state.isEmpty() ? UNKNOWN_STATE : state;
}

bool set_tool_manual_version(Json& meta, const QString& tool_id, const QString& text,
                             const QString& now) {
    Json* record = writable_tool_record(meta, tool_id);
    if (!record) {
        return false;
    }
    const QString version = text.trimmed();
    // The time stamp is compared too, so saving the same version again with a later `now` still
    // counts as a change.
    return assign(*record, {{"manual_version", ss(version)},
                            {"manual_version_at", ss(version.isEmpty() ? QString() : now)}});
}

bool set_tool_test_state(Json& meta, const QString& tool_id, const QString& word,
                         const QString& now) {
    Json* record = writable_tool_record(meta, tool_id);
    if (!record) {
        return false;
    }
    // " OK " is stored as "ok" with the time, "broken" as "unknown" with an empty time.
    QString state = word.trimmed().toLower();
    if (state != u"ok"_s && state != u"fail"_s) {
        state = UNKNOWN_STATE;
    }
    return assign(*record, {{"test_state", ss(state)},
                            {"test_state_at", ss(state == UNKNOWN_STATE ? QString() : now)}});
}

bool store_auto_version(Json& meta, const QString& tool_id, const QString& version,
                        const QString& now) {
    Json* record = writable_tool_record(meta, tool_id);
    if (!record) {
        return false;
    }
    return assign(*record, {{"auto_version", ss(version)}, {"auto_version_at", ss(now)}});
}

QString stored_tool_version(const Json& meta, const QString& tool_id) {
    const QString manual = tool_manual_version(meta, tool_id);
    return manual.isEmpty() ? tool_auto_version(meta, tool_id) : manual;
}

bool version_display_keeps(const QString& file_version) {
    return !file_version.isEmpty() && file_version != u"0.0.0.0"_s;
}

bool store_found_versions(Json& meta, const std::vector<FoundVersion>& found, const QString& now) {
    bool changed = false;
    for (const FoundVersion& item : found) {
        // The call stands before the || so that it runs for every item; the other way round, the
        // first change would stop the remaining versions from being stored. For a repeated tool id
        // the last version wins.
        changed = store_auto_version(meta, item.tool_id, item.version, now) || changed;
    }
    return changed;
}

QString manual_version_saved_log_line(const QString& tool_id, const QString& version) {
    return u"Tool verzió mentve: %1 -> %2"_s.arg(tool_id,
                                                 version.isEmpty() ? u"(üres)"_s : version);
}

QString auto_version_log_line(const QString& tool_id, const QString& version) {
    return u"Tool auto verzió frissítve: %1 -> %2"_s.arg(tool_id, version);
}

} // namespace korvane
