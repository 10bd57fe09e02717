#include "model/window_documents.h"

#include "model/default_lab_profile.h"
#include "version.h"

#include <cmath>

namespace korvane {

namespace {

std::optional<Json> parsed(const std::optional<QByteArray>& bytes) {
    if (!bytes) {
        return std::nullopt;
    }
    try {
        return parse_document(bytes->toStdString());
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

} // namespace

Json default_lab_profile() {
    return parse_document(ss(DEFAULT_LAB_PROFILE_TEXT));
}

Json lab_profile_or_default(const std::optional<QByteArray>& file_bytes) {
    const std::optional<Json> profile = parsed(file_bytes);
    return profile && profile->is_object() ? *profile : default_lab_profile();
}

Json catalog_or_default(const std::optional<QByteArray>& file_bytes) {
    const Json empty_catalog = {{"tools", Json::array()}};
    const std::optional<Json> catalog = parsed(file_bytes);
    return catalog ? same_kind_or(*catalog, empty_catalog) : empty_catalog;
}

Json same_kind_or(const Json& document, const Json& fallback) {
    const bool same_kind = (fallback.is_object() && document.is_object()) ||
                           (fallback.is_array() && document.is_array());
    return same_kind ? document : fallback;
}

QString document_version() {
    QString version = APP_VERSION;
    if (version.startsWith(QLatin1Char('v'))) {
        version.remove(0, 1);
    }
    return version;
}

Json versioned_empty_document(const char* list_key) {
    Json document = Json::object();
    document["version"] = ss(document_version());
    document[list_key] = Json::array();
    return document;
}

qint64 lease_seconds_of_profile(const Json& profile) {
    constexpr qint64 fallback = 86400;
    const Json dhcp = json_object(profile, "dhcp");
    const Json* value = json_member(dhcp, "lease_time_seconds");
    if (!value) {
        return fallback;
    }
    if (value->is_number_integer()) {
        return value->get<qint64>();
    }
    if (value->is_number_float()) {
        const double seconds = value->get<double>();
        const bool whole =
            std::isfinite(seconds) && std::floor(seconds) == seconds && std::abs(seconds) < 9.0e15;
        return whole ? static_cast<qint64>(seconds) : fallback;
    }
    return fallback;
}

bool safe_lab_mode_default_of(const Json& lab_profiles) {
    return json_truthy(lab_profiles, "safe_lab_mode_default", false);
}

} // namespace korvane
