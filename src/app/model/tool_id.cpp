#include "model/tool_id.h"

#include <QRegularExpression>

namespace korvane {

bool is_valid_tool_id(const QString& tool_id) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9._-]*")));
    return pattern.match(tool_id).hasMatch() && !tool_id.contains(QStringLiteral(".."));
}

} // namespace korvane
