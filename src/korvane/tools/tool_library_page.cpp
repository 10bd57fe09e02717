/*
 * Runs the tool list, its detail and install views, and the per-tool action buttons. A row change
 * goes through on_tool_selected, which fills the views, tells the matrix panel the current id and
 * emits current_tool_changed. Actions that find or choose a path write it to context.tools, report
 * wizard steps by signal and then redraw from there. Slow work goes through context.async with
 * copies of the tool manager and a shared status cache, and its callbacks update the page. The
 * flags checking and check_pending, together with the matrix panel's scan state, keep a tool check
 * from overlapping another check or a scan.
 */
#include "tools/tool_library_page.h"

#include "base/error.h"
#include "kit/app_context.h"
#include "kit/flow_row.h"
#include "kit/widgets.h"
#include "model/tool_library.h"
#include "model/tool_meta.h"
#include "model/tool_smoke.h"
#include "services/tool_status.h"
#include "tools/tool_matrix_panel.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

// The install wizard's step numbers.
constexpr int STEP_OPENED_DOWNLOAD = 1;
constexpr int STEP_OPENED_FOLDER = 2;
constexpr int STEP_COPIED_FILES = 3;
constexpr int STEP_CHECKED_TOOL = 4;
constexpr int STEP_LAUNCH_TESTED = 5;

// The horizontal item padding (8px) and the selected item's border (1px) are counted again as
// numbers in fit_width_to_items, so a change here needs the same change there.
const QString TOOL_LIST_STYLE =
    u"QListWidget { background: rgba(15, 23, 42, 0.55); border: 1px solid #334155; "
    u"border-radius: 8px; }"
    u"QListWidget::item { padding: 6px 8px; }"
    u"QListWidget::item:selected { background: rgba(59, 130, 246, 0.18); "
    u"border: 1px solid rgba(96, 165, 250, 0.45); border-radius: 6px; }"_s;

QTextEdit* read_only_text(const QString& name, int minimum_height = 0) {
    auto* text = new QTextEdit();
    text->setObjectName(name);
    text->setReadOnly(true);
    // A height of 0 sets no minimum and leaves the size to Qt and the layout.
    if (minimum_height > 0) {
        text->setMinimumHeight(minimum_height);
    }
    return text;
}

// Wide enough for the longest tool name with its marks, so the names are never cut; the item
// padding and the border come from TOOL_LIST_STYLE.
void fit_width_to_items(QListWidget* list) {
    // Measures the text as it stands, so this has to run after the marks are written. An empty
    // list gives 0, and only the padding, frame and scroll bar remain.
    int widest = 0;
    for (int row = 0; row < list->count(); ++row) {
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->item(row)->text()));
    }
    // 8px of padding on the left and right plus a 1px border on each side: 2 * 8 + 2 = 18.
    const int item_padding = 2 * 8 + 2;
    const int frame = 2 * list->frameWidth() + 4;
    // The scroll bar's width is added whether or not one is visible, so the names still fit when
    // the list grows long enough to need it. This is a minimum, so the layout may still make the
    // list wider.
    list->setMinimumWidth(widest + item_padding + frame +
                          list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

} // namespace

// The cache is made in the initialiser list because the matrix panel receives it in the body; both
// then share one set of answers about the tools.
ToolLibraryPage::ToolLibraryPage(AppContext& app_context, const LabController& lab,
                                 ToolPackChoice& pack_choice, QWidget* parent)
    : Page(app_context, parent)
    , cache(std::make_shared<ToolStatusCache>()) {
    // Created with the page, not with its widgets: the Status matrix page may be shown first,
    // and the matrix follows every tool change from the start.
    matrix = new ToolMatrixPanel(context, lab, pack_choice, cache, this);
    // The panel is a child of this page but sits in no layout here, so without hiding it Qt would
    // draw it over the page's own widgets as soon as the page is shown.
    matrix->hide();
    connect(matrix, &ToolMatrixPanel::tool_row_selected, this, &ToolLibraryPage::select_tool_by_id);
    connect(matrix, &ToolMatrixPanel::rebuilt, this, &ToolLibraryPage::refresh_tools_list_status);
    connect(matrix, &ToolMatrixPanel::open_missing_dirs_requested, this,
            &ToolLibraryPage::tool_open_missing_dirs);
    // Starts the check that was put off while the scan ran. If a check is already running, the
    // request stays pending and that check's own callback picks it up.
    connect(matrix, &ToolMatrixPanel::scan_finished, this, [this] {
        if (!checking && std::exchange(check_pending, false)) {
            tool_check_all(std::exchange(pending_silent, true));
        }
    });
}

