#include "model/adapter_view.h"

#include <QStringList>

namespace korvane {

QString adapter_selector_label(const Json& entry) {
    QStringList parts{json_text(entry, "Name"), json_text(entry, "Status")};
    if (const QString speed = json_text(entry, "LinkSpeed"); !speed.trimmed().isEmpty()) {
        parts << speed;
    }
    parts << json_text(entry, "InterfaceDescription");
    return parts.join(QStringLiteral(" | "));
}

} // namespace korvane
