#pragma once

#include <QString>
#include <QWidget>

class QTextEdit;

namespace korvane {

struct AppContext;
class DevicesController;
class LabController;
class SessionTarget;

// "Lab varázsló": the lab's steps as one button bar and a help text that says what to do next.
// It draws only from the lab and devices controllers, the session target and the tool paths, so
// it can be redrawn whenever any of them changes.
class LabWizardView : public QWidget {
    Q_OBJECT

public:
    LabWizardView(AppContext& context, LabController& lab, DevicesController& devices,
                  SessionTarget& target, QWidget* parent = nullptr);

    void update_lab_wizard_help();
    void wizard_apply_preset(const QString& name);
    void wizard_go_to_leases_tab();

Q_SIGNALS:
    // The leases page and the quick starts; the window connects them.
    void leases_page_requested();
    void ssh_requested();
    void wireshark_requested();

private:
    void build_ui();

    AppContext& context;
    LabController& lab;
    DevicesController& devices;
    SessionTarget& target;

    QTextEdit* txt_lab_wizard = nullptr;
};

} // namespace korvane
