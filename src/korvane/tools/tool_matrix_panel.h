#pragma once

#include "base/json.h"
#include "kit/widgets.h"
#include "model/tool_matrix.h"
#include "model/tool_smoke.h"
#include "services/tool_status_cache.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QTableWidget;
class QTextEdit;

namespace korvane {

class LabController;
class ToolPackChoice;

struct AppContext;

// Writes tool_meta.json; a failure is logged with the file's path (the record stays in memory
// and reaches the file with the next save).
void save_tool_meta(AppContext& context);

// "Tool státusz mátrix": every catalog tool with its path state, test mark, version and source,
// filtered by pack, level, category and search text; the smoke tests, the status export, the
// pack combo and the missing-tools text. The Tool library page creates it, the Status matrix
// page shows it. Every scan and smoke test runs on the asynchronous runner; the validation and
// version answers come from the shared cache, so a rebuild without changes starts no PowerShell.
class ToolMatrixPanel : public Panel {
    Q_OBJECT

public:
    ToolMatrixPanel(AppContext& context, const LabController& lab, ToolPackChoice& pack_choice,
                    std::shared_ptr<ToolStatusCache> cache, QWidget* parent = nullptr);

    // Scans every tool (validation, version display) and redraws the table and the summaries.
    // A rebuild asked for while a scan runs follows it once.
    void refresh_tools_batch_table();
    void refresh_missing_tools_panel();
    void refresh_tool_pack_combo();
    // The tool whose row a rebuild selects again.
    void set_current_tool_id(const QString& tool_id);
    // The tool ids of the rows shown, in table order.
    const QStringList& tools_batch_visible_ids() const { return visible_ids; }
    const std::vector<ToolStatusRow>& last_rows() const { return rows; }
    bool scan_running() const { return scanning; }
    bool smoke_batch_running() const { return batch.has_value(); }

    // The name of the view on screen, for the export; the window keeps it current.
    void set_active_view_name(const QString& name) { active_view_name = name; }

    void tool_smoke_test_selected();
    void tool_smoke_test_filtered();
    // `skip_network_services`: batches pass over the DHCP and TFTP servers; a single test the
    // user confirmed runs them.
    void tool_smoke_test_run_ids(const QStringList& tool_ids, const QString& title,
                                 bool skip_network_services = true);
    void tool_export_status_json();
    void open_tool_pack_manager();

    QLineEdit* search_field() const { return ed_tool_filter; }
    // Shown by the Status matrix page: the table is built then, and a scan that came while the
    // panel was hidden is drawn into it.
    void setVisible(bool visible) override;

Q_SIGNALS:
    // A table row was selected by the user: that tool becomes the current one.
    void tool_row_selected(const QString& tool_id);
    // "Státusz összesítés: …", after every rebuild.
    void summary_changed(const QString& text);
    // After every rebuild of the table (the tool list marks follow).
    void rebuilt();
    // A scan ended, with or without a rebuild.
    void scan_finished();
    void open_missing_dirs_requested();
    void smoke_batch_finished();

private:
    void build_filter_row();
    void build_pack_row();
    void build_table();
    std::vector<ToolDef> catalog_tools() const;
    void show_scan(const std::vector<ToolStatusRow>& scanned);
    void fill_table(const ToolMatrixView& view);
    void select_current_row();
    QWidget* make_tool_test_widget(const ToolStatusRow& row);
    void mark_test_state(const QString& tool_id, const QString& word);
    void on_tools_batch_row_selected();
    void run_next_smoke_test();
    void finish_smoke_batch();
    void write_status_export(const std::vector<ToolStatusRow>& scanned);
    void on_packs_saved(const Json& packs);

    AppContext& context;
    const LabController& lab;
    ToolPackChoice& pack_choice;
    std::shared_ptr<ToolStatusCache> cache;
    QString active_view_name;

    QComboBox* cmb_tool_filter_level = nullptr;
    QComboBox* cmb_tool_filter_category = nullptr;
    QLineEdit* ed_tool_filter = nullptr;
    QPushButton* btn_tool_smoke_selected = nullptr;
    QPushButton* btn_tool_smoke_filtered = nullptr;
    QComboBox* cmb_tool_pack = nullptr;
    QTextEdit* txt_missing_tools = nullptr;
    QTableWidget* tbl_tools_batch = nullptr;

    std::vector<ToolStatusRow> rows;
    QStringList visible_ids;
    QString current_tool_id;
    bool scanning = false;
    bool scan_pending = false;
    // The last scan's view while the panel is hidden: the table and its rows, each with a widget
    // of its own, are made only once the panel is shown.
    std::optional<ToolMatrixView> undrawn_view;

    // The smoke-test batch in progress.
    std::optional<SmokeBatch> batch;
    qsizetype batch_index = 0;
    QPointer<QProgressDialog> batch_progress;
};

} // namespace korvane
