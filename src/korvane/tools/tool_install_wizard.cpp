#include "tools/tool_install_wizard.h"

#include "base/error.h"
#include "kit/app_context.h"
#include "kit/flow_row.h"
#include "kit/widgets.h"
#include "model/tool_catalog.h"
#include "model/tool_wizard.h"
#include "services/tool_documents.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QVBoxLayout>

namespace korvane {

namespace {

constexpr std::array<const char*, 5> STEP_BOX_NAMES{
    "chk_wiz_download", "chk_wiz_folder", "chk_wiz_copied", "chk_wiz_checked", "chk_wiz_launch"};
const QString COPIED_FILES = QStringLiteral("copied_files");

QTextEdit* read_only_text(const char* name, int minimum_height) {
    auto* text = new QTextEdit();
    text->setObjectName(QLatin1String(name));
    text->setReadOnly(true);
    text->setMinimumHeight(minimum_height);
    return text;
}

// The catalog entry of the tool, or an empty one.
ToolDef catalog_tool(const AppContext& context, const QString& tool_id) {
    return find_tool(catalog_tool_defs(context.documents.catalog), tool_id).value_or(ToolDef{});
}

} // namespace

ToolInstallWizard::ToolInstallWizard(AppContext& app_context, QWidget* parent)
    : Page(app_context, parent) {
    setObjectName(QStringLiteral("tool_install_wizard"));
}

void ToolInstallWizard::build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* steps = new Panel(QStringLiteral("Tool telepítő varázsló – lépésenként"));
    lbl_wiz_progress = new QLabel(WIZARD_NO_TOOL_PROGRESS);
    lbl_wiz_progress->setObjectName(QStringLiteral("lbl_wiz_progress"));
    lbl_wiz_progress->setWordWrap(true);
    lbl_wiz_progress->setStyleSheet(QStringLiteral("color: #dbeafe; font-weight: bold;"));
    steps->body->addWidget(lbl_wiz_progress);
    for (std::size_t i = 0; i < step_boxes.size(); ++i) {
        const WizardStep& step = wizard_steps()[i];
        auto* box = new QCheckBox(QStringLiteral("%1) %2").arg(i + 1).arg(step.label));
        box->setObjectName(QLatin1String(STEP_BOX_NAMES[i]));
        connect(box, &QCheckBox::toggled, this,
                [this, key = step.key](bool checked) { wizard_set_current_step(key, checked); });
        steps->body->addWidget(box);
        step_boxes[i] = box;
    }
    // Continued on a second line when the tab is narrower than the six buttons.
    auto* row = new FlowRow();
    const auto add_button = [&](const char* name, const QString& text, ButtonRole role,
                                auto signal) {
        auto* button = role_button(text, role, name);
        connect(button, &QPushButton::clicked, this, signal);
        row->addWidget(button);
        return button;
    };
    add_button("btn_wiz_download", QStringLiteral("1. Letöltési oldal"), ButtonRole::Primary,
               &ToolInstallWizard::download_requested);
    add_button("btn_wiz_folder", QStringLiteral("2. Tool mappa"), ButtonRole::Muted,
               &ToolInstallWizard::folder_requested);
    add_button("btn_wiz_check", QStringLiteral("4. Tool ellenőrzés"), ButtonRole::Primary,
               &ToolInstallWizard::check_requested);
    add_button("btn_wiz_pick", QStringLiteral("EXE útvonal"), ButtonRole::Muted,
               &ToolInstallWizard::pick_requested);
    btn_wiz_launch = add_button("btn_wiz_launch", QStringLiteral("5. Indítás teszt"),
                                ButtonRole::Success, &ToolInstallWizard::launch_requested);
    add_button("btn_wiz_reset", QStringLiteral("Reset lépések"), ButtonRole::Danger,
               &ToolInstallWizard::wizard_reset_current);
    steps->body->addLayout(row);
    layout->addWidget(steps);

    auto* note = new Panel(QStringLiteral("Varázsló állapot / tanács"));
    txt_wiz_note = read_only_text("txt_wiz_note", 180);
    note->body->addWidget(txt_wiz_note);
    layout->addWidget(note, 1);
}

Json ToolInstallWizard::wizard_state_for(const QString& tool_id) const {
    return korvane::wizard_state_for(context.documents.tool_wizard_state, tool_id);
}

