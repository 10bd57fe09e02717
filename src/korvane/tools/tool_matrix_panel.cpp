#include "tools/tool_matrix_panel.h"

#include "base/error.h"
#include "kit/app_context.h"
#include "kit/flow_row.h"
#include "kit/widgets.h"
#include "lab/lab_controller.h"
#include "model/missing_tools.h"
#include "model/tool_meta.h"
#include "model/tool_packs.h"
#include "services/tool_documents.h"
#include "services/tool_smoke_test.h"
#include "services/tool_status.h"
#include "tools/tool_pack_choice.h"
#include "tools/tool_pack_dialog.h"
#include "version.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

void save_tool_meta(AppContext& context) {
    try {
        context.documents.tool_meta_store.save(context.documents.tool_meta);
    } catch (const std::exception& error) {
        context.log(u"Tool meta mentési hiba: %1: %2"_s.arg(
            context.documents.tool_meta_store.path(), error_text(error)));
    }
}

ToolMatrixPanel::ToolMatrixPanel(AppContext& app_context, const LabController& lab_controller,
                                 ToolPackChoice& tool_pack_choice,
                                 std::shared_ptr<ToolStatusCache> shared, QWidget* parent)
    : Panel(u"Tool státusz mátrix"_s, parent)
    , context(app_context)
    , lab(lab_controller)
    , pack_choice(tool_pack_choice)
    , cache(std::move(shared)) {
    setObjectName(u"tab_tools_matrix_widget"_s);
    build_filter_row();
    build_pack_row();
    txt_missing_tools = new QTextEdit(this);
    txt_missing_tools->setObjectName(u"txt_missing_tools"_s);
    txt_missing_tools->setReadOnly(true);
    txt_missing_tools->setMinimumHeight(90);
    txt_missing_tools->setPlaceholderText(u"Hiányzó toolok listája (pack/preset alapján)"_s);
    body->addWidget(txt_missing_tools);
    // The table comes last, when the panel is first shown (setVisible).
}

// The rows continue on a second line rather than widen the page at the window's minimum size.
void ToolMatrixPanel::build_filter_row() {
    auto* row = new FlowRow();
    row->addWidget(new QLabel(u"Szint:"_s));
    cmb_tool_filter_level = new QComboBox(this);
    cmb_tool_filter_level->setObjectName(u"cmb_tool_filter_level"_s);
    cmb_tool_filter_level->addItems({ALL_ITEMS, u"Ajánlott"_s, u"Haladó"_s});
    row->addWidget(cmb_tool_filter_level);
    row->addWidget(new QLabel(u"Kategória:"_s));
    cmb_tool_filter_category = new QComboBox(this);
    cmb_tool_filter_category->setObjectName(u"cmb_tool_filter_category"_s);
    cmb_tool_filter_category->addItem(ALL_ITEMS);
    row->addWidget(cmb_tool_filter_category);
    ed_tool_filter = new QLineEdit(this);
    ed_tool_filter->setObjectName(u"ed_tool_filter"_s);
    ed_tool_filter->setPlaceholderText(u"Keresés (név / id / exe / útvonal)"_s);
    ed_tool_filter->setMinimumWidth(260);
    row->addWidget(ed_tool_filter);
    auto* refresh = role_button(u"Frissítés"_s, ButtonRole::Primary, "btn_tool_matrix_refresh");
    btn_tool_smoke_selected =
        role_button(u"Auto teszt (kijelölt)"_s, ButtonRole::Muted, "btn_tool_smoke_selected");
    btn_tool_smoke_filtered =
        role_button(u"Auto teszt (szűrt lista)"_s, ButtonRole::Muted, "btn_tool_smoke_filtered");
    auto* export_json = role_button(u"JSON export"_s, ButtonRole::Muted, "btn_tool_export_json");
    for (QPushButton* button :
         {refresh, btn_tool_smoke_selected, btn_tool_smoke_filtered, export_json}) {
        row->addWidget(button);
    }
    body->addLayout(row);

    connect(cmb_tool_filter_level, &QComboBox::currentTextChanged, this,
            &ToolMatrixPanel::refresh_tools_batch_table);
    connect(cmb_tool_filter_category, &QComboBox::currentTextChanged, this,
            &ToolMatrixPanel::refresh_tools_batch_table);
    connect(ed_tool_filter, &QLineEdit::textChanged, this,
            &ToolMatrixPanel::refresh_tools_batch_table);
    connect(refresh, &QPushButton::clicked, this, &ToolMatrixPanel::refresh_tools_batch_table);
    connect(btn_tool_smoke_selected, &QPushButton::clicked, this,
            &ToolMatrixPanel::tool_smoke_test_selected);
    connect(btn_tool_smoke_filtered, &QPushButton::clicked, this,
            &ToolMatrixPanel::tool_smoke_test_filtered);
    connect(export_json, &QPushButton::clicked, this, &ToolMatrixPanel::tool_export_status_json);
}

