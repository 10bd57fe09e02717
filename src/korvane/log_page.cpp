#include "log_page.h"

#include "kit/widgets.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace korvane {

namespace {

// QTextEdit::append guesses the format and would render a message that looks like HTML (outside
// text, user-typed names) as markup; the log shows every line as written.
void append_plain_paragraph(QTextEdit* box, const QString& text) {
    const QScrollBar* bar = box->verticalScrollBar();
    const bool at_bottom = bar->value() >= bar->maximum();
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    if (!box->document()->isEmpty()) {
        cursor.insertBlock();
    }
    cursor.insertText(text);
    if (at_bottom) {
        box->verticalScrollBar()->setValue(bar->maximum());
    }
}

} // namespace

LogPage::LogPage(AppContext& app_context, QWidget* parent)
    : Page(app_context, parent) {}

void LogPage::append_line(const QString& line) {
    if (txt_log) {
        append_plain_paragraph(txt_log, line);
    } else {
        pending_lines << line;
    }
}

void LogPage::build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    auto* panel = new Panel(QStringLiteral("Napló"));
    txt_log = new QTextEdit();
    txt_log->setObjectName(QStringLiteral("txt_log"));
    txt_log->setReadOnly(true);
    panel->body->addWidget(txt_log);
    layout->addWidget(panel, 1);
    for (const QString& line : std::exchange(pending_lines, {})) {
        append_plain_paragraph(txt_log, line);
    }
}

} // namespace korvane
