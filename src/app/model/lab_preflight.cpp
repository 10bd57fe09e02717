/*
 * Decides whether a lab may start and words the answer. build_lab_preflight stops early when no
 * adapter is chosen or the form does not validate; otherwise its checks append to shared error and
 * warning lists, so one run can report several problems. Errors alone make the report fail.
 * preflight_dialog then turns the report into a box and a proceed answer, where warnings may need
 * a confirmation. The safety guard switches the privacy, overlap and port checks, and the live
 * state, other networks and port findings arrive in the input.
 */
#include "model/lab_preflight.h"

#include "model/ipv4.h"
#include "model/mac_address.h"

#include <QSet>
#include <algorithm>

namespace korvane {

namespace {

// The two caps shorten only the displayed text; the report's own error and warning lists stay
// complete.
constexpr qsizetype REPORT_LIST_CAP = 12;
constexpr qsizetype DIALOG_LIST_CAP = 6;

const QString REPORT_TITLE = QStringLiteral("Lab előellenőrzés");

// A value that is not a string counts as empty, so callers need to test only for empty text.
QString trimmed_text(const Json& value) {
    return value.is_string() ? qs(value.get<std::string>()).trimmed() : QString();
}

QStringList first_items(const QStringList& items, qsizetype cap) {
    return items.mid(0, std::min(items.size(), cap));
}

// The report of a run that ended before the checks: the plain error goes in the error list, and
// `line` is the same finding as worded for display.
PreflightReport stopped_report(const QString& error, const QString& line) {
    return {false, {error}, {}, {REPORT_TITLE, line}};
}

// Address and network of a validated form; the texts are known to parse.
struct LabNetwork {
    quint32 host;
    quint32 pool_start;
    quint32 pool_end;
    Ipv4Network network;