void ToolMatrixPanel::build_pack_row() {
    auto* row = new FlowRow();
    row->addWidget(new QLabel(u"Tool Pack:"_s));
    cmb_tool_pack = new QComboBox(this);
    cmb_tool_pack->setObjectName(u"cmb_tool_pack"_s);
    cmb_tool_pack->addItems(tool_pack_combo_items(context.documents.tool_packs_data));
    row->addWidget(cmb_tool_pack);
    auto* packs = role_button(u"Packok…"_s, ButtonRole::Muted, "btn_tool_packs");
    auto* preset_missing =
        role_button(u"Preset hiányzók"_s, ButtonRole::Muted, "btn_tool_preset_missing");
    auto* open_missing = role_button(u"Hiányzó mappák megnyitása"_s, ButtonRole::Muted,
                                     "btn_tool_open_missing_dirs");
    for (QPushButton* button : {packs, preset_missing, open_missing}) {
        row->addWidget(button);
    }
    body->addLayout(row);

    cmb_tool_pack->setCurrentText(pack_choice.name());
    connect(cmb_tool_pack, &QComboBox::currentTextChanged, &pack_choice, &ToolPackChoice::select);
    connect(&pack_choice, &ToolPackChoice::changed, this, [this] {
        const QSignalBlocker blocker(cmb_tool_pack);
        cmb_tool_pack->setCurrentText(pack_choice.name());
        refresh_tools_batch_table();
    });
    connect(packs, &QPushButton::clicked, this, &ToolMatrixPanel::open_tool_pack_manager);
    connect(preset_missing, &QPushButton::clicked, this,
            &ToolMatrixPanel::refresh_missing_tools_panel);
    connect(open_missing, &QPushButton::clicked, this,
            &ToolMatrixPanel::open_missing_dirs_requested);
}

