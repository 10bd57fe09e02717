#include "model/ipv4.h"

#include <QStringList>

namespace korvane {

namespace {

enum class LeadingZeros { Refused, Allowed };

// Digits only, at most `max`; a leading zero is refused unless allowed.
std::optional<int> parse_decimal(QStringView part, int max, LeadingZeros leading_zeros) {
    if (part.isEmpty() ||
        (leading_zeros == LeadingZeros::Refused && part.size() > 1 && part.front() == u'0')) {
        return std::nullopt;
    }
    int value = 0;
    for (const QChar ch : part) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
            return std::nullopt;
        }
        value = value * 10 + (ch.unicode() - u'0');
        if (value > max) {
            return std::nullopt;
        }
    }
    return value;
}

std::optional<quint32> parse_dotted(const QString& text, LeadingZeros leading_zeros) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) {
        return std::nullopt;
    }
    quint32 address = 0;
    for (const QString& part : parts) {
        const std::optional<int> value = parse_decimal(part, 255, leading_zeros);
        if (!value) {
            return std::nullopt;
        }
        address = (address << 8) | static_cast<quint32>(*value);
    }
    return address;
}

} // namespace

std::optional<quint32> parse_ipv4(const QString& text) {
    return parse_dotted(text, LeadingZeros::Refused);
}

std::optional<quint32> parse_ipv4_allowing_leading_zeros(const QString& text) {
    return parse_dotted(text, LeadingZeros::Allowed);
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

bool is_valid_prefix(int prefix) {
    return prefix >= 0 && prefix <= 32;
}

quint32 netmask_from_prefix(int prefix) {
    // Shifting a 32-bit value by 32 is undefined, so /0 is handled on its own.
    return prefix <= 0 ? 0U : ~quint32{0} << (32 - prefix);
}

quint32 network_address(quint32 address, int prefix) {
    return address & netmask_from_prefix(prefix);
}

quint32 broadcast_address(quint32 address, int prefix) {
    return address | ~netmask_from_prefix(prefix);
}

std::optional<Ipv4Network> ipv4_network(quint32 address, int prefix) {
    if (!is_valid_prefix(prefix)) {
        return std::nullopt;
    }
    return Ipv4Network{network_address(address, prefix), prefix};
}

std::optional<Ipv4Network> parse_ipv4_network(const QString& text) {
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        return std::nullopt;
    }
    const std::optional<quint32> address = parse_ipv4(text.left(slash));
    const std::optional<int> prefix =
        parse_decimal(QStringView(text).mid(slash + 1), 32, LeadingZeros::Refused);
    if (!address || !prefix) {
        return std::nullopt;
    }
    return ipv4_network(*address, *prefix);
}

QString network_text(const Ipv4Network& network) {
    return QStringLiteral("%1/%2").arg(format_ipv4(network.address)).arg(network.prefix);
}

bool networks_overlap(const Ipv4Network& a, const Ipv4Network& b) {
    return a.contains(b.address) || b.contains(a.address);
}

} // namespace korvane
