#include "model/adapter_view.h"

#include <QStringList>

namespace korvane {

QString adapter_selector_label(const AdapterListEntry& entry) {
    QStringList parts{entry.name, entry.status};
    if (!entry.link_speed.trimmed().isEmpty()) {
        parts << entry.link_speed;
    }
    parts << entry.description;
    return parts.join(QStringLiteral(" | "));
}

} // namespace korvane
