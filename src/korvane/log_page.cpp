#include "log_page.h"

#include "kit/app_context.h"
#include "kit/flow_row.h"
#include "kit/widgets.h"
#include "model/log_lines.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocumentFragment>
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
    QTextCharFormat format;
    if (const CardState state = log_line_state(text); state != CardState::Neutral) {
        format.setForeground(QColor(status_state_color(state)));
    }
    cursor.insertText(text, format);
    if (at_bottom) {
        box->verticalScrollBar()->setValue(bar->maximum());
    }
}

} // namespace

LogPage::LogPage(AppContext& app_context, QWidget* parent)
    : Page(app_context, parent) {}

void LogPage::append_line(const QString& line) {
    lines << line;
    if (txt_log && log_line_shown(line, ed_log_filter->text())) {
        append_plain_paragraph(txt_log, line);
    }
}

QWidget* LogPage::search_field() {
    return ed_log_filter;
}

void LogPage::build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    auto* panel = new Panel(QStringLiteral("Napló"));

    ed_log_filter = named(new QLineEdit(), "ed_log_filter");
    ed_log_filter->setPlaceholderText(
        QStringLiteral("Szűrés (Ctrl+F): a szöveget tartalmazó sorok"));
    ed_log_filter->setClearButtonEnabled(true);
    auto* btn_copy = role_button(QStringLiteral("Másolás"), ButtonRole::Muted, "btn_log_copy");
    btn_copy->setToolTip(QStringLiteral("A kijelölt szöveg, kijelölés nélkül a látható sorok."));
    auto* btn_clear =
        role_button(QStringLiteral("Nézet törlése"), ButtonRole::Muted, "btn_log_clear");
    btn_clear->setToolTip(QStringLiteral("Csak a nézetet üríti; a naplófájl megmarad."));
    lbl_log_status = named(new QLabel(), "lbl_log_status");
    auto* tools = new QHBoxLayout();
    tools->setSpacing(8);
    tools->addWidget(ed_log_filter, 1);
    auto* buttons = new FlowRow(nullptr, 8);
    buttons->addWidget(btn_copy);
    buttons->addWidget(btn_clear);
    buttons->addWidget(lbl_log_status);
    tools->addLayout(buttons, 1);
    panel->body->addLayout(tools);

    txt_log = new QTextEdit();
    txt_log->setObjectName(QStringLiteral("txt_log"));
    txt_log->setReadOnly(true);
    panel->body->addWidget(txt_log, 1);
    layout->addWidget(panel, 1);

    connect(ed_log_filter, &QLineEdit::textChanged, this, &LogPage::show_matching_lines);
    connect(btn_copy, &QPushButton::clicked, this, &LogPage::copy_view);
    connect(btn_clear, &QPushButton::clicked, this, &LogPage::clear_view);
    show_matching_lines();
}

void LogPage::show_matching_lines() {
    txt_log->clear();
    const QString filter = ed_log_filter->text();
    for (const QString& line : std::as_const(lines)) {
        if (log_line_shown(line, filter)) {
            append_plain_paragraph(txt_log, line);
        }
    }
    lbl_log_status->clear();
}

// The selection, or every line the view shows when nothing is selected.
void LogPage::copy_view() {
    const QTextCursor cursor = txt_log->textCursor();
    const QString text =
        cursor.hasSelection() ? cursor.selection().toPlainText() : txt_log->toPlainText();
    if (text.isEmpty()) {
        lbl_log_status->setText(QStringLiteral("Nincs másolható sor."));
        return;
    }
    context.env.desktop->set_clipboard_text(text);
    lbl_log_status->setText(
        QStringLiteral("Vágólapra másolva: %1 sor.").arg(text.count(QLatin1Char('\n')) + 1));
}

void LogPage::clear_view() {
    lines.clear();
    txt_log->clear();
    lbl_log_status->setText(QStringLiteral("Nézet törölve; a naplófájl megmarad."));
}

} // namespace korvane
