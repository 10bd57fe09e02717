#include "model/lab_wizard.h"

#include "base/error.h"
#include "model/ipv4.h"
#include "model/lab_form.h"
#include "model/lab_sessions.h"
#include "model/presets.h"
#include "model/quick_actions.h"
#include "model/target_ip.h"

#include <QStringList>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

constexpr int PRESET_NOTE_LINES = 14;

QString or_text(const QString& text, const QString& fallback) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

QString first_non_empty(std::initializer_list<QString> texts) {
    for (const QString& text : texts) {
        if (!text.trimmed().isEmpty()) {
            return text.trimmed();
        }
    }
    return {};
}

QStringList recommended_steps(const LabWizardInput& input) {
    QStringList lines{u"Ajánlott lépéssor"_s};
    lines << (input.adapter_alias.trimmed().isEmpty()
                  ? u"1) Válassz lab adaptert (Lab konfiguráció)."_s
                  : u"1) Adapter OK – ha kell, frissítsd az adapterlistát."_s);
    if (!input.lab_running) {
        lines
            << u"2) Host IP beállítás vagy közvetlen Lab indítása."_s
            << (input.dhcp_enabled
                    ? u"3) Csatlakoztasd a teszt eszközt a lab portra (DHCP címet fog kapni)."_s
                    : u"3) DHCP KI – a teszt eszközön kézzel állíts IP-t ugyanebbe a tartományba."_s)
            << u"4) Kiosztások fül -> Frissítés, majd válassz ki egy sort."_s
            << u"5) Cél IP átvétele és PuTTY / WinSCP / Wireshark indítás."_s;
        return lines;
    }
    lines << u"• A lab jelenleg fut. Most csatlakoztasd a kliens eszközt."_s;
    if (input.lease_count <= 0 && input.dhcp_enabled) {
        lines << u"• Ha nincs kiosztás: ellenőrizd a kábelt/linket, majd Frissítés."_s;
    }
    if (input.lease_count > 0) {
        lines << u"• Válassz ki egy kiosztást és használd a gyorsindítókat."_s;
    }
    return lines;
}

} // namespace

QStringList preset_tip_lines(const QString& note) {
    if (note.trimmed().isEmpty()) {
        return {};
    }
    QStringList lines{u"Preset tipp"_s};
    for (const QString& line : note.split(u'\n').mid(0, PRESET_NOTE_LINES)) {
        const QString trimmed = line.trimmed();
        const bool plain = trimmed.isEmpty() || trimmed.startsWith(u"•") || trimmed.endsWith(u':');
        lines << (plain ? line : u"• "_s + line);
    }
    return lines;
}

namespace {

QStringList router_recovery_extra(const LabWizardInput& input, const QString& preset) {
    if (!preset.contains(u"Router recovery"_s) && !preset.contains(u"PXE / Netboot / TFTP"_s)) {
        return {};
    }
    const auto state = [](bool ok) {
        return ok ? u"OK"_s : u"nincs beállítva"_s;
    };
    return {QString(), u"Router recovery extra"_s, u"• Tftpd64: "_s + state(input.tftpd64_ok),
            u"• TCPView: "_s + state(input.tcpview_ok),
            u"• Tipp: indítsd a Tftpd64-et, állítsd a firmware mappát, majd Wireshark/TCPView "
            "segít a recovery forgalom figyelésében."_s};
}

// The session's address for SSH and SFTP, checked.
QString session_launch_ip(const Json& session) {
    const QString address = session_target_ip(session);
    if (address.isEmpty()) {
        throw Error(u"A sessionben nincs használható cél IP (pool_start/host_ip)."_s);
    }
    return checked_target_ip(address);
}

} // namespace

QString effective_target_ip_for_wizard(const TargetSources& sources) {
    return first_non_empty({sources.session_target, sources.preset_target, sources.selected_lease,
                            sources.pool_start});
}

QString session_target_ip(const Json& session) {
    return first_non_empty({session_text(session, "target_ip"), session_text(session, "pool_start"),
                            session_text(session, "host_ip")});
}

