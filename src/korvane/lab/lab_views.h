#pragma once

#include "kit/widgets.h"

class QTabWidget;
class QTextEdit;

namespace korvane {

// "Lab nézetek": the Lab page's sub-views as tabs whose bar stays hidden (the sidebar selects
// them), with the "Lab állapot" text. The note's tab stays empty: the configuration view that
// the note belongs to hides this panel, so the Lab page shows the note beside its form.
class LabViews : public Panel {
    Q_OBJECT

public:
    explicit LabViews(QWidget* parent = nullptr);

    void show_runtime_text(const QString& text);
    void select_view(int view);
    // Puts a sub-view's own page into its tab, which holds nothing else.
    void set_view_content(int view, QWidget* content);
    bool has_view_content(int view) const;
    QString current_view_title() const;

private:
    QTabWidget* lab_state_tabs = nullptr;
    QTextEdit* txt_runtime = nullptr;
};

} // namespace korvane