void ToolMatrixPanel::build_table() {
    tbl_tools_batch = new QTableWidget(0, 8, this);
    tbl_tools_batch->setObjectName(u"tbl_tools_batch"_s);
    tbl_tools_batch->setHorizontalHeaderLabels({u"Eszköz"_s, u"Kategória"_s, u"Szint"_s,
                                                u"Útvonal státusz"_s, u"Teszt"_s, u"Verzió"_s,
                                                u"Forrás"_s, u"Útvonal / EXE"_s});
    tbl_tools_batch->verticalHeader()->setVisible(false);
    // Tall enough for the test cell's 26-pixel buttons.
    tbl_tools_batch->verticalHeader()->setDefaultSectionSize(34);
    tbl_tools_batch->setAlternatingRowColors(true);
    tbl_tools_batch->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl_tools_batch->setSelectionMode(QAbstractItemView::SingleSelection);
    tbl_tools_batch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl_tools_batch->setWordWrap(false);
    tbl_tools_batch->setShowGrid(true);
    tbl_tools_batch->setGridStyle(Qt::SolidLine);
    QHeaderView* header = tbl_tools_batch->horizontalHeader();
    for (int column = 0; column < 7; ++column) {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    header->setSectionResizeMode(7, QHeaderView::Stretch);
    tbl_tools_batch->setStyleSheet(
        u"QTableWidget { background: #0b1730; color: #e5e7eb; }"
        u"QHeaderView::section { background: #1e293b; color: #e5e7eb; font-weight: 700; }"_s);
    tbl_tools_batch->setMinimumHeight(260);
    body->addWidget(tbl_tools_batch, 1);
    connect(tbl_tools_batch, &QTableWidget::itemSelectionChanged, this,
            &ToolMatrixPanel::on_tools_batch_row_selected);
}

std::vector<ToolDef> ToolMatrixPanel::catalog_tools() const {
    return catalog_tool_defs(context.documents.catalog);
}

void ToolMatrixPanel::refresh_tools_batch_table() {
    if (scanning) {
        scan_pending = true;
        return;
    }
    scanning = true;
    // The worker reads copies; what it found is applied here, on the GUI thread.
    context.async.call(
        this,
        [tools = context.tools, shared = cache, catalog = catalog_tools(),
         meta = context.documents.tool_meta] {
            return scan_tool_status(tools, *shared, catalog, meta);
        },
        [this](const TaskResult<ToolStatusScan>& scan) {
            scanning = false;
            if (!scan.ok()) {
                context.log(u"Tool státusz mátrix hiba: "_s + scan.error);
            } else {
                if (store_found_versions(context.documents.tool_meta, scan.value->found_versions,
                                         context.env.clock->now_str())) {
                    save_tool_meta(context);
                }
                show_scan(scan.value->rows);
            }
            Q_EMIT scan_finished();
            if (std::exchange(scan_pending, false)) {
                refresh_tools_batch_table();
            }
        });
}

void ToolMatrixPanel::show_scan(const std::vector<ToolStatusRow>& scanned) {
    rows = scanned;
    const ToolMatrixFilter filter{pack_choice.name(), cmb_tool_filter_level->currentText(),
                                  cmb_tool_filter_category->currentText(), ed_tool_filter->text()};
    const ToolMatrixView view = tool_matrix_view(rows, context.documents.tool_packs_data, filter);
    {
        const QSignalBlocker blocker(cmb_tool_filter_category);
        cmb_tool_filter_category->clear();
        cmb_tool_filter_category->addItems(view.category_items);
        cmb_tool_filter_category->setCurrentText(view.category);
    }
    visible_ids = view.visible_ids;
    if (!tbl_tools_batch || isHidden()) {
        undrawn_view = view;
    } else {
        fill_table(view);
    }
    Q_EMIT summary_changed(tool_matrix_summary_text(view.summary));
    refresh_missing_tools_panel();
    Q_EMIT rebuilt();
}

void ToolMatrixPanel::setVisible(bool visible) {
    Panel::setVisible(visible);
    if (visible && !tbl_tools_batch) {
        build_table();
    }
    if (visible && undrawn_view) {
        fill_table(*std::exchange(undrawn_view, std::nullopt));
    }
}

void ToolMatrixPanel::fill_table(const ToolMatrixView& view) {
    const QSignalBlocker blocker(tbl_tools_batch);
    tbl_tools_batch->clearContents();
    tbl_tools_batch->setRowCount(static_cast<int>(view.rows.size()));
    for (int index = 0; index < static_cast<int>(view.rows.size()); ++index) {
        const ToolStatusRow& row = view.rows[static_cast<size_t>(index)];
        QTableWidgetItem* name = cell(row.name);
        name->setData(Qt::UserRole, row.id);
        tbl_tools_batch->setItem(index, 0, name);
        tbl_tools_batch->setItem(index, 1, cell(row.category));
        tbl_tools_batch->setItem(index, 2, cell(row.level));
        QTableWidgetItem* state = cell(row.state);
        state->setForeground(QColor(tool_status_colour(row.state)));
        if (!row.validation_msg.isEmpty()) {
            state->setToolTip(row.validation_msg);
        }
        tbl_tools_batch->setItem(index, 3, state);
        tbl_tools_batch->setItem(index, 4, cell(QString()));
        tbl_tools_batch->setCellWidget(index, 4, make_tool_test_widget(row));
        QTableWidgetItem* version = cell(row.version);
        if (!row.version.isEmpty()) {
            version->setForeground(QColor(VERSION_CELL_COLOUR));
        }
        tbl_tools_batch->setItem(index, 5, version);
        tbl_tools_batch->setItem(index, 6, cell(row.source));
        tbl_tools_batch->setItem(index, 7, cell(tool_path_cell_text(row)));
    }
    select_current_row();
}

// The rebuild clears the selection; the current tool's row is selected again without running
// the selection handler (which would make it current and rebuild once more).
void ToolMatrixPanel::select_current_row() {
    const QSignalBlocker blocker(tbl_tools_batch);
    tbl_tools_batch->clearSelection();
    const qsizetype row = visible_ids.indexOf(current_tool_id);
    if (!current_tool_id.isEmpty() && row >= 0) {
        tbl_tools_batch->selectRow(static_cast<int>(row));
    }
}

void ToolMatrixPanel::set_current_tool_id(const QString& tool_id) {
    current_tool_id = tool_id;
}

QWidget* ToolMatrixPanel::make_tool_test_widget(const ToolStatusRow& row) {
    auto* widget = new QWidget();
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const ToolTestMark mark = tool_test_mark(row.test_state);
    auto* label = new QLabel(mark.text, widget);
    label->setObjectName(u"lbl_tool_test_state"_s);
    label->setStyleSheet(
        u"color: %1;%2"_s.arg(mark.colour, mark.bold ? u" font-weight: 700;"_s : QString()));
    label->setToolTip(TEST_MARK_TOOLTIP);
    layout->addWidget(label);
    struct MarkButton {
        const char16_t* text;
        ButtonRole role;
        const char16_t* tooltip;
        const char16_t* word;
        const char16_t* name;
    };
    static constexpr MarkButton buttons[] = {
        {u"✓", ButtonRole::Success, u"Működik", u"ok", u"btn_tool_test_ok"},
        {u"✗", ButtonRole::Danger, u"Nem működik", u"fail", u"btn_tool_test_fail"},
        {u"•", ButtonRole::Muted, u"Jelölés törlése", u"unknown", u"btn_tool_test_clear"},
    };
    for (const MarkButton& button_kind : buttons) {
        auto* button = new QPushButton(QString::fromUtf16(button_kind.text), widget);
        button->setObjectName(QString::fromUtf16(button_kind.name));
        button->setFixedSize(28, 26);
        button->setStyleSheet(u"padding: 0px;"_s);
        button->setToolTip(QString::fromUtf16(button_kind.tooltip));
        tag_button(button, button_kind.role);
        const QString word = QString::fromUtf16(button_kind.word);
        connect(button, &QPushButton::clicked, this,
                [this, id = row.id, word] { mark_test_state(id, word); });
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return widget;
}

void ToolMatrixPanel::mark_test_state(const QString& tool_id, const QString& word) {
    if (set_tool_test_state(context.documents.tool_meta, tool_id, word,
                            context.env.clock->now_str())) {
        save_tool_meta(context);
    }
    refresh_tools_batch_table();
}

void ToolMatrixPanel::on_tools_batch_row_selected() {
    const QList<QTableWidgetItem*> selected = tbl_tools_batch->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    const QTableWidgetItem* first = tbl_tools_batch->item(selected.first()->row(), 0);
    const QString id = first ? first->data(Qt::UserRole).toString() : QString();
    if (!id.isEmpty()) {
        current_tool_id = id;
        Q_EMIT tool_row_selected(id);
    }
}

void ToolMatrixPanel::refresh_missing_tools_panel() {
    const ToolManager& tools = context.tools;
    const MissingToolsInput input{
        .pack_combo_text = pack_choice.name(),
        .preset_name = lab.settings().preset,
        .packs_data = context.documents.tool_packs_data,
        .catalog_tools = catalog_tools(),
        .resolve = [&tools](const QString& id) { return tools.get(id); },
        .tool_folder = [&tools](const QString& id) { return tools.default_tool_dir(id); },
    };
    txt_missing_tools->setPlainText(missing_tools_panel_text(input));
}

void ToolMatrixPanel::refresh_tool_pack_combo() {
    {
        const QSignalBlocker blocker(cmb_tool_pack);
        const QStringList items = tool_pack_combo_items(context.documents.tool_packs_data);
        cmb_tool_pack->clear();
        cmb_tool_pack->addItems(items);
        cmb_tool_pack->setCurrentText(tool_pack_combo_selection(items, pack_choice.name()));
    }
    pack_choice.packs_changed();
}

void ToolMatrixPanel::tool_smoke_test_selected() {
    const QModelIndex current = tbl_tools_batch->currentIndex();
    const bool has_row = current.isValid() && tbl_tools_batch->selectionModel()->hasSelection();
    const auto target =
        smoke_selected_target(has_row ? std::optional(current.row()) : std::nullopt, visible_ids);
    if (const auto* information = std::get_if<Information>(&target)) {
        return context.env.prompts->info(information->text);
    }
    const QString id = std::get<QString>(target);
    if (tool_starts_network_service(id)) {
        const QString name = tool_display_name(find_tool(catalog_tools(), id).value_or(ToolDef{}));
        if (!context.env.prompts->warning_question(smoke_network_service_question(id, name))) {
            return;
        }
    }
    tool_smoke_test_run_ids({id}, SMOKE_TITLE_SELECTED, false);
}

void ToolMatrixPanel::tool_smoke_test_filtered() {
    const auto targets = smoke_filtered_targets(visible_ids);
    if (const auto* information = std::get_if<Information>(&targets)) {
        return context.env.prompts->info(information->text);
    }
    const QStringList ids = std::get<QStringList>(targets);
    if (smoke_filtered_needs_confirmation(ids.size()) &&
        !context.env.prompts->question(smoke_filtered_question(ids.size()))) {
        return;
    }
    tool_smoke_test_run_ids(ids, SMOKE_TITLE_FILTERED, true);
}

void ToolMatrixPanel::tool_smoke_test_run_ids(const QStringList& tool_ids, const QString& title,
                                              bool skip_network_services) {
    if (batch) {
        return;
    }
    batch.emplace(title, tool_ids, skip_network_services);
    batch_index = 0;
    btn_tool_smoke_selected->setEnabled(false);
    btn_tool_smoke_filtered->setEnabled(false);
    batch_progress =
        new QProgressDialog(title, u"Mégse"_s, 0, static_cast<int>(tool_ids.size()), window());
    batch_progress->setObjectName(u"dlg_tool_smoke_progress"_s);
    batch_progress->setWindowTitle(APP_NAME);
    batch_progress->setWindowModality(Qt::WindowModal);
    batch_progress->setMinimumDuration(0);
    batch_progress->setAutoClose(false);
    batch_progress->setAutoReset(false);
    batch_progress->show();
    run_next_smoke_test();
}

// One tool at a time: the cancel button takes effect before the next tool, never during one.
void ToolMatrixPanel::run_next_smoke_test() {
    if (batch_index >= batch->size()) {
        return finish_smoke_batch();
    }
    if (batch_progress) {
        batch_progress->setValue(static_cast<int>(batch_index));
        batch_progress->setLabelText(batch->progress_label(batch_index));
    }
    // "Mégse" cancels the dialog; closing it does too.
    if (!batch_progress || batch_progress->wasCanceled()) {
        context.log(batch->cancel(batch_index));
        return finish_smoke_batch();
    }
    if (batch->skips(batch_index)) {
        context.log(batch->skip(batch_index));
        ++batch_index;
        // Through the event loop, so that a cancel click between tools is seen.
        QTimer::singleShot(0, this, &ToolMatrixPanel::run_next_smoke_test);
        return;
    }
    const QString id = batch->tool_ids().value(batch_index);
    context.async.call(
        this,
        [tools = context.tools, runner = context.env.runner, id] {
            return run_tool_smoke_test(tools, *runner, id);
        },
        [this, id](const TaskResult<SmokeResult>& outcome) {
            const SmokeResult result =
                outcome.ok() ? *outcome.value : smoke_not_started(QString(), outcome.error);
            if (record_smoke_result(context.documents.tool_meta, id, result,
                                    context.env.clock->now_str())) {
                save_tool_meta(context);
            }
            context.log(batch->record(batch_index, result));
            ++batch_index;
            run_next_smoke_test();
        });
}

void ToolMatrixPanel::finish_smoke_batch() {
    const QString summary = batch->summary();
    if (batch_progress) {
        batch_progress->setValue(static_cast<int>(batch->size()));
        batch_progress->close();
        batch_progress->deleteLater();
    }
    batch.reset();
    btn_tool_smoke_selected->setEnabled(true);
    btn_tool_smoke_filtered->setEnabled(true);
    refresh_tools_batch_table();
    context.env.prompts->info(summary);
    Q_EMIT smoke_batch_finished();
}

void ToolMatrixPanel::tool_export_status_json() {
    context.async.call(
        this,
        [tools = context.tools, shared = cache, catalog = catalog_tools(),
         meta = context.documents.tool_meta] {
            return scan_tool_status(tools, *shared, catalog, meta).rows;
        },
        [this](const TaskResult<std::vector<ToolStatusRow>>& scanned) {
            if (!scanned.ok()) {
                context.log(tool_status_save_error_log_line(scanned.error));
                return context.env.prompts->warning(tool_status_save_error_message(scanned.error));
            }
            write_status_export(*scanned.value);
        });
}

void ToolMatrixPanel::write_status_export(const std::vector<ToolStatusRow>& scanned) {
    const QString now = context.env.clock->now_str();
    const QString path =
        QDir(context.env.paths->log_dir).filePath(tool_status_export_file_name(now));
    const QString view = active_view_name;
    try {
        QDir().mkpath(context.env.paths->log_dir);
        JsonStore(path).save(tool_status_export(scanned, view, now));
    } catch (const std::exception& error) {
        const QString text = u"%1: %2"_s.arg(path, error_text(error));
        context.log(tool_status_save_error_log_line(text));
        return context.env.prompts->warning(tool_status_save_error_message(text));
    }
    context.log(tool_status_saved_log_line(path));
    context.env.prompts->info(tool_status_saved_message(path));
}

void ToolMatrixPanel::open_tool_pack_manager() {
    auto* dialog = new ToolPackDialog(context.documents.tool_packs_data, catalog_tools(),
                                      *context.env.prompts, context.log, window());
    connect(dialog, &ToolPackDialog::save_requested, this, &ToolMatrixPanel::on_packs_saved);
    dialog->open();
}

// "Mentés" of the pack manager: the data takes the dialog's packs and is written; the combo,
// the matrix and the missing-tools text follow. A failed write is warned and logged, never
// followed by the success message; the packs stay in memory for the next save.
void ToolMatrixPanel::on_packs_saved(const Json& packs) {
    Json& packs_data = context.documents.tool_packs_data;
    if (!packs_data.is_object()) {
        packs_data = Json::object();
    }
    packs_data["packs"] = packs;
    QString failure;
    try {
        save_tool_packs(context.documents.tool_packs_store, packs_data);
    } catch (const std::exception& error) {
        failure = u"Tool Pack mentési hiba: %1: %2"_s.arg(context.documents.tool_packs_store.path(),
                                                          error_text(error));
    }
    refresh_tool_pack_combo();
    refresh_tools_batch_table();
    refresh_missing_tools_panel();
    if (!failure.isEmpty()) {
        context.log(failure);
        return context.env.prompts->warning(failure);
    }
    context.log(PACKS_SAVED_LOG_LINE);
    context.env.prompts->info(PACKS_SAVED);
}

} // namespace korvane
