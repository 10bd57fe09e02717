#pragma once

#include "kit/page.h"

#include <QString>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;
class QTextEdit;

namespace korvane {

class LabController;
class SessionTarget;
struct SetupCheckRow;

// "Üzembe helyezés": the checklist for putting the lab port into service, its summary and
// advice, shortcuts, and the first-run dialog. The lab's settings, administrator state and
// running flag come from the lab controller and the target from the session target, so a
// refresh starts no outside command; the page follows both.
class SetupPage : public Page {
    Q_OBJECT

public:
    SetupPage(AppContext& context, LabController& lab, const SessionTarget& target,
              QWidget* parent = nullptr);
    void refresh_setup_wizard() { refresh(); }
    // At start: opens the dialog 350 ms later unless the user answered it for good.
    void maybe_show_first_run_dialog();
    void show_first_run_dialog();

Q_SIGNALS:
    void page_requested(const QString& key);
    void export_requested();
    void import_requested();
    void reset_requested();

protected:
    void build_ui() override;
    void redraw() override;

private:
    QWidget* build_actions();
    void set_setup_table_item(int row, int column, const QString& text, const SetupCheckRow& check);
    void open_tools_root();
    std::optional<QString> dhcp_server_exe(bool windows);

    LabController& lab;
    const SessionTarget& target;
    QLabel* lbl_setup_summary = nullptr;
    QTableWidget* tbl_setup = nullptr;
    QTextEdit* txt_setup_help = nullptr;
    QPushButton* btn_setup_start = nullptr;
    QPushButton* btn_setup_stop = nullptr;
};

} // namespace korvane
