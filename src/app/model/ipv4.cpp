#include "model/ipv4.h"

#include <QStringList>

namespace korvane {

std::optional<quint32> parse_ipv4(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) {
        return std::nullopt;
    }
    quint32 address = 0;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3 ||
            (part.size() > 1 && part.front() == QLatin1Char('0'))) {
            return std::nullopt;
        }
        int value = 0;
        for (const QChar ch : part) {
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
                return std::nullopt;
            }
            value = value * 10 + (ch.unicode() - u'0');
        }
        if (value > 255) {
            return std::nullopt;
        }
        address = (address << 8) | static_cast<quint32>(value);
    }
    return address;
}

bool is_valid_ipv4(const QString& text) {
    return parse_ipv4(text).has_value();
}

QString format_ipv4(quint32 address) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg((address >> 24) & 0xFF)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

} // namespace korvane
