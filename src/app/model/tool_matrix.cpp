#include "model/tool_matrix.h"

#include "model/tool_library.h"
#include "version.h"

#include <algorithm>
#include <set>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

const QString STATE_OK = u"OK"_s;
const QString STATE_WARN = u"Figyelmeztetés"_s;
const QString STATE_MISSING = u"Hiányzik"_s;
const QString STATE_INVALID = u"Hibás"_s;

QString search_text(const ToolStatusRow& row) {
    return QStringList{row.name, row.id, row.exe, row.path, row.validation_msg, row.desc}
        .join(u" | "_s)
        .toLower();
}

std::vector<ToolStatusRow> rows_of_pack(const std::vector<ToolStatusRow>& rows,
                                        const Json& packs_data, const QString& pack_name) {
    const QString name = pack_name.trimmed();
    const std::optional<Json> pack =
        name == ALL_ITEMS ? std::nullopt : tool_pack_by_name(packs_data, name);
    if (!pack) {
        return rows;
    }
    const QStringList ids = tool_pack_tool_ids(*pack);
    std::vector<ToolStatusRow> kept;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept),
                 [&ids](const ToolStatusRow& row) { return ids.contains(row.id); });
    return kept;
}

bool row_matches(const ToolStatusRow& row, const QString& level, const QString& category,
                 const QString& search) {
    return (level == ALL_ITEMS || row.level == level) &&
           (category == ALL_ITEMS || row.category == category) &&
           (search.isEmpty() || search_text(row).contains(search));
}

} // namespace

Json tool_status_row_to_json(const ToolStatusRow& row) {
    Json json = Json::object();
    json["id"] = ss(row.id);
    json["name"] = ss(row.name);
    json["category"] = ss(row.category);
    json["level"] = ss(row.level);
    json["exe"] = ss(row.exe);
    json["state"] = ss(row.state);
    json["validation_msg"] = ss(row.validation_msg);
    json["test_state"] = ss(row.test_state);
    json["version"] = ss(row.version);
    json["source"] = ss(row.source);
    json["path"] = ss(row.path);
    json["desc"] = ss(row.desc);
    return json;
}

QString tool_status_state_text(const QString& validation_state) {
    if (validation_state == u"ok"_s) {
        return STATE_OK;
    }
    if (validation_state == u"warn"_s) {
        return STATE_WARN;
    }
    return validation_state == u"missing"_s ? STATE_MISSING : STATE_INVALID;
}

// "Begins with the tool folder" means a file inside it: tools/vlc must not claim tools/vlc2.
QString tool_path_source(const QString& resolved, const QString& configured,
                         const QString& tool_folder) {
    if (resolved.isEmpty()) {
        return u"—"_s;
    }
    if (!configured.isEmpty() && configured == resolved) {
        return u"Mentett útvonal"_s;
    }
    if (resolved.startsWith(tool_folder + QLatin1Char('/'))) {
        return u"tools mappa"_s;
    }
    return u"Auto / rendszer"_s;
}

ToolStatusRow tool_status_row(const ToolDef& def, const ToolValidation& validation,
                              const QString& test_state, const QString& version,
                              const QString& tool_folder) {
    const QString category = trimmed_or_empty(def.category);
    return {
        .id = def.id,
        .name = tool_display_name(def),
        .category = category.isEmpty() ? u"-"_s : category,
        .level = tool_level_label(def),
        .exe = trimmed_or_empty(def.exe_name),
        .state = tool_status_state_text(validation.state),
        .validation_msg = validation.message.trimmed(),
        .test_state = test_state,
        .version = version,
        .source = tool_path_source(validation.resolved, validation.configured, tool_folder),
        .path = validation.resolved,
        .desc = tool_desc_text(def),
    };
}

QStringList category_combo_items(const std::vector<ToolStatusRow>& rows) {
    std::set<QString> categories;
    for (const ToolStatusRow& row : rows) {
        if (!row.category.isEmpty()) {
            categories.insert(row.category);
        }
    }
    QStringList items{ALL_ITEMS};
    items.append(QStringList(categories.begin(), categories.end()));
    return items;
}

QString category_combo_selection(const QStringList& items, const QString& previous) {
    return items.contains(previous) ? previous : ALL_ITEMS;
}

