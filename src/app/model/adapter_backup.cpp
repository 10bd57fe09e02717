#include "model/adapter_backup.h"

namespace korvane {

namespace {

// Windows names adapters without regard to case.
bool same_alias(const QString& a, const QString& b) {
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

bool is_lab_state(const Json& live, const QString& host, int prefix) {
    if (json_text(live, "dhcp").compare(QLatin1String("Disabled"), Qt::CaseInsensitive) != 0) {
        return false;
    }
    const Json* gateway = json_member(live, "gateway");
    if (gateway && truthy(*gateway)) {
        return false;
    }
    const Json ips = json_array(live, "ips");
    if (ips.size() != 1) {
        return false;
    }
    return json_text(ips.front(), "IPAddress") == host &&
           json_integer(ips.front(), "PrefixLength") == prefix;
}

bool is_backup_of_abandoned_lab(const Json& backup_file, const QString& alias, const Json& live,
                                const QString& host, int prefix) {
    return same_alias(alias, json_text(backup_file, "alias")) && is_lab_state(live, host, prefix);
}

BackupDecision backup_decision(const Json& backup_file, const std::optional<LabMarker>& marker,
                               const QString& alias, const Json& live, const QString& host,
                               int prefix) {
    if (marker && same_alias(marker->alias, json_text(backup_file, "alias"))) {
        return same_alias(marker->alias, alias) ? BackupDecision::Keep : BackupDecision::Refuse;
    }
    return is_backup_of_abandoned_lab(backup_file, alias, live, host, prefix)
               ? BackupDecision::Keep
               : BackupDecision::Save;
}

QString backup_refused_text(const LabMarker& marker) {
    return QStringLiteral("Az előző lab adaptere (%1) még nincs visszaállítva, a lab előtti "
                          "mentése nem írható felül. Előbb állítsd vissza az adaptert.")
        .arg(marker.alias);
}

} // namespace korvane
