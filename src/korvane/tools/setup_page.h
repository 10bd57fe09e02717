#pragma once

#include "kit/page.h"
#include "model/lab_form.h"

#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class QTextEdit;

namespace korvane {

class LabController;
struct SetupCheckRow;

// What the checklist reads from other pages; set in wire_pages. Until then the form has its
// defaults and there is no preset or session target.
struct SetupReaders {
    std::function<LabFormValues()> form = [] {
        return LabFormValues{};
    };
    std::function<QString()> preset = [] {
        return QString();
    };
    std::function<QString()> session_target_ip = [] {
        return QString();
    };
};

// "Üzembe helyezés": the checklist for putting the lab port into service, its summary and
// advice, shortcuts, and the first-run dialog. The administrator state and the lab's running
// flag come from the lab controller's status, so a refresh starts no outside command.
class SetupPage : public Page {
    Q_OBJECT

public:
    SetupPage(AppContext& context, LabController& lab, QWidget* parent = nullptr);

    void set_readers(SetupReaders readers);
    void refresh_setup_wizard() { refresh(); }
    // At start: opens the dialog 350 ms later unless the user answered it for good.
    void maybe_show_first_run_dialog();
    void show_first_run_dialog();

Q_SIGNALS:
    void page_requested(const QString& key);
    void export_requested();
    void import_requested();
    void reset_requested();
    void start_lab_requested();
    void stop_lab_requested();

protected:
    void build_ui() override;
    void redraw() override;

private:
    QWidget* build_actions();
    void set_setup_table_item(int row, int column, const QString& text, const SetupCheckRow& check);
    void open_tools_root();

    LabController& lab;
    SetupReaders readers;
    QLabel* lbl_setup_summary = nullptr;
    QTableWidget* tbl_setup = nullptr;
    QTextEdit* txt_setup_help = nullptr;
    QPushButton* btn_setup_start = nullptr;
    QPushButton* btn_setup_stop = nullptr;
};

} // namespace korvane