ToolLibraryPage::~ToolLibraryPage() = default;

// The three panels are made before the list is filled, because filling selects the first row and
// on_tool_selected then writes to the text views and the launch button. Filled earlier, the first
// tool's texts and button state would be missed.
void ToolLibraryPage::build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    auto* top = new QHBoxLayout();
    top->setSpacing(10);
    top->addWidget(build_list_panel(), 1);
    top->addWidget(build_views_panel(), 3);
    layout->addLayout(top, 1);
    layout->addWidget(build_actions_panel());
    set_tool_list(lst_tools);
    fill_tool_list();
}

// Renews only the marks of the existing rows. Rebuilding the rows is left to refresh_tools, since
// that also moves the selection back to the first row.
void ToolLibraryPage::redraw() {
    refresh_tools_list_status();
}

QWidget* ToolLibraryPage::build_list_panel() {
    auto* panel = new Panel(u"Eszközlista"_s);
    lst_tools = new QListWidget(panel);
    lst_tools->setObjectName(u"lst_tools"_s);
    lst_tools->setAlternatingRowColors(false);
    lst_tools->setStyleSheet(TOOL_LIST_STYLE);
    panel->body->addWidget(lst_tools);
    // setCurrentRow emits this signal as well, so a selection made by code takes the same path as
    // a click. Qt drops the row number, as the slot takes no argument.
    connect(lst_tools, &QListWidget::currentRowChanged, this, &ToolLibraryPage::on_tool_selected);
    return panel;
}

QWidget* ToolLibraryPage::build_views_panel() {
    auto* panel = new Panel(u"Eszköz nézetek (részletek / telepítés)"_s);
    tools_state_tabs = new QTabWidget(panel);
    tools_state_tabs->setObjectName(u"tools_state_tabs"_s);
    tools_state_tabs->setDocumentMode(true);
    tools_state_tabs->addTab(build_details_tab(), u"Részletek"_s);
    tools_state_tabs->addTab(build_install_tab(), u"Telepítő segéd"_s);
    // wizard_widget may still be null here; the slot then stays empty until
    // set_install_wizard_widget fills it.
    wizard_tab = content_slot(u"tab_tool_install_wizard"_s, wizard_widget);
    tools_state_tabs->addTab(wizard_tab, u"Telepítő varázsló"_s);
    panel->body->addWidget(tools_state_tabs);
    return panel;
}

QWidget* ToolLibraryPage::build_details_tab() {
    auto* panel = new Panel(u"Eszköz részletek"_s);
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(u"Verzió:"_s));
    ed_tool_manual_version = new QLineEdit(panel);
    ed_tool_manual_version->setObjectName(u"ed_tool_manual_version"_s);
    ed_tool_manual_version->setPlaceholderText(u"Tool verzió (kézi, opcionális)"_s);
    row->addWidget(ed_tool_manual_version, 1);
    auto* save = role_button(u"Verzió mentés"_s, ButtonRole::Primary, "btn_tool_version_save");
    auto* automatic = role_button(u"Auto verzió"_s, ButtonRole::Muted, "btn_tool_version_auto");
    row->addWidget(save);
    row->addWidget(automatic);
    panel->body->addLayout(row);
    txt_tool = read_only_text(u"txt_tool"_s);
    panel->body->addWidget(txt_tool, 1);
    connect(save, &QPushButton::clicked, this, &ToolLibraryPage::on_tool_version_save);
    connect(automatic, &QPushButton::clicked, this, &ToolLibraryPage::on_tool_version_auto);
    return panel;
}

QWidget* ToolLibraryPage::build_install_tab() {
    auto* tab = new QWidget();
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* selected = new Panel(u"Telepítő segéd – kiválasztott eszköz"_s);
    txt_tool_install = read_only_text(u"txt_tool_install"_s, 180);
    selected->body->addWidget(txt_tool_install);
    layout->addWidget(selected);
    overview_slot = content_slot(u"tool_install_overview_slot"_s, overview_widget);
    layout->addWidget(overview_slot, 1);
    return tab;
}

