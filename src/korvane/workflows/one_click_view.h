#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace korvane {

struct AppContext;
class LabController;
class QuickActions;
class WorkflowPanel;

// "One-Click (4.0)": the lab of the current preset started with one button, and the two preset
// wizards that chain a preset, that start and the first tools. The start is one sequence: each
// step waits for the lab controller's outcome of the one before, so no tool starts before the
// host address is set, and the wizards go on once the start has ended, whatever its outcome.
// While it runs, the buttons that would begin another one are disabled.
class OneClickView : public QWidget {
    Q_OBJECT

public:
    OneClickView(AppContext& context, LabController& lab, QuickActions& quick,
                 WorkflowPanel& workflow, QWidget* parent = nullptr);

    // One plain-text paragraph in the view's log box and a line in the application log.
    void oneclick_log(const QString& message);
    // Preflight, host address, lab. `then` hears whether a lab runs at the end; nothing happens
    // while a start is already under way.
    void one_click_lab_start(std::function<void(bool lab_running)> then = {});
    void wizard_esp32_provision();
    void wizard_router_recovery();
    bool start_running() const { return starting; }

Q_SIGNALS:
    void quick_diagnostic_export_requested();
    // A one-click start ended (the wizard's own steps come after it).
    void start_finished(bool lab_running);

private:
    using Then = std::function<void(bool lab_running)>;

    void build_ui();
    void after_preflight(bool passed);
    void finish_start();
    // Runs `step`; an error escaping it is logged and shown as "{prefix}: {error}", and gives
    // false.
    bool guarded(const QString& prefix, const std::function<void()>& step);
    void log_next_step(const QString& preset);
    void log_lab_not_running();
    void show_running();
    bool lab_running() const;

    AppContext& context;
    LabController& lab;
    QuickActions& quick;
    WorkflowPanel& workflow;

    bool starting = false;
    Then start_done;

    // Disabled while a start runs: the starts, and the stop, which would act under it.
    QList<QPushButton*> start_buttons;
    QPlainTextEdit* txt_oneclick = nullptr;
};

} // namespace korvane
