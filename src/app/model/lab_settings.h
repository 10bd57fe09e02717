#pragma once

#include "model/lab_form.h"
#include "model/presets.h"

#include <QString>

namespace korvane {

// What the lab is set to: the form's values, the preset on show, the lease time and the chosen
// adapter. The lab controller owns one for the form and keeps a copy of the one a running lab
// was started with.
struct LabSettings {
    LabFormValues form;
    QString preset = CUSTOM_PRESET_NAME;
    qint64 lease_seconds = DEFAULT_LEASE_SECONDS;
    QString adapter_alias;
};

// The form after the option rule: an empty address field of a checked DHCP option takes the
// host address, and a field keeps what was typed into it.
LabFormValues with_synced_option_fields(LabFormValues form);

// True when a lab started with `running` serves exactly what `wanted` asks for: the same adapter,
// host address and prefix, pool, lease time, DHCP switch and offered router and DNS addresses.
// Texts compare as addresses, so " 10.0.0.1" equals "10.0.0.1"; a form that does not validate
// never matches.
bool lab_serves_settings(const LabSettings& running, const LabSettings& wanted);

} // namespace korvane
