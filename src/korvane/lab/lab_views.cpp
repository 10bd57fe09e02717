#include "lab/lab_views.h"

#include "model/shell_navigation.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace korvane {

namespace {

// The object names of the view tabs, by view index.
const char* const VIEW_TAB_NAMES[] = {"lab_tab_note",   "lab_tab_state",     "lab_tab_session",
                                      "lab_tab_wizard", "lab_tab_one_click", "lab_tab_workflow",
                                      "lab_tab_openvpn"};

QTextEdit* read_only_text(const QString& name) {
    auto* text = new QTextEdit();
    text->setObjectName(name);
    text->setReadOnly(true);
    text->setAcceptRichText(false);
    return text;
}

// A sub-view page holding one titled panel.
Panel* view_panel(QWidget* page, const QString& title) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new Panel(title);
    layout->addWidget(panel);
    return panel;
}

} // namespace

LabViews::LabViews(QWidget* parent)
    : Panel(QStringLiteral("Lab nézetek"), parent) {
    setObjectName(QStringLiteral("lab_views_panel"));
    lab_state_tabs = new QTabWidget();
    lab_state_tabs->setObjectName(QStringLiteral("lab_state_tabs"));
    const QList<QString>& titles = lab_view_titles();
    QList<QWidget*> tabs;
    for (qsizetype index = 0; index < qsizetype(std::size(VIEW_TAB_NAMES)); ++index) {
        auto* tab = new QWidget();
        tab->setObjectName(QLatin1String(VIEW_TAB_NAMES[index]));
        lab_state_tabs->addTab(tab, titles.at(index));
        tabs << tab;
    }
    body->addWidget(lab_state_tabs);

    txt_runtime = read_only_text(QStringLiteral("txt_runtime"));
    txt_runtime->setMinimumHeight(220);
    view_panel(tabs.at(LAB_VIEW_STATE), QStringLiteral("Lab állapot"))
        ->body->addWidget(txt_runtime);
    lab_state_tabs->tabBar()->hide();
    // Its focus goes to the hidden tab bar: a Tab stop that would show nothing.
    lab_state_tabs->setFocusPolicy(Qt::NoFocus);
}

// Drawn again on every change of the lab or its devices: an unchanged text is not laid out
// again and keeps its scroll position.
void LabViews::show_runtime_text(const QString& text) {
    if (txt_runtime->toPlainText() != text) {
        txt_runtime->setPlainText(text);
    }
}

void LabViews::set_view_content(int view, QWidget* content) {
    auto* layout = new QVBoxLayout(lab_state_tabs->widget(view));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

bool LabViews::has_view_content(int view) const {
    const QWidget* tab = lab_state_tabs->widget(view);
    return tab && tab->layout();
}

// Only the shown sub-view asks for room: a tab widget is otherwise as large as its largest page,
// and the sub-views the sidebar does not show would push "Lab állapot" below the window's edge.
// The tab bar is never shown, so hiding the other tabs changes nothing else.
void LabViews::select_view(int view) {
    lab_state_tabs->setTabVisible(view, true);
    lab_state_tabs->setCurrentIndex(view);
    for (int index = 0; index < lab_state_tabs->count(); ++index) {
        const bool shown = index == view;
        const QSizePolicy::Policy policy = shown ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        lab_state_tabs->widget(index)->setSizePolicy(policy, policy);
        lab_state_tabs->setTabVisible(index, shown);
    }
}

QString LabViews::current_view_title() const {
    return lab_state_tabs->tabText(lab_state_tabs->currentIndex());
}

} // namespace korvane
