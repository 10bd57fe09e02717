#include "services/json.h"

namespace korvane {

const Json* json_member(const Json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

QString json_text(const Json& object, const char* key, const QString& fallback) {
    const Json* value = json_member(object, key);
    return value && value->is_string() ? qs(value->get<std::string>()) : fallback;
}

std::optional<qint64> json_integer(const Json& object, const char* key) {
    const Json* value = json_member(object, key);
    if (value && value->is_number_integer()) {
        return value->get<qint64>();
    }
    return std::nullopt;
}

bool truthy(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return false;
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return value.get<qint64>() != 0;
    case Json::value_t::number_float:
        return value.get<double>() != 0.0;
    case Json::value_t::string:
        return !value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
        return !value.empty();
    default:
        return true;
    }
}

bool json_truthy(const Json& object, const char* key, bool fallback) {
    const Json* value = json_member(object, key);
    return value ? truthy(*value) : fallback;
}

Json json_object(const Json& object, const char* key) {
    const Json* value = json_member(object, key);
    return value && value->is_object() ? *value : Json::object();
}

Json json_array(const Json& object, const char* key) {
    const Json* value = json_member(object, key);
    return value && value->is_array() ? *value : Json::array();
}

std::string dump_document(const Json& value) {
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

Json parse_document(const std::string& text) {
    static const std::string bom = "\xEF\xBB\xBF";
    if (text.compare(0, bom.size(), bom) == 0) {
        return Json::parse(text.substr(bom.size()));
    }
    return Json::parse(text);
}

} // namespace korvane
