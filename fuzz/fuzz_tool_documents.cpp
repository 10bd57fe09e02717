// The tool pages' documents and outside answers: the tool pack file as the window loads it and
// the pack manager edits it; tool_meta.json and the install wizard state with a file version as
// PowerShell prints it; a smoke test's output. The first byte picks the part. The meta part
// takes the version from the first line and the document from the rest; the smoke part takes
// the return code from the second byte and standard output and error from the rest, split at
// the first NUL.
#include "fuzz_support.h"
#include "model/tool_catalog.h"
#include "model/tool_id.h"
#include "model/tool_meta.h"
#include "model/tool_pack_editor.h"
#include "model/tool_packs.h"
#include "model/tool_smoke.h"
#include "model/tool_wizard.h"
#include "model/window_documents.h"

using namespace korvane;

namespace {

const QString NOW = QStringLiteral("2026-01-02 03:04:05");

void edit_packs(const Json& data) {
    ToolPackEditor editor(data,
                          tool_defs_from_json(Json::array({{{"id", "putty"}, {"name", "PuTTY"}}})));
    const int added = editor.add_pack(QStringLiteral("Alap"));
    QStringList names = editor.pack_names();
    FUZZ_CHECK(added == names.size() - 1);
    for (int row = 0; row < added; ++row) {
        FUZZ_CHECK(names[row].compare(names[added], Qt::CaseInsensitive) != 0);
    }
    editor.show_pack(0);
    editor.set_checked(0, true);
    editor.show_pack(added);
    const Json saved = editor.save();
    FUZZ_CHECK(saved.is_array() && saved.size() == editor.packs().size());
    names = editor.pack_names();
    const ToolPackEditor::Deletion deletion = editor.delete_pack(0);
    FUZZ_CHECK(deletion.refused == is_undeletable_pack_name(names[0]));
}

void load_packs(const Json& file_document) {
    Json data = same_kind_or(file_document, versioned_empty_document("packs"));
    if (tool_packs_need_seeding(file_document)) {
        FUZZ_CHECK(ensure_default_tool_packs(data));
        FUZZ_CHECK(tool_pack_by_name(data, BASE_PACK_NAME).has_value());
    }
    const std::vector<Json> packs = tool_packs(data);
    const QStringList items = tool_pack_combo_items(data);
    FUZZ_CHECK(items.size() == static_cast<qsizetype>(packs.size()) + 1 && items[0] == ALL_ITEMS);
    for (const Json& pack : packs) {
        const QString name = tool_pack_name(pack);
        FUZZ_CHECK(!name.isEmpty() && tool_pack_by_name(data, name).has_value());
        for (const QString& id : tool_pack_tool_ids(pack)) {
            FUZZ_CHECK(!id.isEmpty() && id == id.trimmed());
        }
        const QString unique = unique_pack_name(packs, name);
        for (const Json& other : packs) {
            FUZZ_CHECK(tool_pack_name(other).compare(unique, Qt::CaseInsensitive) != 0);
        }
    }
    edit_packs(data);
    ensure_default_tool_packs(data);
    FUZZ_CHECK(!ensure_default_tool_packs(data));
    prepare_tool_packs_for_save(data);
    FUZZ_CHECK(data.is_object() && json_member(data, "packs")->is_array());
    dump_document(data);
}

// The ids the program keeps records for are valid tool ids: the catalog's and the document's.
QStringList tool_ids_of(const Json& document) {
    QStringList ids{QStringLiteral("putty"), QStringLiteral("nmap")};
    if (document.is_object()) {
        for (const auto& [key, value] : document.items()) {
            if (is_valid_tool_id(qs(key))) {
                ids << qs(key);
            }
        }
    }
    return ids;
}

void read_meta(const Json& file_document, const QString& version) {
    Json meta = same_kind_or(file_document, Json::object());
    const Json wizard_state = meta;
    for (const QString& id : tool_ids_of(meta)) {
        const QString manual = tool_manual_version(meta, id);
        const QString stored = stored_tool_version(meta, id);
        FUZZ_CHECK(stored == (manual.isEmpty() ? tool_auto_version(meta, id) : manual));
        FUZZ_CHECK(!tool_test_state(meta, id).isEmpty());
        // The version display keeps a file version PowerShell printed as the auto version.
        store_found_versions(meta, {{id, version}}, NOW);
        FUZZ_CHECK(tool_auto_version(meta, id) == version);
        set_tool_manual_version(meta, id, version, NOW);
        FUZZ_CHECK(tool_manual_version(meta, id) == version);
        FUZZ_CHECK(stored_tool_version(meta, id) ==
                   (version.isEmpty() ? tool_auto_version(meta, id) : version));
        set_tool_test_state(meta, id, version, NOW);
        const QString state = tool_test_state(meta, id);
        FUZZ_CHECK(state == u"ok" || state == u"fail" || state == u"unknown");

        const Json record = wizard_state_for(wizard_state, id);
        const int done = wizard_done_count(record);
        FUZZ_CHECK(done >= 0 && done <= static_cast<int>(wizard_steps().size()));
        wizard_progress_text(wizard_tool_name(ToolDef{}, id), record);
        wizard_next_step_text(record);
    }
    dump_document(meta);
}

void read_smoke_output(int return_code, const QString& output) {
    const qsizetype cut = output.indexOf(QChar(u'\0'));
    const QString out = cut < 0 ? output : output.left(cut);
    const QString err = cut < 0 ? QString() : output.mid(cut + 1);
    const SmokeResult result =
        smoke_finished(QStringLiteral("putty.exe -V"), return_code, out, err);
    const QString joined = smoke_output(out, err);
    FUZZ_CHECK(result.passed == (return_code == 0 || !joined.isEmpty()));
    FUZZ_CHECK(result.snippet == smoke_output_snippet(joined));
    FUZZ_CHECK(result.snippet.toUcs4().size() <= SMOKE_SNIPPET_LENGTH + 1);
    Json meta = Json::object();
    FUZZ_CHECK(record_smoke_result(meta, QStringLiteral("putty"), result, NOW));
    FUZZ_CHECK(tool_test_state(meta, QStringLiteral("putty")) == (result.passed ? u"ok" : u"fail"));
    dump_document(meta);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const QByteArray bytes = fuzzing::bytes_of(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        load_packs(fuzzing::document_or(bytes, Json()));
        break;
    case 1: {
        const qsizetype line_end = bytes.indexOf('\n');
        const QByteArray version = line_end < 0 ? bytes : bytes.left(line_end);
        const QByteArray document = line_end < 0 ? QByteArray() : bytes.mid(line_end + 1);
        read_meta(fuzzing::document_or(document, Json()), QString::fromUtf8(version).trimmed());
        break;
    }
    default:
        read_smoke_output(static_cast<int8_t>(data[1]), fuzzing::text_of(data + 2, size - 2));
        break;
    }
    return 0;
}
