#include "tools/tool_matrix_page.h"

#include "kit/widgets.h"
#include "tools/tool_library_page.h"
#include "tools/tool_matrix_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;

ToolMatrixPage::ToolMatrixPage(AppContext& app_context, ToolLibraryPage& tool_library,
                               QWidget* parent)
    : Page(app_context, parent)
    , tools(tool_library) {}

void ToolMatrixPage::build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    auto* head = new Panel(u"Eszköz státusz mátrix"_s, this);
    auto* description =
        new QLabel(u"Az összes eszköz állapota és szűrhető listája külön fő fülön, hogy ne kelljen "
                   u"az Eszközkönyvtár nézetben görgetni."_s,
                   head);
    description->setWordWrap(true);
    head->body->addWidget(description);
    lbl_tool_matrix_summary = new QLabel(summary_text, head);
    lbl_tool_matrix_summary->setObjectName(u"lbl_tool_matrix_summary"_s);
    lbl_tool_matrix_summary->setWordWrap(true);
    lbl_tool_matrix_summary->setStyleSheet(u"font-weight: 700; color: #cbd5e1;"_s);
    head->body->addWidget(lbl_tool_matrix_summary);
    layout->addWidget(head);
    ToolMatrixPanel* panel = tools.matrix_panel();
    panel->setParent(this);
    layout->addWidget(panel, 1);
    panel->show();
}

void ToolMatrixPage::set_summary_text(const QString& text) {
    summary_text = text;
    if (lbl_tool_matrix_summary) {
        lbl_tool_matrix_summary->setText(text);
    }
}

QWidget* ToolMatrixPage::search_field() {
    return tools.matrix_panel()->search_field();
}

void ToolMatrixPage::reload_data() {
    tools.matrix_panel()->refresh_tools_batch_table();
}

} // namespace korvane