// An empty container that takes a page made elsewhere, now or once it is handed over.
QWidget* ToolLibraryPage::content_slot(const QString& name, Page* content) {
    auto* slot = new QWidget();
    slot->setObjectName(name);
    auto* layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    place(slot, content);
    return slot;
}

// The page builds its widgets as it is placed, with this page.
void ToolLibraryPage::place(QWidget* slot, Page* content) {
    // Called from both sides: by content_slot when the tab is built and by the setters when the
    // content is handed over. Whichever comes first finds the other pointer null and does nothing,
    // so the two may happen in any order. Adding to the layout makes the slot the content's
    // parent.
    if (slot && content) {
        content->ensure_built();
        slot->layout()->addWidget(content);
    }
}

QWidget* ToolLibraryPage::build_actions_panel() {
    auto* panel = new Panel(u"Eszköz műveletek"_s);
    // One row, continued on a second line when the page is narrower than the eight buttons.
    auto* row = new FlowRow();
    struct Action {
        const char* name;
        const char16_t* text;
        ButtonRole role;
        // Takes methods without arguments only. That is why the check button uses
        // tool_check_shown: tool_check_all has a bool parameter, which a click's checked flag must
        // not be taken for.
        void (ToolLibraryPage::*run)();
    };
    static constexpr Action actions[] = {
        {"btn_home", u"Hivatalos oldal", ButtonRole::Muted, &ToolLibraryPage::tool_home},
        {"btn_download_page", u"Letöltési oldal", ButtonRole::Primary,
         &ToolLibraryPage::tool_download_page},
        {"btn_tool_folder", u"Tool mappa", ButtonRole::Muted, &ToolLibraryPage::tool_open_folder},
        {"btn_copy_tool_dir", u"Mappa út másolása", ButtonRole::Muted,
         &ToolLibraryPage::tool_copy_folder},
        {"btn_auto", u"Auto-detektálás", ButtonRole::Primary, &ToolLibraryPage::tool_auto},
        {"btn_pick", u"EXE útvonal", ButtonRole::Muted, &ToolLibraryPage::tool_pick},
        {"btn_tool_check", u"Tool ellenőrzés", ButtonRole::Primary,
         &ToolLibraryPage::tool_check_shown},
        {"btn_launch_tool", u"Indítás", ButtonRole::Success, &ToolLibraryPage::tool_launch},
    };
    for (const Action& action : actions) {
        auto* button = role_button(QString::fromUtf16(action.text), action.role, action.name);
        connect(button, &QPushButton::clicked, this, action.run);
        row->addWidget(button);
        // The launch button is recognised by its method and kept, because on_tool_selected changes
        // its availability with each tool.
        if (action.run == &ToolLibraryPage::tool_launch) {
            btn_launch_tool = button;
        }
    }
    panel->body->addLayout(row);
    return panel;
}

void ToolLibraryPage::set_tool_list(QListWidget* list) {
    lst_tools = list;
}

// Builds a new vector from the catalog document on each call. The index stored in a list row is a
// position in this vector, so it holds only while the catalog keeps its order; after a catalog
// change the rows must be refilled through refresh_tools.
std::vector<ToolDef> ToolLibraryPage::catalog_tools() const {
    return catalog_tool_defs(context.documents.catalog);
}

// Gives no tool when the list is not built, nothing is selected, or the row's index lies outside
// the catalog, as it may after the catalog has shrunk. The result is a copy, so it stays valid
// after the temporary vector is gone.
std::optional<ToolDef> ToolLibraryPage::current_tool() const {
    const QListWidgetItem* item = lst_tools ? lst_tools->currentItem() : nullptr;
    if (!item) {
        return std::nullopt;
    }
    const std::vector<ToolDef> entries = catalog_tools();
    const int index = item->data(Qt::UserRole).toInt();
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) {
        return std::nullopt;
    }
    return entries[static_cast<size_t>(index)];
}

