// Validation of the lab form: five text fields separated by line feeds, the first byte of the
// input choosing the prefix and the option check boxes.
#include "base/error.h"
#include "fuzz_support.h"
#include "model/ipv4.h"
#include "model/lab_form.h"

#include <QStringList>

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t switches = data[0];
    QStringList fields = fuzzing::text_of(data + 1, size - 1).split(u'\n');
    fields.resize(5);
    LabFormValues form;
    form.prefix = switches & 0x3F;
    form.offer_router = switches & 0x40;
    form.offer_dns = switches & 0x80;
    form.host_ip = fields[0];
    form.pool_start = fields[1];
    form.pool_end = fields[2];
    form.router_ip = fields[3];
    form.dns_ip = fields[4];

    const LabValidation validation = validate_inputs(form);
    FUZZ_CHECK(validation.ok() == validation.error.isEmpty());
    if (validation.ok()) {
        const LabInputs& inputs = *validation.inputs;
        FUZZ_CHECK(inputs.prefix >= LAB_PREFIX_MIN && inputs.prefix <= LAB_PREFIX_MAX);
        for (const QString& address :
             {inputs.host, inputs.pool_start, inputs.pool_end, inputs.netmask}) {
            FUZZ_CHECK(is_valid_ipv4(address));
        }
        FUZZ_CHECK(*parse_ipv4(inputs.pool_start) <= *parse_ipv4(inputs.pool_end));
        // A valid form never fails when its offers are read.
        const std::optional<QString> router = dhcp_offer_router_value(form);
        const std::optional<QString> dns = dhcp_offer_dns_value(form);
        FUZZ_CHECK(router.has_value() == form.offer_router && dns.has_value() == form.offer_dns);
    } else {
        try {
            dhcp_offer_router_value(form);
            dhcp_offer_dns_value(form);
        } catch (const Error&) {
        }
    }
    return 0;
}
