#include "model/adapter_list_entry.h"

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

} // namespace korvane