// Empty both when no tool is current and when the current entry has no id, so callers need one
// isEmpty test for the two cases.
QString ToolLibraryPage::current_tool_id() const {
    const std::optional<ToolDef> def = current_tool();
    return def ? def->id : QString();
}

// An unknown id gives a default ToolDef rather than an error; callers can tell it by its empty id.
ToolDef ToolLibraryPage::tool_by_id(const QString& tool_id) const {
    return find_tool(catalog_tools(), tool_id).value_or(ToolDef{});
}

void ToolLibraryPage::fill_tool_list() {
    if (!lst_tools) {
        return;
    }
    const std::vector<ToolDef> entries = catalog_tools();
    {
        // Keeps currentRowChanged quiet while the rows are cleared and added, so on_tool_selected
        // does not run against a half-filled list. The block ends before the first row is selected
        // below, and that one signal must get through.
        const QSignalBlocker blocker(lst_tools);
        lst_tools->clear();
        for (size_t index = 0; index < entries.size(); ++index) {
            auto* item = new QListWidgetItem(tool_display_name(entries[index]));
            item->setData(Qt::UserRole, static_cast<int>(index));
            lst_tools->addItem(item);
        }
    }
    refresh_tools_list_status();
    if (lst_tools->count() > 0) {
        // Selects the first tool after every refill, whatever was selected before, and so runs
        // on_tool_selected.
        lst_tools->setCurrentRow(0);
    }
}

void ToolLibraryPage::refresh_tools() {
    fill_tool_list();
    // With rows present, selecting the first one has already redrawn the matrix through
    // on_tool_selected. Without a list or rows no selection signal comes, so the matrix is redrawn
    // here.
    if (!lst_tools || lst_tools->count() == 0) {
        matrix->refresh_tools_batch_table();
    }
    Q_EMIT tool_paths_changed();
}

void ToolLibraryPage::refresh_tools_list_status() {
    if (!lst_tools) {
        return;
    }
    const std::vector<ToolDef> entries = catalog_tools();
    for (int row = 0; row < lst_tools->count(); ++row) {
        QListWidgetItem* item = lst_tools->item(row);
        const int index = item->data(Qt::UserRole).toInt();
        if (index < 0 || static_cast<size_t>(index) >= entries.size()) {
            // A row whose index is no longer in the catalog keeps its old text until the list is
            // refilled.
            continue;
        }
        const ToolDef& def = entries[static_cast<size_t>(index)];
        const QString& id = def.id;
        const std::optional<QString> resolved = id.isEmpty() ? std::nullopt : context.tools.get(id);
        const ToolListRow marks = tool_list_row(def, resolved, context.tools.default_tool_dir(id));
        item->setText(marks.text);
        item->setForeground(QColor(marks.colour));
        item->setToolTip(marks.tooltip);
    }
    // The marks are part of the item text, so the needed width can change with each refresh.
    fit_width_to_items(lst_tools);
}

void ToolLibraryPage::on_tool_selected() {
    // Raised on every call, including those made for an unchanged selection after a path was saved
    // or a check finished, so a version still being read for the earlier state is dropped.
    ++selection_serial;
    const std::optional<ToolDef> def = current_tool();
    const QString id = def ? def->id : QString();
    // Without a current tool the texts keep what they last showed, while the matrix and the
    // listeners below are still told the empty id.
    if (def && txt_tool) {
        const std::optional<QString> resolved = id.isEmpty() ? std::nullopt : context.tools.get(id);
        const Json& meta = context.documents.tool_meta;
        const ToolVersionField field =
            tool_version_field(tool_manual_version(meta, id), tool_auto_version(meta, id));
        {
            const QSignalBlocker blocker(ed_tool_manual_version);
            ed_tool_manual_version->setText(field.text);
            ed_tool_manual_version->setPlaceholderText(field.placeholder);
        }
        // Shows the stored version at once, empty if there is none; read_version_for_details may
        // draw the details again once the file has been read.
        show_details(*def, stored_tool_version(meta, id));
        read_version_for_details(*def, resolved);
        txt_tool_install->setPlainText(
            tool_install_text(*def, resolved, context.tools.default_tool_dir(id)));
    }
    if (btn_launch_tool) {
        show_availability(btn_launch_tool,
                          tool_launch_availability(context.env.platform->is_windows(), id));
    }
    // The id is set before the redraw, so the table is drawn with the new tool as the current one.
    matrix->set_current_tool_id(id);
    matrix->refresh_tools_batch_table();
    Q_EMIT current_tool_changed(id);
}

