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

QString utf8_prefix(const QString& text, qsizetype max_bytes) {
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const char16_t unit = text.at(end).unicode();
        const bool pair = QChar::isHighSurrogate(unit) && end + 1 < text.size() &&
                          text.at(end + 1).isLowSurrogate();
        // A lone surrogate counts as the three bytes of U+FFFD, the most any encoder writes.
        const qsizetype width = pair ? 4 : unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        if (bytes + width > max_bytes) {
            break;
        }
        bytes += width;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

QString fitted_file_name(const QString& stem, const QString& extension) {
    return utf8_prefix(stem, FILE_NAME_MAX_BYTES - extension.toUtf8().size()) + extension;
}

} // namespace korvane
