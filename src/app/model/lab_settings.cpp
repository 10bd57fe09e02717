#include "model/lab_settings.h"

#include <optional>
#include <tuple>

namespace korvane {

namespace {

// Everything a running lab's server and adapter depend on, in normal form (the validated inputs
// carry the offered router and DNS addresses); absent when the form does not validate.
struct ServedLab {
    QString adapter;
    LabInputs inputs;
    qint64 lease_seconds = 0;
    bool dhcp = false;

    bool operator==(const ServedLab& other) const {
        return std::tie(adapter, inputs.host, inputs.prefix, inputs.pool_start, inputs.pool_end,
                        inputs.router, inputs.dns, lease_seconds, dhcp) ==
               std::tie(other.adapter, other.inputs.host, other.inputs.prefix,
                        other.inputs.pool_start, other.inputs.pool_end, other.inputs.router,
                        other.inputs.dns, other.lease_seconds, other.dhcp);
    }
};

std::optional<ServedLab> served_lab(const LabSettings& settings) {
    const LabValidation validation = validate_inputs(settings.form);
    if (!validation.ok()) {
        return std::nullopt;
    }
    return ServedLab{settings.adapter_alias, *validation.inputs, settings.lease_seconds,
                     settings.form.dhcp_enabled};
}

} // namespace

LabFormValues with_synced_option_fields(LabFormValues form) {
    const OptionFieldState router =
        sync_option_field(form.offer_router, form.router_ip, form.host_ip);
    const OptionFieldState dns = sync_option_field(form.offer_dns, form.dns_ip, form.host_ip);
    form.router_ip = router.text;
    form.dns_ip = dns.text;
    return form;
}

bool lab_serves_settings(const LabSettings& running, const LabSettings& wanted) {
    const std::optional<ServedLab> served = served_lab(running);
    const std::optional<ServedLab> asked = served_lab(wanted);
    return served && asked && *served == *asked;
}

} // namespace korvane