// Path, test state and folders are read afresh on each call, so a late version answer does not
// bring back old values. Only the version is passed in, since it may come from the file and not
// from the metadata.
void ToolLibraryPage::show_details(const ToolDef& def, const QString& version) {
    const QString& id = def.id;
    const ToolManager& tools = context.tools;
    txt_tool->setPlainText(
        tool_details_text(def, {.resolved = id.isEmpty() ? std::nullopt : tools.get(id),
                                .version = version,
                                .test_state = tool_test_state(context.documents.tool_meta, id),
                                .tool_folder = tools.default_tool_dir(id),
                                .default_path = tools.default_tool_path(id)}));
}

// Without a stored version the details show the file's own, read on a worker; a later selection
// makes the answer stale.
void ToolLibraryPage::read_version_for_details(const ToolDef& def,
                                               const std::optional<QString>& resolved) {
    const QString& id = def.id;
    // Without a path there is no file to read, and a stored version makes the query needless.
    if (!resolved || !stored_tool_version(context.documents.tool_meta, id).isEmpty()) {
        return;
    }
    // The worker gets its own copies of the tool manager and the metadata, so edits made meanwhile
    // do not reach it. The cache is held by shared pointer and so lives as long as the worker
    // needs it.
    context.async.call(
        this,
        [tools = context.tools, shared = cache, meta = context.documents.tool_meta, id, resolved] {
            return tool_version_display(tools, *shared, meta, id, resolved);
        },
        [this, def, serial = selection_serial](const TaskResult<ToolVersionDisplay>& display) {
            // Example: tool A is selected as serial 5, then B as 6. A's answer carries 5, differs
            // from 6 and is dropped, so its version is neither shown nor stored.
            if (!display.ok() || serial != selection_serial || display.value->text.isEmpty()) {
                return;
            }
            if (display.value->found &&
                store_found_versions(context.documents.tool_meta, {*display.value->found},
                                     context.env.clock->now_str())) {
                save_tool_meta(context);
            }
            show_details(def, display.value->text);
        });
}

void ToolLibraryPage::select_tool_by_id(const QString& tool_id) {
    // The matrix can be on screen before this page was ever shown, and lst_tools does not exist
    // until the page is built.
    ensure_built();
    const std::vector<ToolDef> entries = catalog_tools();
    for (int row = 0; row < lst_tools->count(); ++row) {
        const int index = lst_tools->item(row)->data(Qt::UserRole).toInt();
        if (index >= 0 && static_cast<size_t>(index) < entries.size() &&
            entries[static_cast<size_t>(index)].id == tool_id) {
            // Also ends the round trip with the matrix: a row chosen there comes here,
            // on_tool_selected reports the id back, and a repeated request for the same row
            // changes nothing. An id not in the list leaves the selection alone.
            if (lst_tools->currentRow() != row) {
                lst_tools->setCurrentRow(row);
            }
            return;
        }
    }
}

// Without a home address this does nothing, and it reaches no wizard step even on success.
void ToolLibraryPage::tool_home() {
    const std::optional<ToolDef> def = current_tool();
    if (!def) {
        return;
    }
    if (const std::optional<QUrl> url = tool_home_url(*def)) {
        context.tools.open_homepage(url->toString());
        context.log(u"Hivatalos oldal megnyitva: "_s + tool_display_name(*def));
    }
}

void ToolLibraryPage::tool_download_page() {
    const std::optional<ToolDef> def = current_tool();
    if (!def) {
        return;
    }
    const std::optional<QUrl> url = tool_download_url(*def);
    if (!url) {
        return context.env.prompts->info(u"Ehhez az eszközhöz nincs letöltési oldal megadva."_s);
    }
    context.tools.open_homepage(url->toString());
    Q_EMIT wizard_step_reached(def->id, STEP_OPENED_DOWNLOAD);
    context.log(u"Letöltési oldal megnyitva: "_s + tool_display_name(*def));
}

