#pragma once

#include "kit/page.h"

#include <QStringList>

class QTextEdit;

namespace korvane {

// "Napló": the application log as plain text, following the newest line.
class LogPage : public Page {
    Q_OBJECT

public:
    explicit LogPage(AppContext& context, QWidget* parent = nullptr);

    // Lines given before the page is built appear when it is.
    void append_line(const QString& line);

protected:
    void build_ui() override;

private:
    QTextEdit* txt_log = nullptr;
    QStringList pending_lines;
};

} // namespace korvane
