#include "model/window_documents.h"

#include "model/default_lab_profile.h"
#include "version.h"

#include <cmath>
#include <limits>
#include <optional>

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

QString stored_app_version() {
    QString version = APP_VERSION;
    if (version.startsWith(QLatin1Char('v'))) {
        version.remove(0, 1);
    }
    return version;
}

Json versioned_empty_document(const char* list_key) {
    Json document = Json::object();
    document["version"] = ss(stored_app_version());
    document[list_key] = Json::array();
    return document;
}

namespace {

constexpr qint64 FALLBACK_LEASE_SECONDS = 86400;

// The value as a whole number of seconds the server can take (1–2147483647), else absent.
std::optional<qint64> usable_lease_seconds(const Json& value) {
    std::optional<qint64> seconds;
    if (value.is_number_integer()) {
        seconds = value.get<qint64>();
    } else if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::isfinite(number) && std::floor(number) == number && std::abs(number) < 9.0e15) {
            seconds = static_cast<qint64>(number);
        }
    }
    if (seconds && *seconds >= 1 && *seconds <= std::numeric_limits<int>::max()) {
        return seconds;
    }
    return std::nullopt;
}

// The dhcp.lease_time_seconds value; absent when there is none.
std::optional<Json> profile_lease_value(const Json& profile) {
    const Json dhcp = json_object(profile, "dhcp");
    const Json* value = json_member(dhcp, "lease_time_seconds");
    return value ? std::optional<Json>(*value) : std::nullopt;
}

} // namespace

qint64 lease_seconds_of_profile(const Json& profile) {
    const std::optional<Json> value = profile_lease_value(profile);
    return value ? usable_lease_seconds(*value).value_or(FALLBACK_LEASE_SECONDS)
                 : FALLBACK_LEASE_SECONDS;
}

QString profile_lease_problem(const Json& profile) {
    const std::optional<Json> value = profile_lease_value(profile);
    if (!value || usable_lease_seconds(*value)) {
        return {};
    }
    return QStringLiteral("Lab profil: a lease idő (%1) nem 1 és 2147483647 közötti egész "
                          "másodperc, helyette %2 mp")
        .arg(QString::fromStdString(value->dump()), QString::number(FALLBACK_LEASE_SECONDS));
}

bool safe_lab_mode_default_of(const Json& lab_profiles) {
    return json_truthy(lab_profiles, "safe_lab_mode_default", false);
}

} // namespace korvane
