#include "model/static_pages_content.h"

#include "version.h"

namespace korvane {

// Placeholder headings until the full texts are written.
QString overview_html() {
    return QStringLiteral("<h2 style=\"margin-top:0\">%1 %2</h2>").arg(APP_NAME, APP_VERSION);
}

QString help_html() {
    return QStringLiteral("<h2 style=\"margin-top:0\">Súgó</h2>");
}

} // namespace korvane
