#include "model/log_lines.h"

#include <QRegularExpression>

namespace korvane {

CardState log_line_state(const QString& line) {
    // Whole words: "hibakeresés" and "hibátlan" are no errors.
    static const QRegularExpression error(QStringLiteral("\\b(hiba|sikertelen)\\b|✗|❌"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression warning(QStringLiteral("\\bfigyelem\\b|\\bfigyelmeztet|⚠"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::UseUnicodePropertiesOption);
    if (error.match(line).hasMatch()) {
        return CardState::Err;
    }
    return warning.match(line).hasMatch() ? CardState::Warn : CardState::Neutral;
}

bool log_line_shown(const QString& line, const QString& filter) {
    const QString wanted = filter.trimmed();
    return wanted.isEmpty() || line.contains(wanted, Qt::CaseInsensitive);
}

} // namespace korvane