QString lab_wizard_help_text(const LabWizardInput& input) {
    const QString preset = or_text(input.preset, CUSTOM_PRESET_NAME);
    QStringList lines{
        u"Lab varázsló – gyors áttekintés"_s,
        QString(),
        u"Aktuális beállítás"_s,
        u"• Preset: "_s + preset,
        u"• Adapter: "_s + or_text(input.adapter_alias, u"(nincs kiválasztva)"_s),
        u"• Link: "_s + or_text(input.link_label, u"-"_s),
        u"• Host IP: %1/%2"_s.arg(or_text(input.host_ip, u"-"_s), QString::number(input.prefix)),
        u"• DHCP pool: %1 – %2"_s.arg(or_text(input.pool_start, u"-"_s),
                                      or_text(input.pool_end, u"-"_s)),
        u"• DHCP backend: "_s + (input.dhcp_enabled ? u"BE"_s : u"KI"_s),
        u"• Lab fut: "_s + (input.lab_running ? u"igen"_s : u"nem"_s),
        u"• Kiosztások: %1 db"_s.arg(input.lease_count),
        u"• Session cél IP: "_s + or_text(input.session_target, u"(nincs)"_s),
        u"• Varázsló cél IP (prioritás): "_s + or_text(input.effective_target, u"(nincs)"_s),
        QString(),
    };
    lines << recommended_steps(input) << QString() << preset_tip_lines(preset_note(preset))
          << router_recovery_extra(input, preset);
    return lines.join(u'\n');
}

LaunchStep wizard_quick_ssh_plan(const QString& effective_target) {
    if (effective_target.trimmed().isEmpty()) {
        return Information{
            u"Nincs cél IP. Adj meg Session cél IP-t vagy válassz ki egy kiosztást."_s};
    }
    const QString ip = checked_target_ip(effective_target);
    return putty_ssh_plan(ip, u"Varázsló PuTTY SSH: "_s + ip);
}

LaunchPlan session_quick_ssh_plan(const QString& name, const Json& session) {
    const QString ip = session_launch_ip(session);
    return putty_ssh_plan(ip, u"Session PuTTY SSH: %1 -> %2"_s.arg(name, ip));
}

LaunchPlan session_quick_sftp_plan(const QString& name, const Json& session) {
    const QString ip = session_launch_ip(session);
    return winscp_sftp_plan(ip, u"Session WinSCP: %1 -> %2"_s.arg(name, ip));
}

LaunchPlan session_quick_nmap_sweep_plan(const QString& name, const Json& session,
                                         const std::optional<QString>& nmap_path, bool windows) {
    const QString nmap = required_nmap(nmap_path);
    const QString host = session_text(session, "host_ip");
    if (host.isEmpty()) {
        throw Error(u"A sessionben nincs host IP mentve."_s);
    }
    checked_target_ip(host);
    const QString network = session_sweep_network(session);
    return nmap_sweep_plan(nmap, network, windows,
                           u"Session Nmap sweep: %1 -> %2"_s.arg(name, network));
}

QString session_sweep_network(const Json& session) {
    const std::optional<quint32> address = parse_ipv4(session_text(session, "host_ip"));
    if (!address) {
        return {};
    }
    // The stored prefix as it is: a /32 session sweeps its one address, not a /30.
    const qint64 stored = session_number(session, "prefix").value_or(0);
    const int prefix = stored >= 1 && stored <= 32 ? static_cast<int>(stored) : 24;
    return network_text(Ipv4Network{network_address(*address, prefix), prefix});
}

QString session_sweep_question(const QString& network) {
    return u"A(z) %1 hálózaton most nem fut lab: lehet, hogy a helyi (irodai) hálózat. "
           u"Biztosan végigpásztázod Nmap-pel?"_s.arg(network);
}

QString session_wireshark_log_line(const QString& name, const QString& alias) {
    QString line = u"Session Wireshark kérés: "_s + name;
    if (!alias.trimmed().isEmpty()) {
        line += u" (adapter: %1)"_s.arg(alias.trimmed());
    }
    return line;
}

} // namespace korvane
