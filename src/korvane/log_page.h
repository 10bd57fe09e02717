#pragma once

#include "kit/page.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QTextEdit;

namespace korvane {

// "Napló": the application log as plain text, following the newest line; warnings and errors in
// the theme's colours. The view can be filtered, copied and cleared; the log file is never
// touched by the page.
class LogPage : public Page {
    Q_OBJECT

public:
    explicit LogPage(AppContext& context, QWidget* parent = nullptr);

    // Lines given before the page is built appear when it is.
    void append_line(const QString& line);
    QWidget* search_field() override;

protected:
    void build_ui() override;

private:
    void show_matching_lines();
    void copy_view();
    void clear_view();

    QTextEdit* txt_log = nullptr;
    QLineEdit* ed_log_filter = nullptr;
    QLabel* lbl_log_status = nullptr;
    // Every line since the start or the last "clear"; the view shows those the filter passes.
    QStringList lines;
};

} // namespace korvane
