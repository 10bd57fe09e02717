#pragma once

#include "model/workflow_profiles.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QVBoxLayout;

namespace korvane {

struct AppContext;
class DevicesController;
class LabController;
class QuickActions;
class SessionTarget;

// "Lab workflow": the preset's whole service job in one place — the button rows, the status text
// with the recommended steps, the next-step message, the report template, and the mini tabs of
// four popular presets. The status text is drawn from scratch on every update_workflow_panel
// from the lab, the devices and the session target; the exports leave as signals.
class WorkflowPanel : public QWidget {
    Q_OBJECT

public:
    WorkflowPanel(AppContext& context, LabController& lab, DevicesController& devices,
                  SessionTarget& target, QuickActions& quick, QWidget* parent = nullptr);

    void update_workflow_panel();
    // For `preset`; empty means the current preset ("Egyéni" when there is none).
    QString next_step_for_preset(const QString& preset = {}) const;
    // The message to the clipboard (a failure there is ignored), then into an information box.
    void workflow_show_next_step();
    void show_next_step(const QString& preset);
    QString current_report_template_id() const;
    // The mini tabs' target fields from the saved targets (after an import or a reset).
    void show_saved_targets();
    // The preset's two action buttons.
    void show_workflow_action_buttons(const WorkflowActionButtons& buttons);

Q_SIGNALS:
    void snapshot_export_requested();
    void report_export_requested(const QString& template_id);

private:
    void build_ui();
    void build_workflow_rows(QVBoxLayout* body);
    void init_flow_mini_tabs();
    QString current_preset() const;

    AppContext& context;
    LabController& lab;
    DevicesController& devices;
    SessionTarget& target;
    QuickActions& quick;

    QComboBox* cmb_flow_report_template = nullptr;
    QPushButton* btn_flow_main_action = nullptr;
    QPushButton* btn_flow_aux_action = nullptr;
    QTabWidget* flow_mini_tabs = nullptr;
    QTextEdit* txt_workflow = nullptr;
};

} // namespace korvane
