#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace korvane {

// A device on the lab network, as a lease or the discovery lists it, with its maker's name.
struct SeenDevice {
    QString ip;
    QString vendor;
};

// The preset that fits devices of this maker (Espressif → "ESP32 (Serial/Net)", the camera
// makers → "IP kamera / ONVIF / RTSP", router makers → "Router menedzsment (SSH/Web)", …), by a
// part of the registry's organisation name; none for other makers.
std::optional<QString> preset_for_vendor(const QString& vendor);

// The first device whose maker fits another preset than the one on show.
struct PresetHint {
    QString preset;
    QString vendor;
    QString ip;
};
std::optional<PresetHint> preset_hint(const std::vector<SeenDevice>& devices,
                                      const QString& current_preset);

// "• Javaslat: …" for the workflow panel.
QString preset_hint_line(const PresetHint& hint);

} // namespace korvane
