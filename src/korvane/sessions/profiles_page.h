#pragma once

#include "base/json.h"
#include "kit/page.h"
#include "model/lab_profiles.h"

#include <QString>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace korvane {

class LabController;
class SessionTarget;
class ToolPackChoice;

// "Lab profilok": the saved lab profiles (lab_profiles.json) with their preview, save,
// activation, delete, export and import, and the Safe Lab switch, whose one value is
// Documents::safe_lab_mode. A snapshot reads the lab's adapter and preset, the session target and
// the tool pack from their owners; activation sets them only through the *_requested signals, in
// the order of the activation plan.
class ProfilesPage : public Page {
    Q_OBJECT

public:
    ProfilesPage(AppContext& context, const LabController& lab, const SessionTarget& target,
                 const ToolPackChoice& tool_pack, QWidget* parent = nullptr);

    ProfileSnapshot current_profile_snapshot() const;
    // Runs the snapshot's activation plan step by step; anything but a map does nothing.
    void apply_profile_snapshot(const Json& snapshot);

    // ---- List, selection and preview ----
    void refresh_profiles_ui();
    void on_profile_selected();
    // The profile of the selected name when none is given.
    void update_profile_preview();
    void on_safe_lab_mode_toggled(bool enabled);

    // ---- The buttons ----
    void profile_new();
    void profile_save_current();
    void profile_apply_selected();
    void profile_delete_selected();
    void profile_export_selected();
    void profile_import();

Q_SIGNALS:
    // The activation's steps, for the pages that hold these values.
    void select_adapter_requested(const QString& alias);
    // Selects the preset by name and applies it; an unknown name applies the shown one again.
    void select_preset_requested(const QString& name);
    // Replaces the preset's saved target, also with an empty one.
    void preset_target_store_requested(const QString& preset, const QString& ip, int port);
    void session_target_requested(const QString& ip);
    void tool_pack_requested(const QString& name);
    // After every step of an activation: the workflow panel, the missing-tools panel and the
    // status cards redraw.
    void profile_applied();
    // The workflow panel shows the mode.
    void safe_lab_mode_changed(bool enabled);
    // "Lab diagnosztika export (ZIP)" was pressed.
    void diagnostic_zip_requested();

protected:
    void build_ui() override;
    void redraw() override;

private:
    QWidget* build_profiles_panel();
    QWidget* build_diagnostics_panel();
    QString selected_profile_name() const;
    // Writes lab_profiles.json with the current mode. A failure is shown as `warning_prefix`
    // and the store's text, logged, and answered with false; the document keeps the change.
    bool save_lab_profiles(const QString& warning_prefix = {});
    void report_failure(const QString& message);

    void run_step(const SwitchSafeLabMode& step);
    void run_step(const SelectAdapter& step);
    void run_step(const SelectPreset& step);
    void run_step(const StorePresetTarget& step);
    void run_step(const SetSessionTarget& step);
    void run_step(const SelectToolPack& step);
    // True when there is no question or the user answered Yes.
    bool accepted(const std::optional<QString>& question) const;

    const LabController& lab;
    const SessionTarget& target;
    const ToolPackChoice& tool_pack;

    QListWidget* lst_profiles = nullptr;
    QLineEdit* ed_profile_name = nullptr;
    QLineEdit* ed_profile_desc = nullptr;
    QCheckBox* chk_safe_lab_mode = nullptr;
    QTextEdit* txt_profile_preview = nullptr;
    QPushButton* btn_diag_export = nullptr;
};

} // namespace korvane