void ToolLibraryPage::tool_open_folder() {
    const QString id = current_tool_id();
    if (id.isEmpty()) {
        return;
    }
    const QString folder = context.tools.default_tool_dir(id);
    try {
        context.tools.open_folder(folder);
    } catch (const std::exception& error) {
        context.log(u"Tool mappa megnyitási hiba: "_s + error_text(error));
        return context.env.prompts->warning(u"Mappa megnyitási hiba\n"_s + error_text(error));
    }
    Q_EMIT wizard_step_reached(id, STEP_OPENED_FOLDER);
    // Dereferencing current_tool() relies on the selection still being the one the id was taken
    // from, so nothing above may clear the list.
    context.log(
        u"Tool mappa megnyitva: %1 -> %2"_s.arg(tool_display_name(*current_tool()), folder));
}

void ToolLibraryPage::tool_copy_folder() {
    const QString id = current_tool_id();
    if (id.isEmpty()) {
        return;
    }
    const QString folder = context.tools.default_tool_dir(id);
    // The folder is created first, so the copied path can be opened straight away. mkpath also
    // succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        const QString error = u"A mappa nem hozható létre: "_s + folder;
        context.log(u"Vágólap hiba: "_s + error);
        return context.env.prompts->warning(u"Vágólap hiba\n"_s + error);
    }
    context.env.desktop->set_clipboard_text(folder);
    context.log(u"Tool mappa útvonal vágólapra másolva: %1 -> %2"_s.arg(
        tool_display_name(*current_tool()), folder));
}

void ToolLibraryPage::tool_auto() {
    const std::optional<ToolDef> def = current_tool();
    if (!def || def->id.isEmpty()) {
        return;
    }
    const QString exe = trimmed_or_empty(def->exe_name);
    // The recursive search of the tools folder may take a while: on a worker.
    context.async.call(
        this, [tools = context.tools, exe] { return tools.autodetect(exe); },
        [this, def](const TaskResult<std::optional<QString>>& found) {
            // def is the tool that was current when the button was pressed, so selecting another
            // one during the search does not give the path to the wrong tool.
            const QString name = tool_display_name(*def);
            // A failed task and a search without a hit are treated alike; the outer value belongs
            // to the task, the inner one to the search.
            if (!found.ok() || !*found.value) {
                context.log(u"Auto-detektálás sikertelen: "_s + name);
                return context.env.prompts->info(
                    u"Nem találtam automatikusan. Add meg kézzel az EXE útvonalat."_s);
            }
            path_saved(*def, **found.value, u"Auto-detektálás OK"_s);
        });
}

void ToolLibraryPage::tool_pick() {
    const std::optional<ToolDef> def = current_tool();
    if (!def || def->id.isEmpty()) {
        return;
    }
    const QString chosen = context.env.prompts->open_file(
        u"EXE kiválasztása"_s, context.env.paths->app_root,
        executable_filter(u"Programok (*.exe *.bat);;Minden fájl (*.*)"_s));
    // An empty answer means the dialog was cancelled, and the saved path stays.
    if (!chosen.isEmpty()) {
        path_saved(*def, chosen, u"EXE útvonal mentve"_s);
    }
}

// Off Windows programs have no extension, and "*.*" would hide them.
QString ToolLibraryPage::executable_filter(const QString& windows_filter) const {
    return context.env.platform->is_windows() ? windows_filter : u"Minden fájl (*)"_s;
}

// A path found or chosen for the tool: saved, the wizard's steps 3 and 4, the views redrawn.
void ToolLibraryPage::path_saved(const ToolDef& def, const QString& path,
                                 const QString& log_prefix) {
    const QString& id = def.id;
    try {
        // If saving throws, the method leaves before any wizard step, redraw or signal, so nothing
        // reports a path that was not stored.
        context.tools.set(id, path);
    } catch (const std::exception& error) {
        const QString text = u"Tool útvonal mentés hiba: "_s + error_text(error);
        context.log(text);
        return context.env.prompts->warning(text);
    }
    reach_installed_steps(id);
    refresh_tools_list_status();
    // Redraws whichever tool is current now, which after a slow auto-detection need not be the one
    // whose path was saved.
    on_tool_selected();
    context.log(u"%1: %2 -> %3"_s.arg(log_prefix, tool_display_name(def), path));
    Q_EMIT tool_paths_changed();
}