    quint32 broadcast() const { return broadcast_address(network.address, network.prefix); }
};

// The fallbacks to 0 only unwrap the optionals: validate_inputs wrote these texts with
// format_ipv4.
LabNetwork lab_network_of(const LabInputs& inputs) {
    const quint32 host = parse_ipv4(inputs.host).value_or(0);
    return {host, parse_ipv4(inputs.pool_start).value_or(0),
            parse_ipv4(inputs.pool_end).value_or(0),
            Ipv4Network{network_address(host, inputs.prefix), inputs.prefix}};
}

// The host has an error of its own, while the two pool ends share one, so this adds two errors at
// the most.
void check_privacy(const LabInputs& inputs, const LabNetwork& lab, QStringList& errors) {
    if (!is_guard_private_ipv4(lab.host)) {
        errors.append(QStringLiteral("Host IP nem privát tartomány: %1").arg(inputs.host));
    }
    if (!is_guard_private_ipv4(lab.pool_start) || !is_guard_private_ipv4(lab.pool_end)) {
        errors.append(QStringLiteral(
            "A DHCP tartomány legyen privát tartományban (10.x / 172.16-31.x / 192.168.x)."));
    }
}

void check_addresses(const LabNetwork& lab, QStringList& errors) {
    // Both ends belong to the pool, so with a pool of .100 to .150 a host at .100 or at .150
    // clashes too.
    if (lab.pool_start <= lab.host && lab.host <= lab.pool_end) {
        errors.append(
            QStringLiteral("A Host IP beleesik a DHCP pool tartományba (ütközésveszély)."));
    }
    const quint32 network = lab.network.address;
    const quint32 broadcast = lab.broadcast();
    if (lab.pool_start == network || lab.pool_end == broadcast || lab.host == network ||
        lab.host == broadcast) {
        errors.append(
            QStringLiteral("A host/pool mezők hálózati vagy broadcast címet tartalmaznak."));
    }
}

// One error per adapter: an adapter with several addresses is named for its first clash only.
void check_overlaps(const LabNetwork& lab, const std::vector<OtherAdapterNetwork>& others,
                    QStringList& errors) {
    QSet<QString> reported;
    const QString lab_text = network_text(lab.network);
    for (const OtherAdapterNetwork& other : others) {
        const std::optional<Ipv4Network> network = parse_ipv4_network(other.network);
        if (!network || reported.contains(other.alias) ||
            !networks_overlap(lab.network, *network)) {
            continue;
        }
        // Recorded only on a real clash, so an adapter's earlier row that is unreadable or does
        // not overlap cannot hide a later one that does.
        reported.insert(other.alias);
        errors.append(QStringLiteral("Tartomány ütközés: %1 átfed a(z) %2 adapterrel (%3).")
                          .arg(lab_text, other.alias, other.network));
    }
}

void check_live_state(const LiveAdapterState& state, QStringList& warnings) {
    if (!state.gateway.isEmpty()) {
        warnings.append(QStringLiteral("A kiválasztott adapteren jelenleg átjáró van beállítva "
                                       "(%1) – lehet, hogy nem izolált lab port.")
                            .arg(state.gateway));
    }
    if (!state.dns.isEmpty()) {
        warnings.append(QStringLiteral("A kiválasztott adapteren DNS cím látszik (%1) – "
                                       "ellenőrizd, hogy biztosan a lab portot választottad.")
                            .arg(state.dns.first()));
    }
}

// The findings become errors and warnings; what was not checked, and why, is the bullet line's
// text (empty when everything ran).
QString check_port(const LabInputs& inputs, const LabFormValues& form, const PortGuardInput& port,
                   bool guard, QStringList& errors, QStringList& warnings) {
    if (!guard) {
        return QStringLiteral("kihagyva – a biztonsági őr ki van kapcsolva");
    }
    if (!port.skipped_reason.isEmpty()) {
        return QStringLiteral("kihagyva – ") + port.skipped_reason;
    }
    // Tested before the DHCP conditions, so a taken host address is an error even when DHCP is off
    // or out of scope.
    if (port.findings.host_user) {
        errors.append(host_in_use_error(inputs.host, *port.findings.host_user));
    }
    if (!form.dhcp_enabled) {
        return QStringLiteral(
            "DHCP szerver keresés kihagyva – a DHCP kiszolgálás ki van kapcsolva");
    }
    // An empty server list means something only after a DISCOVER was sent, so a search that did
    // not run is reported as skipped.
    if (!port.dhcp_in_scope || !port.findings.dhcp_checked) {
        return QStringLiteral("DHCP szerver keresés kihagyva – ez a művelet nem indít DHCP "
                              "szervert");
    }
    // A server without a MAC leaves nothing to look up, so it gets VENDOR_UNKNOWN and is still
    // reported.
    for (const OtherDhcpServer& server : port.findings.servers) {
        warnings.append(other_server_warning(
            server, server.mac ? mac_vendor_name(mac_text(*server.mac)) : VENDOR_UNKNOWN));
    }
    return {};
}

void append_section(QStringList& lines, const QString& title, const QString& marker,
                    const QStringList& items) {
    if (items.isEmpty()) {
        return;
    }
    // The empty string becomes the blank line before the heading. It is added after the empty
    // test, so a section without items leaves no trace.
    lines << QString() << title;
    for (const QString& item : first_items(items, REPORT_LIST_CAP)) {
        lines.append(marker + item);
    }
}

QStringList report_lines(const QString& alias, const LabInputs& inputs, const LabNetwork& lab,
                         bool guard, const QString& port_line, const QStringList& errors,
                         const QStringList& warnings) {
    QStringList lines = {
        REPORT_TITLE,
        QStringLiteral("• Adapter: %1").arg(alias),
        QStringLiteral("• Lab hálózat: %1 (host: %2, mask: %3)")
            .arg(network_text(lab.network), inputs.host, inputs.netmask),
        QStringLiteral("• DHCP tartomány: %1 – %2").arg(inputs.pool_start, inputs.pool_end),
        QStringLiteral("• Biztonsági őr: %1")
            .arg(guard ? QStringLiteral("BE") : QStringLiteral("KI")),
    };
    // The text is empty both when the caller gave no port guard and when the port check ran in
    // full, so the bullet appears only when something was left out.
    if (!port_line.isEmpty()) {
        lines.append(QStringLiteral("• Port-ellenőrzés: ") + port_line);
    }
    append_section(lines, QStringLiteral("Hibák"), QStringLiteral("✗ "), errors);
    append_section(lines, QStringLiteral("Figyelmeztetések"), QStringLiteral("• "), warnings);
    // A skipped port check is neither an error nor a warning, so this closing line can follow its
    // bullet.
    if (errors.isEmpty() && warnings.isEmpty()) {
        lines << QString()
              << QStringLiteral("✓ Az alap ellenőrzések rendben vannak. Indítható a lab.");
    }
    return lines;
}

QString with_list(const QString& heading, const QStringList& items) {
    return heading + QStringLiteral("\n\n") +
           first_items(items, DIALOG_LIST_CAP).join(QLatin1Char('\n'));
}

constexpr quint32 ip(quint32 a, quint32 b, quint32 c, quint32 d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

bool in_any(quint32 address, std::initializer_list<Ipv4Network> blocks) {
    return std::any_of(blocks.begin(), blocks.end(),
                       [address](const Ipv4Network& block) { return block.contains(address); });
}

bool is_rfc1918(quint32 address) {
    return in_any(address,
                  {{ip(10, 0, 0, 0), 8}, {ip(172, 16, 0, 0), 12}, {ip(192, 168, 0, 0), 16}});
}

// Used both by the guard's address test and by the list of other adapters, so the two agree on the
// range.
constexpr Ipv4Network LINK_LOCAL{ip(169, 254, 0, 0), 16};

} // namespace

LiveAdapterState live_state_from_json(const Json& state) {
    LiveAdapterState live;
    if (const Json* gateway = json_member(state, "gateway")) {
        live.gateway = trimmed_text(*gateway);
    }
    const Json* dns = json_member(state, "dns");
    // The servers may come as one string or as a list. A lone string is wrapped in an array so
    // that the loop handles both forms.
    const Json servers = dns && dns->is_string() ? Json::array({*dns}) : json_array(state, "dns");
    for (const Json& server : servers) {
        // Blank entries are dropped because check_live_state takes any entry as a configured
        // server and would warn with an empty address.
        if (const QString text = trimmed_text(server); !text.isEmpty()) {
            live.dns.append(text);
        }
    }
    return live;
}

PreflightReport build_lab_preflight(const PreflightInput& input) {
    const QString alias = input.alias.trimmed();
    if (alias.isEmpty()) {
        const QString error = QStringLiteral("Nincs kiválasztva lab adapter.");
        return stopped_report(error, QStringLiteral("✗ ") + error);
    }
    const LabValidation validation = validate_inputs(input.form);
    if (!validation.ok()) {
        return stopped_report(validation.error,
                              QStringLiteral("✗ Konfiguráció hiba: %1").arg(validation.error));
    }
    // Needs the return above: `inputs` holds a value only when ok() is true.
    const LabInputs& inputs = *validation.inputs;
    const LabNetwork lab = lab_network_of(inputs);
    const bool guard = input.form.safety_guard;

    QStringList errors;
    QStringList warnings;
    if (guard) {
        check_privacy(inputs, lab, errors);
    }
    // Not tied to the guard: these clashes are errors even when it is off.
    check_addresses(lab, errors);
    if (guard) {
        check_overlaps(lab, input.other_networks, errors);
    }
    check_live_state(input.live_state, warnings);
    // A missing link is only a warning, so it does not make the report fail.
    if (input.link.is_up == false) {
        warnings.append(QStringLiteral("Nincs link a lab adapteren (%1). Kábel / eszköz "
                                       "ellenőrzés javasolt.")
                            .arg(input.link.summary));
    }
    if (input.form.dhcp_enabled && !input.dhcp_executable_exists) {
        errors.append(input.dhcp_from_tool_library
                          ? QStringLiteral("DHCP backend be van kapcsolva, de az Open DHCP Server "
                                           "nincs beállítva az Eszközkönyvtárban.")
                          : QStringLiteral("DHCP backend be van kapcsolva, de a dnsmasq nincs "
                                           "telepítve (dnsmasq-base csomag)."));
    }
    // The lists only grow, so this count marks where the port check's warnings begin. With two
    // warnings so far and one from the port check, mid(2) below yields just the third. A check
    // that adds warnings must therefore run before this line, or they would pass for port
    // warnings.
    const qsizetype before_port = warnings.size();
    const QString port_line = input.port_guard ? check_port(inputs, input.form, *input.port_guard,
                                                            guard, errors, warnings)
                                               : QString();
    return {errors.isEmpty(), errors, warnings,
            report_lines(alias, inputs, lab, guard, port_line, errors, warnings),
            warnings.mid(before_port)};
}

PreflightDialog preflight_dialog(const PreflightReport& report, bool show_dialog,
                                 bool confirm_warnings, const QString& action_label) {
    using Kind = PreflightDialog::Kind;
    // Errors are settled first, so no later branch can let a failed report proceed.
    if (!report.ok) {
        // Stays silent only when both flags are off; confirm_warnings alone still brings up the
        // error box.
        if (!show_dialog && !confirm_warnings) {
            return {Kind::None, {}, false};
        }
        return {Kind::Warning,
                with_list(QStringLiteral("Az előellenőrzés hibát talált."), report.errors), false};
    }
    // Comes before the show_dialog test, so warnings are asked about even when that flag is false.
    // `proceed` stays false because the go-ahead has to come from the user's Yes.
    if (!report.warnings.isEmpty() && confirm_warnings) {
        return {Kind::Question,
                with_list(QStringLiteral("Az előellenőrzés figyelmeztetéseket talált:"),
                          report.warnings) +
                    QStringLiteral("\n\nFolytatod a műveletet? (%1)").arg(action_label),
                false};
    }
    // Warnings that reach this point need no confirmation, so they pass without a box and remain
    // only in the report.
    if (!show_dialog) {
        return {Kind::None, {}, true};
    }
    if (!report.warnings.isEmpty()) {
        return {Kind::Information,
                with_list(
                    QStringLiteral("Előellenőrzés kész. Figyelmeztetések vannak, de folytatható."),
                    report.warnings),
                true};
    }
    return {Kind::Information, QStringLiteral("Előellenőrzés rendben – a lab indítható."), true};
}

bool is_private_ipv4(const QString& text) {
    const std::optional<quint32> address = parse_ipv4_allowing_leading_zeros(text.trimmed());
    return address && is_rfc1918(*address);
}

bool is_guard_private_ipv4(quint32 address) {
    // 192.0.0.9 and 192.0.0.10 are the globally reachable assignments of the IETF block.
    if (address == ip(192, 0, 0, 9) || address == ip(192, 0, 0, 10)) {
        return false;
    }
    return is_rfc1918(address) || in_any(address, {{ip(0, 0, 0, 0), 8},
                                                   {ip(127, 0, 0, 0), 8},
                                                   LINK_LOCAL,
                                                   {ip(192, 0, 0, 0), 24},
                                                   {ip(192, 0, 2, 0), 24},
                                                   {ip(198, 51, 100, 0), 24},
                                                   {ip(203, 0, 113, 0), 24},
                                                   {ip(198, 18, 0, 0), 15},
                                                   {ip(240, 0, 0, 0), 4},
                                                   {ip(255, 255, 255, 255), 32}});
}

// Text that does not parse needs the question too, since is_private_ipv4 returns false for it.
bool safe_lab_needs_question(const QString& address, bool safe_lab_mode) {
    const QString trimmed = address.trimmed();
    return safe_lab_mode && !trimmed.isEmpty() && !is_private_ipv4(trimmed);
}

QString safe_lab_question(const QString& address) {
    return QStringLiteral("Safe Lab mód aktív. A megadott IP nem privát tartomány: %1\n\n"
                          "Biztosan ezt szeretnéd?")
        .arg(address.trimmed());
}

// Joins the adapters to the address rows by alias. The adapter list is the outer loop, which sets
// the order of the result: an adapter with two usable rows gives two entries in a row, and one
// without any gives none.
std::vector<OtherAdapterNetwork>
collect_other_adapter_networks(const std::vector<AdapterListEntry>& adapters,
                               const std::vector<InterfaceAddressRow>& rows,
                               const QString& selected_alias) {
    std::vector<OtherAdapterNetwork> networks;
    for (const AdapterListEntry& adapter : adapters) {
        const QString& alias = adapter.name;
        // The comparison is exact, so `selected_alias` must be spelled as in the adapter list.
        // Otherwise the lab adapter would count as another one, and its own network could be
        // reported as an overlap.
        if (alias.trimmed().isEmpty() || alias == selected_alias) {
            continue;
        }
        for (const InterfaceAddressRow& row : rows) {
            const std::optional<quint32> address = parse_ipv4(row.ip.trimmed());
            // The test for an absent address must stand before the link-local one, which
            // dereferences it.
            if (row.alias != alias || !address || LINK_LOCAL.contains(*address)) {
                continue;
            }
            if (const std::optional<Ipv4Network> network = ipv4_network(*address, row.prefix)) {
                networks.push_back({alias, format_ipv4(*address), QString::number(row.prefix),
                                    network_text(*network), adapter.status, row.gateway.trimmed()});
            }
        }
    }
    return networks;
}

} // namespace korvane
