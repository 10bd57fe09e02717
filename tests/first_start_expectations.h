#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// What a first start must leave under the application root, byte for byte.
namespace korvane::testing {

inline const QStringList FIRST_START_FOLDERS{
    QStringLiteral("app/config"), QStringLiteral("app/state"), QStringLiteral("app/state/runtime"),
    QStringLiteral("logs")};

inline std::vector<std::pair<QString, QByteArray>> first_start_files() {
    return {
        {QStringLiteral("app/config/default_lab_profile.json"),
         QByteArray("{\n"
                    "  \"profile_name\": \"Alap lab profil\",\n"
                    "  \"host_ipv4\": \"10.66.66.1\",\n"
                    "  \"prefix_length\": 24,\n"
                    "  \"restore_adapter_on_stop\": true,\n"
                    "  \"dhcp\": {\n"
                    "    \"enabled\": true,\n"
                    "    \"engine\": \"OpenDHCPServer\",\n"
                    "    \"start_ip\": \"10.66.66.100\",\n"
                    "    \"end_ip\": \"10.66.66.150\",\n"
                    "    \"lease_time_seconds\": 86400\n"
                    "  }\n"
                    "}\n")},
        {QStringLiteral("app/config/lab_sessions.json"), QByteArray("{}")},
        {QStringLiteral("app/config/tool_paths.json"), QByteArray("{}")},
        {QStringLiteral("app/config/tool_meta.json"), QByteArray("{}")},
        {QStringLiteral("app/config/preset_targets.json"), QByteArray("{}")},
        {QStringLiteral("app/config/setup_wizard_state.json"), QByteArray("{}")},
        {QStringLiteral("app/config/dhcp_reservations.json"), QByteArray("[]")},
        {QStringLiteral("app/config/tool_packs.json"),
         QByteArray("{\"version\":\"4.2.9\",\"packs\":[]}")},
        {QStringLiteral("app/config/lab_profiles.json"), QByteArray("{}")},
    };
}

} // namespace korvane::testing
