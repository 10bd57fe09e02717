#pragma once

#include "kit/page.h"

class QLabel;

namespace korvane {

class ToolLibraryPage;

// "Státusz mátrix": the summary line and the status matrix panel, which the Tool library page
// created and this page takes over when it is built.
class ToolMatrixPage : public Page {
    Q_OBJECT

public:
    ToolMatrixPage(AppContext& context, ToolLibraryPage& tools, QWidget* parent = nullptr);

    // "Státusz összesítés: …" of the last rebuild; kept until the page is built.
    void set_summary_text(const QString& text);
    QWidget* search_field() override;
    void reload_data() override;

protected:
    void build_ui() override;

private:
    ToolLibraryPage& tools;
    QLabel* lbl_tool_matrix_summary = nullptr;
    QString summary_text = QStringLiteral("Státusz összesítés: frissítés alatt…");
};

} // namespace korvane
