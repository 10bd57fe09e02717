#pragma once

#include "kit/page.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korvane {

// "Műveleti napló": the audit log's entries with a level filter and a search, newest first,
// the Markdown copy and the clearing. It draws from the context's AuditLog and follows its
// changes whatever page is on screen.
class AuditPage : public Page {
    Q_OBJECT

public:
    explicit AuditPage(AppContext& context, QWidget* parent = nullptr);

    // The whole log (not the filtered view) as Markdown on the clipboard.
    void copy_audit_markdown();
    // After a Yes, the log holds exactly one AUDIT_CLEARED entry.
    void clear_audit_log();

    QWidget* search_field() override;

protected:
    void build_ui() override;
    void redraw() override;

private:
    void show_placeholder(const QString& text);

    QComboBox* cmb_audit_level = nullptr;
    QLineEdit* ed_audit_filter = nullptr;
    QPushButton* btn_audit_refresh = nullptr;
    QPushButton* btn_audit_copy = nullptr;
    QPushButton* btn_audit_clear = nullptr;
    QTableWidget* tbl_audit = nullptr;
};

} // namespace korvane
