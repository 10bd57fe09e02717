#pragma once

#include "base/json.h"

#include <QString>
#include <optional>

namespace korvane {

// The prefix spin box range of the lab form.
inline constexpr int LAB_PREFIX_MIN = 8;
inline constexpr int LAB_PREFIX_MAX = 30;
inline constexpr int DEFAULT_LEASE_SECONDS = 86400;

int clamp_lab_prefix(qint64 prefix);

// Every value of the lab form as read from its widgets: texts as typed, untrimmed.
struct LabFormValues {
    QString host_ip = QStringLiteral("10.66.66.1");
    int prefix = 24;
    QString pool_start = QStringLiteral("10.66.66.100");
    QString pool_end = QStringLiteral("10.66.66.150");
    bool offer_router = false;
    QString router_ip;
    bool offer_dns = false;
    QString dns_ip;
    bool dhcp_enabled = true;
    bool restore_on_stop = true;
    // The safety check box; false also when the box does not exist.
    bool safety_guard = true;
};

// The form filled from the default lab profile, plus the lease time it sets.
struct ProfileFormFill {
    LabFormValues form;
    int lease_seconds = DEFAULT_LEASE_SECONDS;
};

// Reads a default lab profile tolerantly: yes/no by truthiness, a wrong type gives the default.
ProfileFormFill lab_form_from_profile(const Json& profile);

// The state of one DHCP option field (router or DNS) after its check box or the host changed.
struct OptionFieldState {
    bool enabled = false;
    QString text;
};

// Enabled exactly when checked; an empty field of a checked option takes the host text trimmed.
// Text already in the field is kept as typed.
OptionFieldState sync_option_field(bool checked, const QString& field, const QString& host_ip);

// "Érvénytelen IPv4 cím: {text}".
QString invalid_ipv4_message(const QString& text);

// The address a checked DHCP option offers, before parsing: the field trimmed, or the host
// trimmed when the field is empty.
QString dhcp_offer_text(const QString& field, const QString& host_ip);

// The normalised address the router / DNS option offers; absent when the option is off.
// Throws Error with invalid_ipv4_message when the address does not parse.
std::optional<QString> dhcp_offer_router_value(const LabFormValues& form);
std::optional<QString> dhcp_offer_dns_value(const LabFormValues& form);

// The validated lab network and the DHCP options it offers; addresses in normal dotted form.
struct LabInputs {
    QString host;
    int prefix = 0;
    QString pool_start;
    QString pool_end;
    QString netmask;
    // What the router and DNS options offer (dhcp_offer_router_value, dhcp_offer_dns_value);
    // absent when the option is off.
    std::optional<QString> router = {};
    std::optional<QString> dns = {};
};

// Either the validated inputs or the message of the first broken rule.
struct LabValidation {
    std::optional<LabInputs> inputs;
    QString error;

    bool ok() const { return inputs.has_value(); }
};

LabValidation validate_inputs(const LabFormValues& form);

} // namespace korvane