void ToolInstallWizard::save_wizard_state() {
    try {
        korvane::save_wizard_state(context.documents.tool_wizard_store,
                                   context.documents.tool_wizard_state);
    } catch (const std::exception& error) {
        context.log(QStringLiteral("Telepítő varázsló mentési hiba: ") + error_text(error));
    }
}

void ToolInstallWizard::set_current_tool(const QString& tool_id) {
    current_id = tool_id.trimmed();
    refresh();
}

bool ToolInstallWizard::set_step(const QString& tool_id, const QString& step_key, bool done) {
    if (!korvane::wizard_mark_step(context.documents.tool_wizard_state, tool_id, step_key,
                                   context.env.clock->now_str(), done)) {
        return false;
    }
    save_wizard_state();
    return true;
}

void ToolInstallWizard::wizard_mark_step(const QString& tool_id, const QString& step_key) {
    if (set_step(tool_id.trimmed(), step_key, true) && tool_id.trimmed() == current_id) {
        refresh();
    }
}

void ToolInstallWizard::wizard_set_current_step(const QString& step_key, bool done) {
    if (wizard_ui_updating || current_id.isEmpty()) {
        return;
    }
    set_step(current_id, step_key, done);
    refresh();
}

void ToolInstallWizard::wizard_reset_current() {
    if (current_id.isEmpty()) {
        return;
    }
    Json& state = context.documents.tool_wizard_state;
    if (!state.is_object()) {
        state = Json::object();
    }
    state[ss(current_id)] = Json::object();
    save_wizard_state();
    const ToolDef def = catalog_tool(context, current_id);
    context.log(wizard_reset_log_line(wizard_tool_name(def, current_id)));
    refresh();
}

void ToolInstallWizard::show_record(const Json& record) {
    wizard_ui_updating = true;
    for (std::size_t i = 0; i < step_boxes.size(); ++i) {
        const QSignalBlocker blocker(step_boxes[i]);
        step_boxes[i]->setChecked(json_truthy(record, ss(wizard_steps()[i].key).c_str(), false));
    }
    wizard_ui_updating = false;
}

void ToolInstallWizard::redraw() {
    show_availability(btn_wiz_launch,
                      tool_launch_availability(context.env.platform->is_windows(), current_id));
    if (current_id.isEmpty()) {
        show_record(Json::object());
        lbl_wiz_progress->setText(WIZARD_NO_TOOL_PROGRESS);
        txt_wiz_note->setPlainText(WIZARD_NO_TOOL_NOTE);
        return;
    }
    const ToolDef def = catalog_tool(context, current_id);
    const QString name = wizard_tool_name(def, current_id);
    const std::optional<QString> resolved = context.tools.get(current_id);
    if (resolved) {
        // A tool that resolves has its files in place, whatever the box said.
        if (!json_truthy(wizard_state_for(current_id), ss(COPIED_FILES).c_str(), false)) {
            korvane::wizard_mark_step(context.documents.tool_wizard_state, current_id, COPIED_FILES,
                                      context.env.clock->now_str());
        }
        save_wizard_state();
    }
    const Json record = wizard_state_for(current_id);
    show_record(record);
    lbl_wiz_progress->setText(wizard_progress_text(name, record));
    txt_wiz_note->setPlainText(
        wizard_note_text({.name = name,
                          .tool_id = current_id,
                          .exe_name = def.exe_name,
                          .tool_folder = context.tools.default_tool_dir(current_id),
                          .resolved = resolved},
                         record));
}

ToolInstallOverview::ToolInstallOverview(AppContext& app_context, QWidget* parent)
    : Page(app_context, parent) {
    setObjectName(QStringLiteral("tool_install_overview"));
}

void ToolInstallOverview::build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new Panel(QStringLiteral("Telepítő segéd – összkép"));
    txt_tool_install_overview = read_only_text("txt_tool_install_overview", 160);
    panel->body->addWidget(txt_tool_install_overview);
    layout->addWidget(panel, 1);
}

void ToolInstallOverview::redraw() {
    std::vector<OverviewTool> tools;
    for (const ToolDef& def : catalog_tool_defs(context.documents.catalog)) {
        const QString& id = def.id;
        if (id.isEmpty()) {
            continue;
        }
        tools.push_back({.display_name = tool_display_name(def),
                         .level = def.level.trimmed(),
                         .tool_folder = context.tools.default_tool_dir(id),
                         .resolved = context.tools.get(id)});
    }
    txt_tool_install_overview->setPlainText(install_overview_text(tools));
}

} // namespace korvane
