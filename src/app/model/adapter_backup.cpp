#include "model/adapter_backup.h"

namespace korvane {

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
    return !alias.isEmpty() && json_text(backup_file, "alias") == alias &&
           is_lab_state(live, host, prefix);
}

} // namespace korvane
