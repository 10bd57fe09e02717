#include "model/target_ip.h"

#include "base/error.h"
#include "model/ipv4.h"

#include <optional>

namespace korvane {

QString invalid_target_message(const QString& text) {
    return QStringLiteral("Érvénytelen cél IP: %1").arg(text);
}

QString checked_target_ip(const QString& text) {
    const std::optional<quint32> address = parse_ipv4(text.trimmed());
    if (!address) {
        throw Error(invalid_target_message(text));
    }
    return format_ipv4(*address);
}

QUrl target_url(const QString& scheme, const QString& ip, std::optional<int> port) {
    QUrl url;
    url.setScheme(scheme);
    url.setHost(ip);
    if (port) {
        if (*port < 1 || *port > 65535) {
            throw Error(QStringLiteral("Érvénytelen port: %1").arg(*port));
        }
        url.setPort(*port);
    }
    url.setPath(QStringLiteral("/"));
    return url;
}

} // namespace korvane
