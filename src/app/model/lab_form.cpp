/*
 * Turns a stored lab profile into form values, and form values into a checked lab network. Reading
 * a profile is forgiving and falls back to the LabFormValues defaults, while validate_inputs stops
 * at the first broken rule and returns its message instead of throwing. The router and DNS options
 * share one path: dhcp_offer_text picks the text and check_offer parses it. A bad address then
 * comes back as a message from validate_inputs, or as a thrown Error from the two value functions.
 * No state is kept between calls.
 */
#include "model/lab_form.h"

#include "base/error.h"
#include "model/ipv4.h"

#include <algorithm>
#include <limits>

namespace korvane {

// Clamps while the value is still 64 bits wide, so the cast cannot wrap: 0 becomes 8 and 64
// becomes 30.
int clamp_lab_prefix(qint64 prefix) {
    return static_cast<int>(std::clamp<qint64>(prefix, LAB_PREFIX_MIN, LAB_PREFIX_MAX));
}

ProfileFormFill lab_form_from_profile(const Json& profile) {
    const LabFormValues defaults;
    const Json dhcp = json_object(profile, "dhcp");
    ProfileFormFill fill;
    LabFormValues& form = fill.form;
    form.host_ip = json_text(profile, "host_ipv4", defaults.host_ip);
    if (const std::optional<qint64> prefix = json_integer(profile, "prefix_length")) {
        form.prefix = clamp_lab_prefix(*prefix);
    }
    form.restore_on_stop =
        json_truthy(profile, "restore_adapter_on_stop", defaults.restore_on_stop);
    form.safety_guard = json_truthy(profile, "safety_guard_enabled", defaults.safety_guard);
    form.dhcp_enabled = json_truthy(dhcp, "enabled", defaults.dhcp_enabled);
    form.pool_start = json_text(dhcp, "start_ip", defaults.pool_start);
    form.pool_end = json_text(dhcp, "end_ip", defaults.pool_end);
    form.offer_router = json_truthy(dhcp, "offer_router", defaults.offer_router);
    form.offer_dns = json_truthy(dhcp, "offer_dns", defaults.offer_dns);
    // No default is passed for the two option addresses, because an empty text has a meaning:
    // dhcp_offer_text later replaces it with the host address.
    form.router_ip = json_text(dhcp, "router_ip").trimmed();
    form.dns_ip = json_text(dhcp, "dns_ip").trimmed();
    // A lease of zero or less would make every client lose its address at once.
    const std::optional<qint64> lease = json_integer(dhcp, "lease_time_seconds");
    // The upper bound keeps the cast to int from overflowing. A rejected lease leaves
    // DEFAULT_LEASE_SECONDS in place.
    if (lease && *lease > 0 && *lease <= std::numeric_limits<int>::max()) {
        fill.lease_seconds = static_cast<int>(*lease);
    }
    return fill;
}

OptionFieldState sync_option_field(bool checked, const QString& field, const QString& host_ip) {
    if (checked && field.trimmed().isEmpty()) {
        return {true, host_ip.trimmed()};
    }
    return {checked, field};
}

QString invalid_ipv4_message(const QString& text) {
    return QStringLiteral("Érvénytelen IPv4 cím: %1").arg(text);
}

QString dhcp_offer_text(const QString& field, const QString& host_ip) {
    const QString trimmed = field.trimmed();
    return trimmed.isEmpty() ? host_ip.trimmed() : trimmed;
}

namespace {

// The address in normal dotted form, or absent when the text is not a strict address.
std::optional<QString> normalised_ipv4(const QString& text) {
    const std::optional<quint32> address = parse_ipv4(text);
    return address ? std::optional(format_ipv4(*address)) : std::nullopt;
}

// One DHCP option as the form holds it: off, or the text it offers and that text normalised
// (absent when it does not parse).
struct OfferCheck {
    bool offered = false;
    QString text;
    std::optional<QString> address;

    // An option that is off also has no address, so `offered` is what tells it from a bad one.
    bool invalid() const { return offered && !address; }
};

OfferCheck check_offer(bool offered, const QString& field, const QString& host) {
    // Returns before the text is looked at, so a bad address left in the field of an unchecked
    // option blocks nothing.
    if (!offered) {
        return {};
    }
    const QString text = dhcp_offer_text(field, host);
    return {true, text, normalised_ipv4(text)};
}

std::optional<QString> offered_address(const OfferCheck& offer) {
    if (offer.invalid()) {
        throw Error(invalid_ipv4_message(offer.text));
    }
    return offer.address;
}

OfferCheck check_router_offer(const LabFormValues& form) {
    return check_offer(form.offer_router, form.router_ip, form.host_ip);
}

OfferCheck check_dns_offer(const LabFormValues& form) {
    return check_offer(form.offer_dns, form.dns_ip, form.host_ip);
}

} // namespace

std::optional<QString> dhcp_offer_router_value(const LabFormValues& form) {
    return offered_address(check_router_offer(form));
}

std::optional<QString> dhcp_offer_dns_value(const LabFormValues& form) {
    return offered_address(check_dns_offer(form));
}

LabValidation validate_inputs(const LabFormValues& form) {
    const QString texts[] = {form.host_ip.trimmed(), form.pool_start.trimmed(),
                             form.pool_end.trimmed()};
    quint32 addresses[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::optional<quint32> address = parse_ipv4(texts[i]);
        if (!address) {
            return {std::nullopt, invalid_ipv4_message(texts[i])};
        }
        addresses[i] = *address;
    }
    const auto [host, pool_start, pool_end] = addresses;
    const int prefix = clamp_lab_prefix(form.prefix);
    const Ipv4Network network{network_address(host, prefix), prefix};
    if (!network.contains(pool_start) || !network.contains(pool_end)) {
        return {std::nullopt,
                QStringLiteral("A DHCP pool legyen ugyanabban a hálózatban mint a host IP")};
    }
    // Equal ends pass, which makes a pool of one address valid.
    if (pool_start > pool_end) {
        return {std::nullopt, QStringLiteral("A DHCP pool start > end")};
    }
    const OfferCheck router = check_router_offer(form);
    const OfferCheck dns = check_dns_offer(form);
    // The router comes first, so its message wins when both are bad. An empty field cannot fail
    // here, since it takes the host text that parsed above.
    for (const OfferCheck& offer : {router, dns}) {
        if (offer.invalid()) {
            return {std::nullopt, invalid_ipv4_message(offer.text)};
        }
    }
    return {LabInputs{format_ipv4(host), prefix, format_ipv4(pool_start), format_ipv4(pool_end),
                      format_ipv4(netmask_from_prefix(prefix)), router.address, dns.address},
            {}};
}

} // namespace korvane
