#include "sessions/profiles_page.h"

#include "base/error.h"
#include "kit/app_context.h"
#include "kit/flow_row.h"
#include "kit/widgets.h"
#include "model/platform_notes.h"
#include "services/lab_profile_files.h"
#include "sessions/profile_snapshot.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QVBoxLayout>
#include <variant>

namespace korvane {

ProfilesPage::ProfilesPage(AppContext& app_context, const LabController& lab_controller,
                           const SessionTarget& session_target, const ToolPackChoice& pack_choice,
                           QWidget* parent)
    : Page(app_context, parent)
    , lab(lab_controller)
    , target(session_target)
    , tool_pack(pack_choice) {}

void ProfilesPage::build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(build_profiles_panel(), 1);
    layout->addWidget(build_diagnostics_panel());
}

QWidget* ProfilesPage::build_profiles_panel() {
    auto* panel = new Panel(QStringLiteral("Lab profilok (mentett környezetek)"));
    auto* columns = new QHBoxLayout();
    columns->setSpacing(10);
    panel->body->addLayout(columns, 1);

    lst_profiles = named(new QListWidget(), "lst_profiles");
    lst_profiles->setMinimumWidth(320);
    lst_profiles->setSelectionMode(QAbstractItemView::SingleSelection);
    columns->addWidget(lst_profiles);

    auto* right = new QVBoxLayout();
    right->setSpacing(8);
    columns->addLayout(right, 1);

    auto* form = new QGridLayout();
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(8);
    ed_profile_name = named(new QLineEdit(), "ed_profile_name");
    ed_profile_name->setPlaceholderText(QStringLiteral("Profil neve (pl. ESP32 lab)"));
    ed_profile_desc = named(new QLineEdit(), "ed_profile_desc");
    ed_profile_desc->setPlaceholderText(QStringLiteral("Rövid leírás (opcionális)"));
    chk_safe_lab_mode =
        named(new QCheckBox(QStringLiteral("Safe Lab mód (privát IP-k preferálása)")),
              "chk_safe_lab_mode");
    form->addWidget(new QLabel(QStringLiteral("Név")), 0, 0);
    form->addWidget(ed_profile_name, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Leírás")), 1, 0);
    form->addWidget(ed_profile_desc, 1, 1);
    form->addWidget(chk_safe_lab_mode, 2, 0, 1, 2);
    form->setColumnStretch(1, 1);
    right->addLayout(form);

    struct ProfileButton {
        const char* name;
        QString text;
        ButtonRole role;
        void (ProfilesPage::*action)();
    };
    const ProfileButton buttons[] = {
        {"btn_profile_new", QStringLiteral("Új"), ButtonRole::Muted, &ProfilesPage::profile_new},
        {"btn_profile_save", QStringLiteral("Mentés (aktuális környezet)"), ButtonRole::Primary,
         &ProfilesPage::profile_save_current},
        {"btn_profile_apply", QStringLiteral("Aktiválás"), ButtonRole::Success,
         &ProfilesPage::profile_apply_selected},
        {"btn_profile_delete", QStringLiteral("Törlés"), ButtonRole::Danger,
         &ProfilesPage::profile_delete_selected},
        {"btn_profile_export", QStringLiteral("Export (JSON)"), ButtonRole::Muted,
         &ProfilesPage::profile_export_selected},
        {"btn_profile_import", QStringLiteral("Import (JSON)"), ButtonRole::Muted,
         &ProfilesPage::profile_import},
    };
    // Continues on a second line when the page is narrower than the six buttons.
    auto* button_row = new FlowRow(nullptr, 8);
    for (const ProfileButton& entry : buttons) {
        QPushButton* button = role_button(entry.text, entry.role, entry.name);
        connect(button, &QPushButton::clicked, this, entry.action);
        button_row->addWidget(button);
    }
    right->addLayout(button_row);

    txt_profile_preview = named(new QTextEdit(), "txt_profile_preview");
    txt_profile_preview->setReadOnly(true);
    txt_profile_preview->setPlaceholderText(QStringLiteral("Profil előnézet..."));
    right->addWidget(txt_profile_preview, 1);

    // The box shows the mode before its handler is connected, so building writes nothing.
    chk_safe_lab_mode->setChecked(context.documents.safe_lab_mode);
    connect(chk_safe_lab_mode, &QCheckBox::toggled, this, &ProfilesPage::on_safe_lab_mode_toggled);
    connect(lst_profiles, &QListWidget::itemSelectionChanged, this,
            &ProfilesPage::on_profile_selected);
    return panel;
}

// The diagnostic ZIP export is the diagnostics' own; the button only asks for it.
QWidget* ProfilesPage::build_diagnostics_panel() {
    auto* panel = new Panel(QStringLiteral("Diagnosztika export (support-ready)"));
    btn_diag_export = role_button(QStringLiteral("Lab diagnosztika export (ZIP)"),
                                  ButtonRole::Primary, "btn_diag_export");
    connect(btn_diag_export, &QPushButton::clicked, this, &ProfilesPage::diagnostic_zip_requested);
    auto* row = new QHBoxLayout();
    row->addWidget(btn_diag_export);
    row->addStretch(1);
    panel->body->addLayout(row);
    auto* note = new QLabel(diagnostic_zip_contents_note(context.env.platform->is_windows()));
    note->setWordWrap(true);
    panel->body->addWidget(note);
    return panel;
}

void ProfilesPage::redraw() {
    const QSignalBlocker blocker(chk_safe_lab_mode);
    chk_safe_lab_mode->setChecked(context.documents.safe_lab_mode);
    refresh_profiles_ui();
}

// ---- Snapshot and activation ----

ProfileSnapshot ProfilesPage::current_profile_snapshot() const {
    return korvane::current_profile_snapshot(context, lab, target, tool_pack);
}

void ProfilesPage::apply_profile_snapshot(const Json& snapshot) {
    const std::vector<ProfileActivationStep> steps =
        profile_activation_plan(snapshot, context.documents.safe_lab_mode);
    if (steps.empty()) {
        return;
    }
    for (const ProfileActivationStep& step : steps) {
        std::visit([this](const auto& each) { run_step(each); }, step);
    }
    Q_EMIT profile_applied();
}

// Ticking the box runs its handler at once, so the mode is written and audited before the
// address questions that follow.
void ProfilesPage::run_step(const SwitchSafeLabMode& step) {
    chk_safe_lab_mode->setChecked(step.enabled);
}

void ProfilesPage::run_step(const SelectAdapter& step) {
    Q_EMIT select_adapter_requested(step.alias);
}

void ProfilesPage::run_step(const SelectPreset& step) {
    Q_EMIT select_preset_requested(step.name);
}

void ProfilesPage::run_step(const StorePresetTarget& step) {
    const PresetTarget answered = step.answered(accepted(step.question));
    Q_EMIT preset_target_store_requested(step.preset, answered.ip, answered.port);
}

void ProfilesPage::run_step(const SetSessionTarget& step) {
    Q_EMIT session_target_requested(step.answered(accepted(step.question)));
}

void ProfilesPage::run_step(const SelectToolPack& step) {
    Q_EMIT tool_pack_requested(step.name);
}

bool ProfilesPage::accepted(const std::optional<QString>& question) const {
    return !question || context.env.prompts->warning_question(*question);
}

// ---- List, selection and preview ----

void ProfilesPage::refresh_profiles_ui() {
    if (!is_built()) {
        return;
    }
    {
        const QSignalBlocker blocker(lst_profiles);
        lst_profiles->clear();
        for (const ProfileListItem& entry : profile_list_items(context.documents.lab_profiles)) {
            auto* item = new QListWidgetItem(entry.label);
            item->setData(Qt::UserRole, entry.name);
            lst_profiles->addItem(item);
        }
        lst_profiles->setCurrentItem(nullptr);
    }
    update_profile_preview();
}

QString ProfilesPage::selected_profile_name() const {
    const QListWidgetItem* item = lst_profiles->currentItem();
    if (!item) {
        return {};
    }
    return korvane::selected_profile_name(item->data(Qt::UserRole).toString(), item->text());
}

void ProfilesPage::on_profile_selected() {
    const Json* profile = profile_by_name(context.documents.lab_profiles, selected_profile_name());
    const std::optional<LabProfile> read = profile ? lab_profile_from_json(*profile) : std::nullopt;
    ed_profile_name->setText(read ? read->name : QString());
    ed_profile_desc->setText(read ? read->desc : QString());
    update_profile_preview();
}

void ProfilesPage::update_profile_preview() {
    txt_profile_preview->setPlainText(
        profile_preview(profile_by_name(context.documents.lab_profiles, selected_profile_name())));
}

void ProfilesPage::on_safe_lab_mode_toggled(bool enabled) {
    context.documents.safe_lab_mode = enabled;
    Q_EMIT safe_lab_mode_changed(enabled);
    if (save_lab_profiles()) {
        context.audit(safe_lab_mode_set_event(enabled));
    }
}

// ---- The buttons ----

void ProfilesPage::profile_new() {
    ed_profile_name->clear();
    ed_profile_desc->clear();
    {
        const QSignalBlocker blocker(lst_profiles);
        lst_profiles->clearSelection();
        lst_profiles->setCurrentItem(nullptr);
    }
    update_profile_preview();
}

void ProfilesPage::profile_save_current() {
    QString name = ed_profile_name->text().trimmed();
    if (name.isEmpty()) {
        const std::optional<QString> answer =
            context.env.prompts->text_input(PROFILE_NAME_LABEL, QString());
        if (!answer) {
            return;
        }
        name = answer->trimmed();
        if (name.isEmpty()) {
            return;
        }
    }
    const ProfileSnapshot snapshot = current_profile_snapshot();
    store_profile(context.documents.lab_profiles, name, ed_profile_desc->text().trimmed(), snapshot,
                  context.env.clock->now_str());
    const bool saved = save_lab_profiles();
    refresh_profiles_ui();
    if (saved) {
        context.audit(profile_save_event(name, snapshot));
        context.log(profile_saved_line(name));
    }
}

void ProfilesPage::profile_apply_selected() {
    const QString name = selected_profile_name();
    const Json* profile = profile_by_name(context.documents.lab_profiles, name);
    if (!profile) {
        context.env.prompts->info(CHOOSE_PROFILE);
        return;
    }
    if (!profile_has_snapshot(*profile)) {
        context.env.prompts->warning(PROFILE_DAMAGED);
        return;
    }
    // A copy: the safe-lab step rewrites the document the profile lives in.
    const Json snapshot = profile->at("snapshot");
    apply_profile_snapshot(snapshot);
    context.audit(profile_apply_event(name));
    context.log(profile_applied_line(name));
}

void ProfilesPage::profile_delete_selected() {
    const QString name = selected_profile_name();
    if (name.isEmpty()) {
        context.env.prompts->info(CHOOSE_PROFILE);
        return;
    }
    if (!context.env.prompts->question(profile_delete_question(name))) {
        return;
    }
    delete_profiles(context.documents.lab_profiles, name);
    const bool saved = save_lab_profiles();
    refresh_profiles_ui();
    if (saved) {
        context.audit(profile_delete_event(name));
        context.log(profile_deleted_line(name));
    }
}

void ProfilesPage::profile_export_selected() {
    const QString name = selected_profile_name();
    const Json* profile = profile_by_name(context.documents.lab_profiles, name);
    if (!profile) {
        context.env.prompts->info(CHOOSE_PROFILE);
        return;
    }
    const QString path = context.env.prompts->save_file(
        PROFILE_EXPORT_TITLE, profile_export_file_name(name), PROFILE_FILE_FILTER);
    if (path.isEmpty()) {
        return;
    }
    try {
        export_lab_profile(path, *profile);
    } catch (const std::exception& error) {
        report_failure(profile_export_error(error_text(error)));
        return;
    }
    context.audit(profile_export_event(name, path));
    context.log(profile_exported_line(path));
}

void ProfilesPage::profile_import() {
    const QString path =
        context.env.prompts->open_file(PROFILE_IMPORT_TITLE, QString(), PROFILE_FILE_FILTER);
    if (path.isEmpty()) {
        return;
    }
    Json profile;
    try {
        profile = read_lab_profile_file(path);
    } catch (const std::exception& error) {
        report_failure(profile_import_error(error_text(error)));
        return;
    }
    const QString name =
        import_profile(context.documents.lab_profiles, profile, context.env.clock->now_str());
    const bool saved = save_lab_profiles(profile_import_error(QString()));
    refresh_profiles_ui();
    if (saved) {
        context.audit(profile_import_event(name, path));
        context.log(profile_imported_line(name));
    }
}

// ---- Writing ----

bool ProfilesPage::save_lab_profiles(const QString& warning_prefix) {
    Json& document = context.documents.lab_profiles;
    prepare_profiles_document(document, context.documents.safe_lab_mode);
    try {
        context.documents.lab_profiles_store.save(document);
        return true;
    } catch (const std::exception& error) {
        const QString text = error_text(error);
        context.log(profile_write_failure_line(text));
        context.env.prompts->warning(warning_prefix + text);
        return false;
    }
}

void ProfilesPage::report_failure(const QString& message) {
    context.log(message);
    context.env.prompts->warning(message);
}

} // namespace korvane
