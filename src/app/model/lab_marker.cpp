/*
 * Converts a lab marker to and from JSON and words the two texts shown for one left behind.
 * Writing stores the fields as they are, while reading refuses a marker without an alias and
 * replaces unusable values.
 */
#include "model/lab_marker.h"

namespace korvane {

Json LabMarker::to_json() const {
    return Json{{"alias", ss(alias)},
                {"host", ss(host)},
                {"prefix", prefix},
                {"started_at", ss(started_at)},
                {"dhcp_started", dhcp_started}};
}

std::optional<LabMarker> LabMarker::from_json(const Json& value) {
    LabMarker marker;
    marker.alias = json_text(value, "alias");
    if (marker.alias.isEmpty()) {
        return std::nullopt;
    }
    marker.host = json_text(value, "host");
    const qint64 prefix = json_integer(value, "prefix").value_or(0);
    // The range is tested on the 64-bit value, before the cast. A prefix such as 33 or -1 becomes
    // 0, the same as a missing key.
    marker.prefix = prefix >= 0 && prefix <= 32 ? static_cast<int>(prefix) : 0;
    marker.started_at = json_text(value, "started_at");
    const Json* dhcp_started = json_member(value, "dhcp_started");
    // Only a JSON true counts, so 1 reads as false. The type test must come first, because
    // get<bool> throws on another type.
    marker.dhcp_started = dhcp_started && dhcp_started->is_boolean() && dhcp_started->get<bool>();
    return marker;
}

QString unfinished_lab_question(const LabMarker& marker) {
    return QStringLiteral("Az előző lab nem állt le rendben (%1, %2/%3). Visszaállítsam az "
                          "adapter lab előtti állapotát?")
        .arg(marker.alias, marker.host, QString::number(marker.prefix));
}

QString unfinished_lab_summary(const LabMarker& marker) {
    return QStringLiteral("Le nem zárt lab: %1 (%2/%3), indítva: %4, DHCP szerver: %5")
        .arg(marker.alias, marker.host, QString::number(marker.prefix),
             marker.started_at.isEmpty() ? QStringLiteral("?") : marker.started_at,
             marker.dhcp_started ? QStringLiteral("elindítva") : QStringLiteral("nem indult"));
}

} // namespace korvane