ToolMatrixView tool_matrix_view(const std::vector<ToolStatusRow>& all_rows, const Json& packs_data,
                                const ToolMatrixFilter& filter) {
    ToolMatrixView view;
    const std::vector<ToolStatusRow> pack_rows = rows_of_pack(all_rows, packs_data, filter.pack);
    view.category_items = category_combo_items(pack_rows);
    view.category = category_combo_selection(view.category_items, filter.category);
    const QString search = filter.search.trimmed().toLower();
    for (const ToolStatusRow& row : pack_rows) {
        if (row_matches(row, filter.level, view.category, search)) {
            view.rows.push_back(row);
            view.visible_ids << row.id;
        }
    }
    view.summary = tool_matrix_summary(all_rows);
    return view;
}

int readiness_percent(int available, int total) {
    if (total <= 0) {
        return 0;
    }
    const qint64 scaled = static_cast<qint64>(available) * 100;
    const qint64 quotient = scaled / total;
    const qint64 twice_remainder = 2 * (scaled % total);
    const bool round_up = twice_remainder > total || (twice_remainder == total && quotient % 2);
    return static_cast<int>(quotient + (round_up ? 1 : 0));
}

ToolMatrixSummary tool_matrix_summary(const std::vector<ToolStatusRow>& rows) {
    ToolMatrixSummary summary;
    summary.total = static_cast<int>(rows.size());
    summary.available = static_cast<int>(std::count_if(
        rows.begin(), rows.end(), [](const ToolStatusRow& row) { return row.state == STATE_OK; }));
    summary.missing = summary.total - summary.available;
    summary.readiness = readiness_percent(summary.available, summary.total);
    return summary;
}

QString tool_matrix_summary_text(const ToolMatrixSummary& summary) {
    return u"Státusz összesítés: Összes %1db - Elérhető %2db - Hiányzik %3db - Készültség %4%"_s
        .arg(summary.total)
        .arg(summary.available)
        .arg(summary.missing)
        .arg(summary.readiness);
}

QString tool_status_colour(const QString& state) {
    if (state == STATE_OK) {
        return u"#22c55e"_s;
    }
    return state == STATE_INVALID ? u"#ef4444"_s : u"#f59e0b"_s;
}

QString tool_path_cell_text(const ToolStatusRow& row) {
    return row.path.isEmpty() ? u"(várt: %1)"_s.arg(row.exe) : row.path;
}

ToolTestMark tool_test_mark(const QString& test_state) {
    if (test_state == u"ok"_s) {
        return {u"✓"_s, u"#22c55e"_s, true};
    }
    if (test_state == u"fail"_s) {
        return {u"✗"_s, u"#ef4444"_s, true};
    }
    return {u"—"_s, u"#94a3b8"_s, false};
}

Json tool_status_export(const std::vector<ToolStatusRow>& rows, const QString& active_view,
                        const QString& now) {
    const ToolMatrixSummary summary = tool_matrix_summary(rows);
    Json app = Json::object();
    app["name"] = ss(APP_NAME);
    app["version"] = ss(APP_VERSION);
    app["active_view"] = ss(active_view);
    Json tools = Json::array();
    for (const ToolStatusRow& row : rows) {
        tools.push_back(tool_status_row_to_json(row));
    }
    Json document = Json::object();
    document["app"] = app;
    document["generated_at"] = ss(now);
    document["tool_count"] = summary.total;
    document["available_count"] = summary.available;
    document["missing_count"] = summary.missing;
    document["tools"] = tools;
    return document;
}

QString tool_status_export_file_name(const QString& now) {
    QString stamp = now;
    stamp.replace(QLatin1Char(':'), QLatin1Char('-')).replace(QLatin1Char(' '), QLatin1Char('_'));
    return u"tool_status_%1.json"_s.arg(stamp);
}

QString tool_status_saved_message(const QString& path) {
    return u"Tool státusz mentve:\n"_s + path;
}

QString tool_status_saved_log_line(const QString& path) {
    return u"Tool státusz JSON mentve: "_s + path;
}

QString tool_status_save_error_message(const QString& error) {
    return u"Tool státusz mentési hiba\n"_s + error;
}

QString tool_status_save_error_log_line(const QString& error) {
    return u"Tool státusz mentési hiba: "_s + error;
}

} // namespace korvane
