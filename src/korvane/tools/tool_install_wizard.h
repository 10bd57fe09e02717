#pragma once

#include "base/json.h"
#include "kit/page.h"

#include <QString>
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace korvane {

struct AppContext;

// The "Telepítő varázsló" tab: the five install steps of the current tool, their buttons and
// the advice. A self-contained widget that the tool library page holds in its tab; the buttons
// are signals for the page's own actions, and the page's actions tick steps through
// wizard_mark_step. The state lives in Documents::tool_wizard_state, so the steps are marked
// whether or not the widgets were built yet (they are built with the library page).
class ToolInstallWizard : public Page {
    Q_OBJECT

public:
    explicit ToolInstallWizard(AppContext& context, QWidget* parent = nullptr);

    // The tool's record (an empty map when it has none, or for the empty tool id).
    Json wizard_state_for(const QString& tool_id) const;
    // Writes tool_install_wizard_state.json; a failure is logged.
    void save_wizard_state();
    const QString& current_tool_id() const { return current_id; }

public Q_SLOTS:
    // The tool shown (empty: none); redraws. Drawing a tool whose path resolves marks its files
    // copied.
    void set_current_tool(const QString& tool_id);
    // Marks the step of any tool done (now); redraws when it is the current tool.
    void wizard_mark_step(const QString& tool_id, const QString& step_key);
    // A hand tick or untick of the current tool's step.
    void wizard_set_current_step(const QString& step_key, bool done);
    void wizard_reset_current();
    void refresh_tool_wizard_ui() { refresh(); }

Q_SIGNALS:
    void download_requested();
    void folder_requested();
    void check_requested(); // the tool check, not silent
    void pick_requested();
    void launch_requested();

protected:
    void build_ui() override;
    void redraw() override;

private:
    // Sets the step and saves; false for the empty tool id.
    bool set_step(const QString& tool_id, const QString& step_key, bool done);
    void show_record(const Json& record);

    QString current_id;
    bool wizard_ui_updating = false;
    QLabel* lbl_wiz_progress = nullptr;
    std::array<QCheckBox*, 5> step_boxes{};
    QTextEdit* txt_wiz_note = nullptr;
    QPushButton* btn_wiz_launch = nullptr;
};

// The "Telepítő segéd – összkép" panel with txt_tool_install_overview, for the tool library
// page's "Telepítő segéd" tab, built with that page.
class ToolInstallOverview : public Page {
    Q_OBJECT

public:
    explicit ToolInstallOverview(AppContext& context, QWidget* parent = nullptr);

public Q_SLOTS:
    void refresh_tool_install_overview() { refresh(); }

protected:
    void build_ui() override;
    void redraw() override;

private:
    QTextEdit* txt_tool_install_overview = nullptr;
};

} // namespace korvane
