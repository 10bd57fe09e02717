#include "model/adapter_list_entry.h"

#include <algorithm>

namespace korvane {

Json AdapterListEntry::to_json() const {
    return Json{{"Name", ss(name)},        {"InterfaceDescription", ss(description)},
                {"Status", ss(status)},    {"MacAddress", mac ? Json(ss(*mac)) : Json(nullptr)},
                {"InterfaceIndex", index}, {"LinkSpeed", ss(link_speed)}};
}

AdapterListEntry AdapterListEntry::from_json(const Json& value) {
    AdapterListEntry entry;
    entry.name = json_text(value, "Name");
    entry.description = json_text(value, "InterfaceDescription");
    entry.status = json_text(value, "Status");
    if (const Json* mac = json_member(value, "MacAddress"); mac && mac->is_string()) {
        entry.mac = qs(mac->get<std::string>());
    }
    entry.index = json_integer(value, "InterfaceIndex").value_or(0);
    entry.link_speed = json_text(value, "LinkSpeed");
    return entry;
}

std::optional<AdapterListEntry> find_listed_adapter(const std::vector<AdapterListEntry>& list,
                                                    const QString& alias) {
    if (alias.isEmpty()) {
        return std::nullopt;
    }
    const auto found = std::find_if(list.cbegin(), list.cend(),
                                    [&alias](const auto& entry) { return entry.name == alias; });
    return found == list.cend() ? std::nullopt : std::optional(*found);
}

} // namespace korvane
