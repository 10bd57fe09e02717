#include "model/mac_address.h"

#include "base/error.h"

#include <QStringList>

namespace korvane {

namespace {

bool is_hex_pair(const QString& piece) {
    if (piece.size() != 2) {
        return false;
    }
    for (const QChar ch : piece) {
        const bool digit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
        const bool letter = ch >= QLatin1Char('A') && ch <= QLatin1Char('F');
        if (!digit && !letter) {
            return false;
        }
    }
    return true;
}

} // namespace

QString normalize_mac(const QString& text) {
    QString cleaned = text.trimmed().toUpper();
    cleaned.replace(QLatin1Char(':'), QLatin1Char('-'));
    cleaned.remove(QLatin1Char(' '));
    if (cleaned.isEmpty()) {
        return {};
    }
    QStringList pieces = cleaned.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.size() == 1 && pieces.first().size() == 12) {
        const QString joined = pieces.first();
        pieces.clear();
        for (int i = 0; i < 12; i += 2) {
            pieces << joined.mid(i, 2);
        }
    }
    if (pieces.size() != 6) {
        throw Error(MAC_FORMAT_ERROR);
    }
    for (const QString& piece : pieces) {
        if (!is_hex_pair(piece)) {
            throw Error(MAC_HEX_ERROR);
        }
    }
    return pieces.join(QLatin1Char('-'));
}

} // namespace korvane