void ToolLibraryPage::reach_installed_steps(const QString& tool_id) {
    Q_EMIT wizard_step_reached(tool_id, STEP_COPIED_FILES);
    Q_EMIT wizard_step_reached(tool_id, STEP_CHECKED_TOOL);
}

void ToolLibraryPage::tool_launch() {
    const std::optional<ToolDef> def = current_tool();
    const QString id = def ? def->id : QString();
    if (id.isEmpty()) {
        return;
    }
    // A DHCP or TFTP server would serve on every interface, the uplink included.
    if (tool_starts_network_service(id) &&
        !context.env.prompts->warning_question(
            launch_network_service_question(id, tool_display_name(*def)))) {
        return;
    }
    // The wizard step below is reached only when launch returns without throwing; declining the
    // question above also leaves it unreached.
    try {
        context.tools.launch(id);
    } catch (const std::exception& error) {
        context.log(u"Eszköz indítás hiba: "_s + error_text(error));
        return context.env.prompts->warning(error_text(error));
    }
    Q_EMIT wizard_step_reached(id, STEP_LAUNCH_TESTED);
    context.log(u"Eszköz indítva: "_s + tool_display_name(*def));
}

void ToolLibraryPage::tool_open_missing_dirs() {
    // Counts only folders that really opened. With five tools, two of them resolved and one folder
    // failing, the log says 2.
    int opened = 0;
    for (const ToolDef& def : catalog_tools()) {
        const QString& id = def.id;
        if (id.isEmpty() || context.tools.get(id)) {
            continue;
        }
        try {
            context.tools.open_folder(context.tools.default_tool_dir(id));
            ++opened;
        } catch (const std::exception&) {
            // One folder that cannot be opened does not stop the others.
        }
    }
    context.log(u"Hiányzó tool mappák megnyitva: %1 db"_s.arg(opened));
}

// A check waits for a running scan, whose answers it then takes from the cache: at start-up
// the first scan and the silent check would otherwise ask PowerShell about every tool twice.
void ToolLibraryPage::tool_check_all(bool silent) {
    // Requests made meanwhile merge into a single later check, which is silent only if all of them
    // were. pending_silent starts true: a silent request leaves it true, then the button makes it
    // true && false = false, and the one follow-up check writes its log line.
    if (checking || matrix->scan_running()) {
        check_pending = true;
        pending_silent = pending_silent && silent;
        return;
    }
    // Set before the worker starts, so a second request is queued and does not run alongside.
    checking = true;
    context.async.call(
        this,
        [tools = context.tools, shared = cache, catalog = catalog_tools()] {
            return run_tool_check(tools, *shared, catalog);
        },
        [this, silent](const TaskResult<std::vector<ToolCheckItem>>& items) {
            // Cleared on failure too, otherwise every later request would stay pending. It also
            // comes before the signals, so a listener asking tool_check_running is not told about
            // the check that just ended.
            checking = false;
            if (!items.ok()) {
                context.log(u"Tool ellenőrzés hiba: "_s + items.error);
            } else {
                for (const ToolCheckItem& item : *items.value) {
                    if (item.auto_detected) {
                        store_detected_path(item);
                    }
                    // Depends only on the check having resolved a path, so the steps are reported
                    // even when store_detected_path kept the user's own choice or could not save.
                    if (item.path) {
                        reach_installed_steps(item.tool_id);
                    }
                }
                // Runs after the loop, so the marks and texts are drawn with the newly stored
                // paths.
                refresh_tools_list_status();
                on_tool_selected();
                Q_EMIT tool_check_finished();
                Q_EMIT tool_paths_changed();
                if (!silent) {
                    context.log(tool_check_log_line(tool_check_counts(*items.value)));
                }
            }
            // Both flags are reset before the call, because tool_check_all may have to queue the
            // request again if a scan is running. With pending_silent false, false is passed on
            // and the flag goes back to true; queued again it becomes true && false = false, so
            // the log line is not lost.
            if (std::exchange(check_pending, false)) {
                tool_check_all(std::exchange(pending_silent, true));
            }
        });
}

