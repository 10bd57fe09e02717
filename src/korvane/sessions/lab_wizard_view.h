#pragma once

#include <QString>
#include <QWidget>

class QTextEdit;

namespace korvane {

struct AppContext;
class LabPage;
class SessionTarget;

// "Lab varázsló": the lab's steps as one button bar and a help text that says what to do next.
// It draws only from the Lab page, the session target and the tool paths, so it can be
// redrawn whenever any of them changes.
class LabWizardView : public QWidget {
    Q_OBJECT

public:
    LabWizardView(AppContext& context, LabPage& lab, SessionTarget& target,
                  QWidget* parent = nullptr);

    void update_lab_wizard_help();
    // The help text's plain text.
    QString wizard_panel_text() const;
    void wizard_apply_preset(const QString& name);
    void wizard_go_to_leases_tab();
    void wizard_quick_ssh();

Q_SIGNALS:
    // Steps on the leases page and the lab adapter capture; the window connects them.
    void leases_refresh_requested();
    void leases_page_requested();
    void wireshark_requested();
    // The help text was rebuilt; the workflow panel follows it.
    void help_updated();

private:
    void build_ui();

    AppContext& context;
    LabPage& lab;
    SessionTarget& target;

    QTextEdit* txt_lab_wizard = nullptr;
};

} // namespace korvane
