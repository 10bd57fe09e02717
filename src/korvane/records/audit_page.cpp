#include "records/audit_page.h"

#include "base/error.h"
#include "kit/app_context.h"
#include "kit/widgets.h"
#include "model/audit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvane {

namespace {

QTableWidgetItem* read_only_item(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

AuditPage::AuditPage(AppContext& app_context, QWidget* parent)
    : Page(app_context, parent) {
    // Every append redraws the table, whichever page is on screen; nothing before it is built.
    connect(&context.audit_log, &AuditLog::changed, this, &AuditPage::refresh);
}

void AuditPage::build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    auto* panel = new Panel(QStringLiteral("Műveleti napló (audit)"));
    panel->setMaximumWidth(1350);
    layout->addWidget(panel, 1);

    cmb_audit_level = named(new QComboBox(), "cmb_audit_level");
    cmb_audit_level->addItems(AUDIT_LEVEL_FILTERS);
    ed_audit_filter = named(new QLineEdit(), "ed_audit_filter");
    ed_audit_filter->setPlaceholderText(QStringLiteral("Szűrés (szöveg / action)"));
    ed_audit_filter->setClearButtonEnabled(true);
    btn_audit_refresh =
        role_button(QStringLiteral("Frissítés"), ButtonRole::Primary, "btn_audit_refresh");
    btn_audit_copy =
        role_button(QStringLiteral("Másolás (Markdown)"), ButtonRole::Muted, "btn_audit_copy");
    btn_audit_clear =
        role_button(QStringLiteral("Törlés (csak napló)"), ButtonRole::Danger, "btn_audit_clear");

    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("Szint:")));
    row->addWidget(cmb_audit_level);
    row->addWidget(ed_audit_filter, 1);
    row->addWidget(btn_audit_refresh);
    row->addWidget(btn_audit_copy);
    row->addWidget(btn_audit_clear);
    panel->body->addLayout(row);

    tbl_audit =
        named(new QTableWidget(0, static_cast<int>(AUDIT_TABLE_HEADERS.size())), "tbl_audit");
    tbl_audit->setHorizontalHeaderLabels(AUDIT_TABLE_HEADERS);
    tbl_audit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl_audit->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl_audit->verticalHeader()->setVisible(false);
    QHeaderView* header = tbl_audit->horizontalHeader();
    for (int column = 0; column < 3; ++column) {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    panel->body->addWidget(tbl_audit, 1);

    connect(cmb_audit_level, &QComboBox::currentIndexChanged, this, &AuditPage::refresh);
    connect(ed_audit_filter, &QLineEdit::textChanged, this, &AuditPage::refresh);
    connect(btn_audit_refresh, &QPushButton::clicked, this, &AuditPage::refresh);
    connect(btn_audit_copy, &QPushButton::clicked, this, &AuditPage::copy_audit_markdown);
    connect(btn_audit_clear, &QPushButton::clicked, this, &AuditPage::clear_audit_log);
}

void AuditPage::redraw() {
    const std::vector<AuditEntry>& entries = context.audit_log.entries();
    const std::vector<AuditTableRow> rows =
        audit_table_rows(entries, cmb_audit_level->currentText(), ed_audit_filter->text());
    tbl_audit->clearSpans();
    tbl_audit->setRowCount(0);
    if (rows.empty()) {
        show_placeholder(entries.empty() ? AUDIT_EMPTY_PLACEHOLDER : AUDIT_NO_MATCH_PLACEHOLDER);
        return;
    }
    tbl_audit->setRowCount(static_cast<int>(rows.size()));
    for (int index = 0; index < static_cast<int>(rows.size()); ++index) {
        const AuditTableRow& row = rows[static_cast<std::size_t>(index)];
        const QString cells[] = {row.ts, row.level, row.action, row.details};
        for (int column = 0; column < 4; ++column) {
            tbl_audit->setItem(index, column, read_only_item(cells[column]));
        }
    }
}

void AuditPage::show_placeholder(const QString& text) {
    tbl_audit->setRowCount(1);
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignCenter);
    tbl_audit->setItem(0, 0, item);
    tbl_audit->setSpan(0, 0, 1, tbl_audit->columnCount());
}

void AuditPage::copy_audit_markdown() {
    context.env.desktop->set_clipboard_text(audit_markdown(context.audit_log.entries()));
    context.env.prompts->info(AUDIT_COPIED_MESSAGE);
}

void AuditPage::clear_audit_log() {
    if (!context.env.prompts->question(AUDIT_CLEAR_QUESTION)) {
        return;
    }
    try {
        context.audit_log.clear();
    } catch (const std::exception& error) {
        // The log is cleared in memory; the next successful write carries that to the file.
        context.log(audit_write_failure_line(error_text(error)));
        context.env.prompts->warning(error_text(error));
    }
}

QWidget* AuditPage::search_field() {
    return ed_audit_filter;
}

} // namespace korvane
