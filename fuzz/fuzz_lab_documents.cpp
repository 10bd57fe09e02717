// The lab's documents as the program reads them from disk: the audit log, the saved lab sessions
// (also as a file chosen for import), the lab profiles and one profile's import file. The first
// byte picks the document; the rest is the file's bytes.
#include "base/error.h"
#include "fuzz_support.h"
#include "model/audit.h"
#include "model/lab_profiles.h"
#include "model/lab_sessions.h"
#include "model/window_documents.h"

#include <variant>

using namespace korvane;

namespace {

// A fixed time keeps runs repeatable and lets the import check compare imported_at exactly.
const QString NOW = QStringLiteral("2026-01-02 03:04:05");

void read_audit_log(const Json& document) {
    AuditRecords records(document);
    // Every change writes the whole list back: the items read stay as they were stored.
    FUZZ_CHECK(records.to_json() == (document.is_array() ? document : Json::array()));
    const std::vector<AuditEntry>& entries = records.entries();
    FUZZ_CHECK(audit_entries_from_json(audit_entries_to_json(entries)) == entries);
    const std::vector<AuditTableRow> rows = audit_table_rows(entries, AUDIT_LEVEL_ALL, QString());
    // The table is capped at AUDIT_TABLE_ROWS even with no level or text filter, while the records
    // keep the rest.
    FUZZ_CHECK(rows.size() == std::min(entries.size(), AUDIT_TABLE_ROWS));
    for (const QString& level : AUDIT_LEVEL_FILTERS) {
        for (const AuditTableRow& row : audit_table_rows(entries, level, QStringLiteral("lab"))) {
            FUZZ_CHECK(level == AUDIT_LEVEL_ALL || row.level == level);
        }
    }
    // The text is not checked; building it only has to succeed for whatever entries were read.
    audit_markdown(entries);
    // Counts the stored items, not the readable entries, because the capacity applies to the list
    // as written.
    const size_t before = records.to_json().size();
    // The level comes in lower case with blanks around it and must be stored as AUDIT_WARN, which
    // the check on the last entry confirms.
    records.append(make_audit_entry({PROFILE_SAVE, QStringLiteral(" warn "), {}}, NOW));
    // The append that passes the capacity cuts the list to AUDIT_KEPT_AFTER_CUT instead of
    // dropping one item. A document already longer than the capacity is cut by this append too.
    FUZZ_CHECK(records.to_json().size() ==
               (before + 1 > AUDIT_CAPACITY ? AUDIT_KEPT_AFTER_CUT : before + 1));
    FUZZ_CHECK(records.entries().back().level == AUDIT_WARN);
    // The views' entries are the readable items of what is written.
    FUZZ_CHECK(records.entries() == audit_entries_from_json(records.to_json()));
    dump_document(records.to_json());
}

void read_lab_sessions(const Json& document) {
    // A document that is not an object is replaced by an empty one, so the normalizer gets an
    // object in any case.
    const NormalizedSessions normalized =
        normalize_lab_sessions(same_kind_or(document, Json::object()), NOW);
    const Json& sessions = normalized.sessions;
    for (const auto& [key, record] : sessions.items()) {
        const QString name = qs(key);
        FUZZ_CHECK(!name.isEmpty() && name == name.trimmed() && record.is_object());
        // A session written back reads back as written.
        const LabSession session = lab_session_from_json(record);
        const Json written = lab_session_to_json(session);
        // Compares two written forms, not the written form with record: reading may fill in or
        // correct fields, and only its result has to be stable.
        FUZZ_CHECK(lab_session_to_json(lab_session_from_json(written)) == written);
        FUZZ_CHECK(session.lease_time_seconds >= 1);
        lab_session_preview(name, record);
    }
    // Normalizing must settle in one pass; otherwise each load would report a change again.
    const NormalizedSessions again = normalize_lab_sessions(sessions, NOW);
    FUZZ_CHECK(!again.changed && again.sessions == sessions);
    const std::vector<SessionListItem> items = lab_session_list(sessions);
    FUZZ_CHECK(items.size() == sessions.size());
    const int row = lab_session_row(items, QStringLiteral("ESP32 lab"));
    // -1 stands for no match and is the only row possible for an empty list.
    FUZZ_CHECK(row >= -1 && row < static_cast<int>(items.size()));
    dump_document(lab_sessions_export(sessions, NOW));
}

// Imports into an empty store, so each session found there afterwards must come from this document
// and carry its import time.
void import_lab_sessions_file(const Json& document) {
    Json sessions = Json::object();
    try {
        const SessionImportCounts counts =
            import_lab_sessions(sessions, document, QStringLiteral("import.json"), NOW);
        // Twins of one trimmed name count as overwritten: the store holds each name once.
        FUZZ_CHECK(counts.added == static_cast<int>(sessions.size()));
        for (const auto& [key, record] : sessions.items()) {
            FUZZ_CHECK(json_text(record, "imported_at") == NOW);
        }
    } catch (const Error&) {
        // Only a document of the wrong kind may be refused; an object has to import, even if it
        // brings no session.
        FUZZ_CHECK(!document.is_object());
    }
}

void read_lab_profiles(const Json& stored) {
    Json document = same_kind_or(stored, versioned_empty_document("profiles"));
    const bool safe_lab_mode = safe_lab_mode_default_of(document);
    for (const ProfileListItem& item : profile_list_items(document)) {
        // Each listed name must lead back to a readable profile, since the list and the lookup
        // work on the same document.
        const Json* profile = profile_by_name(document, item.name);
        FUZZ_CHECK(profile != nullptr && lab_profile_from_json(*profile).has_value());
        profile_preview(profile);
        profile_export_file_name(item.name);
        if (profile_has_snapshot(*profile)) {
            // at() throws when the key is missing, so this relies on the profile_has_snapshot
            // check above it.
            const Json& snapshot = profile->at("snapshot");
            const ProfileSnapshot read = profile_snapshot_from_json(snapshot);
            FUZZ_CHECK(read.preset_target_port >= 0 && read.preset_target_port <= 65535);
            FUZZ_CHECK(profile_snapshot_from_json(profile_snapshot_to_json(read)) == read);
            for (const ProfileActivationStep& step :
                 profile_activation_plan(snapshot, safe_lab_mode)) {
                // The plan may contain a switch of the safe lab mode only if it changes the
                // present mode.
                FUZZ_CHECK(!std::holds_alternative<SwitchSafeLabMode>(step) ||
                           std::get<SwitchSafeLabMode>(step).enabled != safe_lab_mode);
            }
        }
    }
    // Saving one profile and deleting it again leave every other profile listed.
    const size_t listed = profile_list_items(document).size();
    // The name is saved with blanks around it and must be found without them.
    store_profile(document, QStringLiteral(" fuzz profile "), QString(), {}, NOW);
    FUZZ_CHECK(profile_by_name(document, QStringLiteral("fuzz profile")) != nullptr);
    // The document read may already hold entries of this name, and these go too. So more than one
    // deletion is allowed here, and the list may end up shorter than before the save.
    FUZZ_CHECK(delete_profiles(document, QStringLiteral("fuzz profile")) >= 1);
    FUZZ_CHECK(profile_list_items(document).size() <= listed);
    prepare_profiles_document(document, safe_lab_mode);
    dump_document(document);
}

void import_profile_file(const QByteArray& bytes) {
    Json profile;
    try {
        profile = parse_profile_import(bytes);
    } catch (const Error& error) {
        // The import has one message for all its refusals, whatever is wrong with the bytes.
        FUZZ_CHECK(error.message() == INVALID_PROFILE_JSON);
        return;
    }
    // Starting from an empty document, the import must leave exactly one profile, listed under the
    // name it returns.
    Json document = versioned_empty_document("profiles");
    const QString name = import_profile(document, profile, NOW);
    FUZZ_CHECK(!name.isEmpty() && profile_by_name(document, name) != nullptr);
    FUZZ_CHECK(profile_list_items(document).size() == 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const QByteArray bytes = fuzzing::bytes_of(data + 1, size - 1);
    // Handled before the parse below because the profile import takes the raw bytes and does its
    // own parsing.
    if (data[0] % 5 == 4) {
        import_profile_file(bytes);
        return 0;
    }
    // The fallback is a null document. The readers have to cope with it as with any other wrong
    // kind.
    const Json document = fuzzing::document_or(bytes, Json());
    switch (data[0] % 5) {
    case 0:
        read_audit_log(document);
        break;
    case 1:
        read_lab_sessions(document);
        break;
    case 2:
        import_lab_sessions_file(document);
        break;
    // Only remainder 3 arrives here, as 4 has already returned.
    default:
        read_lab_profiles(document);
        break;
    }
    return 0;
}