// The user may have chosen a path while the check ran on its copy: that choice stays.
void ToolLibraryPage::store_detected_path(const ToolCheckItem& item) {
    // Compares with the path saved in the live manager at this moment, not with the copy the check
    // worked on.
    if (!stores_auto_detected(item, context.tools.saved_path(item.tool_id))) {
        context.log(u"Tool ellenőrzés: %1 útvonala közben megváltozott, az auto-detektált "
                    u"útvonal nincs mentve: %2"_s.arg(item.tool_id, item.path.value_or(QString())));
        return;
    }
    try {
        context.tools.set(item.tool_id, *item.path);
    } catch (const std::exception& error) {
        // Logged without a prompt, and the caller's loop goes on with the next tool.
        context.log(u"Tool útvonal mentés hiba: "_s + error_text(error));
    }
}

void ToolLibraryPage::on_tool_version_save() {
    const QString id = current_tool_id();
    if (id.isEmpty()) {
        return;
    }
    const QString version = ed_tool_manual_version->text().trimmed();
    // The metadata file is written only when the setter reports true; the matrix redraw and the
    // log line follow in either case.
    if (set_tool_manual_version(context.documents.tool_meta, id, version,
                                context.env.clock->now_str())) {
        save_tool_meta(context);
    }
    matrix->refresh_tools_batch_table();
    context.log(manual_version_saved_log_line(id, version));
}

void ToolLibraryPage::on_tool_version_auto() {
    const QString id = current_tool_id();
    const std::optional<QString> resolved = id.isEmpty() ? std::nullopt : context.tools.get(id);
    // Covers three cases with one message: no current tool, an entry without an id, and a tool
    // whose path does not resolve.
    if (!resolved) {
        return context.env.prompts->info(AUTO_VERSION_NO_PATH);
    }
    context.async.call(
        this,
        [tools = context.tools, path = *resolved] { return tools.file_version_windows(path); },
        [this, id](const TaskResult<QString>& version) {
            // An empty version is handled like a failed read, so it never replaces a stored one.
            if (!version.ok() || version.value->isEmpty()) {
                return context.env.prompts->info(AUTO_VERSION_UNREADABLE);
            }
            // Stored under the id taken at the click, even if another tool has been selected
            // since.
            if (store_auto_version(context.documents.tool_meta, id, *version.value,
                                   context.env.clock->now_str())) {
                save_tool_meta(context);
            }
            matrix->refresh_tools_batch_table();
            context.log(auto_version_log_line(id, *version.value));
        });
}

// Keeps the pointer for a page that is not built yet and places the widget at once when its tab
// already exists.
void ToolLibraryPage::set_install_wizard_widget(Page* widget) {
    wizard_widget = widget;
    place(wizard_tab, widget);
}

void ToolLibraryPage::set_install_overview_widget(Page* widget) {
    overview_widget = widget;
    place(overview_slot, widget);
}

void ToolLibraryPage::pick_tool_path_for_id(const QString& tool_id, const QString& title) {
    // A reference to the live manager, unlike the copies given to workers, so the set below takes
    // effect for the whole application.
    ToolManager& tools = context.tools;
    const std::optional<QString> resolved = tools.get(tool_id);
    // Starts beside the present program when there is one, otherwise in the tool's default folder.
    // The tool need not be the current one.
    const QString start_dir =
        resolved ? QFileInfo(*resolved).absolutePath() : tools.default_tool_dir(tool_id);
    const QString chosen = context.env.prompts->open_file(
        title, start_dir,
        executable_filter(u"Futtatható fájlok (*.exe *.bat *.cmd);;Minden fájl (*.*)"_s));
    if (chosen.isEmpty()) {
        return;
    }
    try {
        tools.set(tool_id, chosen);
    } catch (const std::exception& error) {
        const QString text = QStringLiteral("Tool útvonal mentés hiba: %1").arg(error_text(error));
        context.log(text);
        context.env.prompts->warning(text);
        return;
    }
    refresh_tools();
    // This method reports no wizard steps itself; the silent check does so for the tools it
    // resolves. If a check or scan is running, the request waits for it.
    tool_check_all(true);
    context.log(QStringLiteral("Tool útvonal beállítva: %1 -> %2").arg(tool_id, chosen));
}

} // namespace korvane
