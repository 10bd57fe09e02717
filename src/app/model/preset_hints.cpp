#include "model/preset_hints.h"

#include <array>
#include <utility>

namespace korvane {

namespace {

const QString ESP32 = QStringLiteral("ESP32 (Serial/Net)");
const QString CAMERA = QStringLiteral("IP kamera / ONVIF / RTSP");
const QString ROUTER = QStringLiteral("Router menedzsment (SSH/Web)");
const QString RASPBERRY = QStringLiteral("Raspberry (SSH/SFTP)");

// A part of the maker's name (case-insensitive) and the preset its devices fit.
const std::vector<std::pair<QString, QString>>& vendor_presets() {
    static const std::vector<std::pair<QString, QString>> table{
        {QStringLiteral("Espressif"), ESP32},
        {QStringLiteral("Raspberry Pi"), RASPBERRY},
        {QStringLiteral("Hikvision"), CAMERA},
        {QStringLiteral("Dahua"), CAMERA},
        {QStringLiteral("Axis Communications"), CAMERA},
        {QStringLiteral("Hanwha"), CAMERA},
        {QStringLiteral("Uniview"), CAMERA},
        {QStringLiteral("Reolink"), CAMERA},
        {QStringLiteral("Amcrest"), CAMERA},
        {QStringLiteral("VIVOTEK"), CAMERA},
        {QStringLiteral("Mobotix"), CAMERA},
        {QStringLiteral("MikroTik"), ROUTER},
        {QStringLiteral("Routerboard"), ROUTER},
        {QStringLiteral("Ubiquiti"), ROUTER},
        {QStringLiteral("TP-Link"), ROUTER},
        {QStringLiteral("NETGEAR"), ROUTER},
        {QStringLiteral("ZyXEL"), ROUTER},
        {QStringLiteral("D-Link"), ROUTER},
        {QStringLiteral("Teltonika"), ROUTER},
        {QStringLiteral("AVM Audiovisuelles"), ROUTER},
        {QStringLiteral("Juniper"), ROUTER},
        {QStringLiteral("Cisco"), ROUTER},
    };
    return table;
}

} // namespace

std::optional<QString> preset_for_vendor(const QString& vendor) {
    for (const auto& [maker, preset] : vendor_presets()) {
        if (vendor.contains(maker, Qt::CaseInsensitive)) {
            return preset;
        }
    }
    return std::nullopt;
}

std::optional<PresetHint> preset_hint(const std::vector<SeenDevice>& devices,
                                      const QString& current_preset) {
    for (const SeenDevice& device : devices) {
        const std::optional<QString> preset = preset_for_vendor(device.vendor);
        if (preset && *preset != current_preset) {
            return PresetHint{*preset, device.vendor, device.ip.trimmed()};
        }
    }
    return std::nullopt;
}

QString preset_hint_line(const PresetHint& hint) {
    return QStringLiteral("• Javaslat: a(z) %1 eszköz gyártója %2 – ehhez a(z) „%3” preset illik.")
        .arg(hint.ip, hint.vendor, hint.preset);
}

} // namespace korvane
