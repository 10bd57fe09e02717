#include "model/file_names.h"

#include <QStringList>

namespace korvane {

bool is_windows_device_name(const QString& base) {
    static const QStringList plain{QStringLiteral("CON"), QStringLiteral("PRN"),
                                   QStringLiteral("AUX"), QStringLiteral("NUL")};
    const QString upper = base.toUpper();
    if (plain.contains(upper)) {
        return true;
    }
    return upper.size() == 4 && (upper.startsWith(u"COM") || upper.startsWith(u"LPT")) &&
           upper.at(3) >= u'1' && upper.at(3) <= u'9';
}

} // namespace korvane
