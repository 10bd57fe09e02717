#include "tools/tool_pack_dialog.h"

#include "kit/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;

ToolPackDialog::ToolPackDialog(const Json& packs_data, const std::vector<ToolDef>& catalog_tools,
                               Prompts& dialog_prompts, LogFunction log_function, QWidget* parent)
    : QDialog(parent)
    , editor(packs_data, catalog_tools)
    , prompts(dialog_prompts)
    , log(std::move(log_function)) {
    setObjectName(u"dlg_tool_packs"_s);
    setWindowTitle(u"Tool Pack kezelő"_s);
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 560);
    build_ui();
    refill_pack_list();
}

void ToolPackDialog::build_ui() {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    lst_tool_packs = new QListWidget(this);
    lst_tool_packs->setObjectName(u"lst_tool_packs"_s);
    lst_tool_packs->setMinimumWidth(230);
    layout->addWidget(lst_tool_packs);

    auto* right = new QVBoxLayout();
    auto* name_row = new QHBoxLayout();
    name_row->addWidget(new QLabel(u"Név:"_s));
    ed_tool_pack_name = new QLineEdit(this);
    ed_tool_pack_name->setObjectName(u"ed_tool_pack_name"_s);
    ed_tool_pack_name->setPlaceholderText(u"Pack neve"_s);
    name_row->addWidget(ed_tool_pack_name, 1);
    right->addLayout(name_row);
    right->addWidget(new QLabel(u"Toolok a packban:"_s));
    lst_tool_pack_tools = new QListWidget(this);
    lst_tool_pack_tools->setObjectName(u"lst_tool_pack_tools"_s);
    lst_tool_pack_tools->setAlternatingRowColors(true);
    for (const PackChecklistRow& row : editor.checklist()) {
        auto* item = new QListWidgetItem(row.text, lst_tool_pack_tools);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    right->addWidget(lst_tool_pack_tools, 1);

    auto* buttons = new QHBoxLayout();
    auto* create = role_button(u"Új pack"_s, ButtonRole::Primary, "btn_tool_pack_new");
    auto* remove = role_button(u"Törlés"_s, ButtonRole::Danger, "btn_tool_pack_delete");
    auto* store = role_button(u"Mentés"_s, ButtonRole::Success, "btn_tool_pack_save");
    auto* close_button = role_button(u"Bezár"_s, ButtonRole::Muted, "btn_tool_pack_close");
    buttons->addWidget(create);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(store);
    buttons->addWidget(close_button);
    right->addLayout(buttons);
    layout->addLayout(right, 1);

    connect(lst_tool_packs, &QListWidget::currentRowChanged, this,
            &ToolPackDialog::on_pack_row_changed);
    connect(ed_tool_pack_name, &QLineEdit::textChanged, this,
            [this](const QString& text) { editor.set_name_field(text); });
    connect(lst_tool_pack_tools, &QListWidget::itemChanged, this,
            &ToolPackDialog::on_tool_item_changed);
    connect(create, &QPushButton::clicked, this, &ToolPackDialog::new_pack);
    connect(remove, &QPushButton::clicked, this, &ToolPackDialog::delete_pack);
    connect(store, &QPushButton::clicked, this, &ToolPackDialog::save);
    connect(close_button, &QPushButton::clicked, this, &QDialog::reject);
}

void ToolPackDialog::refill_pack_list(std::optional<int> requested) {
    {
        const QSignalBlocker blocker(lst_tool_packs);
        lst_tool_packs->clear();
        lst_tool_packs->addItems(editor.pack_names());
    }
    const int row = pack_list_row_after_refill(editor.packs().size(), requested);
    if (row >= 0) {
        lst_tool_packs->setCurrentRow(row);
    } else {
        on_pack_row_changed(-1);
    }
}

void ToolPackDialog::on_pack_row_changed(int row) {
    editor.show_pack(row);
    draw_editor();
}

void ToolPackDialog::draw_editor() {
    const QSignalBlocker name_blocker(ed_tool_pack_name);
    const QSignalBlocker tools_blocker(lst_tool_pack_tools);
    ed_tool_pack_name->setText(editor.name_field());
    for (int row = 0; row < lst_tool_pack_tools->count(); ++row) {
        lst_tool_pack_tools->item(row)->setCheckState(
            editor.is_checked(static_cast<size_t>(row)) ? Qt::Checked : Qt::Unchecked);
    }
}

void ToolPackDialog::on_tool_item_changed(QListWidgetItem* item) {
    editor.set_checked(static_cast<size_t>(lst_tool_pack_tools->row(item)),
                       item->checkState() == Qt::Checked);
}

void ToolPackDialog::new_pack() {
    const std::optional<QString> input =
        prompts.text_input(u"Pack neve:"_s, QString(), u"Új Tool Pack"_s);
    if (!input) {
        return;
    }
    const int row = editor.add_pack(*input);
    const QString name = editor.pack_names().value(row);
    refill_pack_list(row);
    log(pack_created_log_line(name));
}

void ToolPackDialog::delete_pack() {
    const ToolPackEditor::Deletion deletion = editor.delete_pack(lst_tool_packs->currentRow());
    if (deletion.refused) {
        return prompts.info(PACK_DELETE_REFUSED);
    }
    if (deletion.name.isEmpty()) {
        return;
    }
    refill_pack_list(deletion.row_to_select);
    log(pack_deleted_log_line(deletion.name));
}

void ToolPackDialog::save() {
    const int row = lst_tool_packs->currentRow();
    const Json packs = editor.save();
    // A name made unique shows in the list.
    const QSignalBlocker blocker(lst_tool_packs);
    lst_tool_packs->clear();
    lst_tool_packs->addItems(editor.pack_names());
    lst_tool_packs->setCurrentRow(row);
    draw_editor();
    Q_EMIT save_requested(packs);
}

} // namespace korvane
