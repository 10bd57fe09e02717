#include "model/adapter_view.h"

namespace korvane {

QString adapter_selector_label(const Json& entry) {
    QStringList parts{json_text(entry, "Name"), json_text(entry, "Status")};
    if (const QString speed = json_text(entry, "LinkSpeed"); !speed.trimmed().isEmpty()) {
        parts << speed;
    }
    parts << json_text(entry, "InterfaceDescription");
    return parts.join(QStringLiteral(" | "));
}

AdapterCacheView adapter_cache_view(const Json& cache) {
    AdapterCacheView view;
    if (!cache.is_object()) {
        return view;
    }
    view.present = true;
    view.error = json_text(cache, "error");
    for (const Json& address : json_array(cache, "ips")) {
        if (const QString ip = json_text(address, "IPAddress"); !ip.isEmpty()) {
            view.addresses << ip;
        }
    }
    return view;
}

} // namespace korvane
