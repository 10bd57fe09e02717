#pragma once

#include "model/workflow_panel.h"
#include "model/workflow_profiles.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace korvane {

struct AppContext;
class DevicesController;
class LabController;
class QuickActions;

// One mini workflow tab: a compact workflow for one preset with its saved target. Built once;
// its two action buttons keep the labels and actions the preset's profile had then. Every tool
// button selects the tab's preset first, so the tools act on its form and its saved target.
class MiniWorkflowPage : public QWidget {
    Q_OBJECT

public:
    MiniWorkflowPage(AppContext& context, LabController& lab, const DevicesController& devices,
                     QuickActions& quick, const MiniWorkflowTab& tab, QWidget* parent = nullptr);

    const QString& preset() const { return tab.preset; }

    // "Mentés": an address that is neither empty nor IPv4 is refused, a failed write is shown.
    void save_target();
    void clear_target();
    // The preset's saved target in the fields (at build and after the documents were replaced).
    void show_saved_target();

Q_SIGNALS:
    void next_step_requested(const QString& preset);
    void report_export_requested(const QString& template_id);
    // A target was saved or cleared.
    void target_changed();

private:
    void build_ui();
    // Saves the target; false after showing the store's error.
    bool store_target(const QString& ip, int port);
    void select_preset();

    AppContext& context;
    LabController& lab;
    const DevicesController& devices;
    QuickActions& quick;
    const MiniWorkflowTab tab;
    // The preset's profile when the tab was built.
    const WorkflowProfile profile;

    QLineEdit* ed_target = nullptr;
    QSpinBox* spin_port = nullptr;
    QComboBox* cmb_template = nullptr;
};

} // namespace korvane
