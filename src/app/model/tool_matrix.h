#pragma once

#include "base/json.h"
#include "model/tool_catalog.h"
#include "model/tool_packs.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace korvane {

// One catalog tool in the status matrix and in the status export.
struct ToolStatusRow {
    QString id;
    QString name;
    QString category; // "-" when empty
    QString level;    // tool_level_label
    QString exe;
    QString state; // "OK", "Figyelmeztetés", "Hiányzik" or "Hibás"
    QString validation_msg;
    QString test_state; // "ok", "fail", "unknown"
    QString version;    // the version display
    QString source;     // "—", "Mentett útvonal", "tools mappa" or "Auto / rendszer"
    QString path;       // resolved path, or empty
    QString desc;       // tool_desc_text

    bool operator==(const ToolStatusRow&) const = default;
};

// The twelve keys in the order above.
Json tool_status_row_to_json(const ToolStatusRow& row);

// "ok" → "OK", "warn" → "Figyelmeztetés", "missing" → "Hiányzik", anything else → "Hibás".
QString tool_status_state_text(const QString& validation_state);
// Where the resolved path came from: the saved path when it names exactly that file, else the
// tool folder when the file lies inside it, else the system.
QString tool_path_source(const QString& resolved, const QString& configured,
                         const QString& tool_folder);

ToolStatusRow tool_status_row(const ToolDef& def, const ToolValidation& validation,
                              const QString& test_state, const QString& version,
                              const QString& tool_folder);

// The choices of the matrix filters as the combos and the search field hold them.
struct ToolMatrixFilter {
    QString pack;     // pack combo text; "Minden" or a name without a pack filters nothing
    QString level;    // "Minden", "Ajánlott", "Haladó"
    QString category; // the category selected before the rebuild
    QString search;
};

struct ToolMatrixSummary {
    int total = 0;
    int available = 0; // state "OK"; a warning does not count
    int missing = 0;
    int readiness = 0; // per cent, rounded half to even; 0 without tools

    bool operator==(const ToolMatrixSummary&) const = default;
};

// What one rebuild of the matrix shows.
struct ToolMatrixView {
    // "Minden" and the distinct categories of the pack's rows in ascending order, and the one
    // to select: the previous selection while it is still offered, else "Minden".
    QStringList category_items;
    QString category;
    std::vector<ToolStatusRow> rows; // the rows shown, in catalog order
    QStringList visible_ids;
    ToolMatrixSummary summary; // over all rows, whatever the filters
};

ToolMatrixView tool_matrix_view(const std::vector<ToolStatusRow>& all_rows, const Json& packs_data,
                                const ToolMatrixFilter& filter);

// The combo items and the selection after a refill.
QStringList category_combo_items(const std::vector<ToolStatusRow>& rows);
QString category_combo_selection(const QStringList& items, const QString& previous);

// available × 100 ÷ total, halves to the even neighbour (1/8 → 12, 3/8 → 38); 0 for no tools.
int readiness_percent(int available, int total);
ToolMatrixSummary tool_matrix_summary(const std::vector<ToolStatusRow>& rows);
// "Státusz összesítés: Összes {total}db - Elérhető {available}db - Hiányzik {missing}db -
// Készültség {readiness}%".
QString tool_matrix_summary_text(const ToolMatrixSummary& summary);

// Cells of one table row.
QString tool_status_colour(const QString& state);      // of the "Útvonal státusz" cell
QString tool_path_cell_text(const ToolStatusRow& row); // the path, or "(várt: {exe})"
inline const QString VERSION_CELL_COLOUR = QStringLiteral("#dbeafe");

// The state label of the "Teszt" cell.
struct ToolTestMark {
    QString text;
    QString colour;
    bool bold = false;

    bool operator==(const ToolTestMark&) const = default;
};
ToolTestMark tool_test_mark(const QString& test_state);
inline const QString TEST_MARK_TOOLTIP =
    QStringLiteral("Gyors teszt jelölés: Működik / Nem működik");

// The status export document: app (name, version, active view), generated_at, the counts and
// every row.
Json tool_status_export(const std::vector<ToolStatusRow>& rows, const QString& active_view,
                        const QString& now);
// "tool_status_{now, ':' → '-', ' ' → '_'}.json".
QString tool_status_export_file_name(const QString& now);
// "Tool státusz mentve:\n{path}" and its log line "Tool státusz JSON mentve: {path}".
QString tool_status_saved_message(const QString& path);
QString tool_status_saved_log_line(const QString& path);
// "Tool státusz mentési hiba\n{error}" and its log line "Tool státusz mentési hiba: {error}".
QString tool_status_save_error_message(const QString& error);
QString tool_status_save_error_log_line(const QString& error);

} // namespace korvane
