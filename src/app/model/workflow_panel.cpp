#include "model/workflow_panel.h"

#include <utility>

namespace korvane {

using namespace Qt::StringLiterals;

const QStringList REPORT_TEMPLATE_TEXTS = {
    u"Általános lab riport"_s,
    u"Router recovery riport"_s,
    u"ESP32 hálózati teszt riport"_s,
};

QString template_id_from_text(const QString& text) {
    const QString lower = text.toLower();
    if (lower.contains(u"router"_s) && lower.contains(u"recovery"_s)) {
        return u"router_recovery"_s;
    }
    if (lower.contains(u"esp32"_s)) {
        return u"esp32_net_test"_s;
    }
    return u"general"_s;
}

const QList<MiniWorkflowTab>& mini_workflow_tabs() {
    static const QList<MiniWorkflowTab> tabs = {
        {u"ESP32"_s, ESP32_PRESET, REPORT_TEMPLATE_TEXTS.at(2), u"esp32"_s},
        {u"Proxmox"_s, u"Proxmox host (SSH/Web)"_s, REPORT_TEMPLATE_TEXTS.at(0), u"proxmox"_s},
        {u"Kamera"_s, u"IP kamera / ONVIF / RTSP"_s, REPORT_TEMPLATE_TEXTS.at(0), u"camera"_s},
        {u"OpenVPN"_s, u"OpenVPN kliens teszt"_s, REPORT_TEMPLATE_TEXTS.at(0), u"openvpn"_s},
    };
    return tabs;
}

namespace {

QString action_label_or(const std::optional<WorkflowAction>& action, const QString& fallback) {
    return action && !action->label.isEmpty() ? action->label : fallback;
}

QString or_none(const QString& text) {
    return text.isEmpty() ? u"(nincs)"_s : text;
}

QString preset_target_text(const PresetTarget& target) {
    QString text = or_none(target.ip);
    if (target.port != 0) {
        text += u'/' + QString::number(target.port);
    }
    return text;
}

QString ports_text(const QList<int>& ports) {
    QStringList parts;
    for (const int port : ports) {
        parts << QString::number(port);
    }
    return parts.isEmpty() ? u"-"_s : parts.join(u", "_s);
}

QStringList recommendation_lines(const WorkflowPanelInput& input) {
    QStringList lines{QString(), u"Workflow javaslat"_s};
    if (input.lab_running) {
        lines << u"1) Lab fut – csatlakoztasd / indítsd újra a kliens eszközt."_s;
    } else {
        lines << u"1) Profil indítása (Host IP + DHCP backend, ha be van kapcsolva)."_s
              << u"2) Csatlakoztasd az eszközt a lab portra."_s;
    }
    lines << (input.lease_count == 0
                  ? u"3) Kiosztások frissítése; ha nincs DHCP cím, használd a Felderítés "
                    u"(Ping+ARP) gombot."_s
                  : u"3) Válassz kiosztást és vedd át cél IP-nek (vagy használd a Session cél "
                    u"IP-t)."_s);
    lines << u"4) Indíts preset fő/extra műveletet, majd Wireshark/Nmap ellenőrzést a workflow "
             u"gombokkal."_s;
    if (const std::optional<QString> step5 = workflow_step5_line(input.preset)) {
        lines << *step5;
    }
    return lines;
}

} // namespace

QString mini_main_action_text(const WorkflowProfile& profile) {
    return action_label_or(profile.main_action, u"Fő művelet"_s);
}

QString mini_aux_action_text(const WorkflowProfile& profile) {
    return action_label_or(profile.aux_action, u"Extra művelet"_s);
}

std::optional<QString> workflow_step5_line(const QString& preset) {
    // Tested in this order, case-sensitive; the first part found in the name wins.
    static const std::pair<QStringList, QString> steps[] = {
        {{u"Router recovery"_s},
         u"5) Router recovery módban indítsd a Tftpd64 + TCPView eszközöket is."_s},
        {{u"PXE / Netboot / TFTP"_s},
         u"5) PXE/TFTP módban Tftpd64 + Wireshark (BOOTP/TFTP) a fő diagnosztika."_s},
        {{u"ESP32"_s},
         u"5) ESP32-nál Wireshark + Nmap jó gyors diagnosztika (DHCP/mDNS/HTTP/MQTT)."_s},
        {{u"IoT / MQTT"_s},
         u"5) MQTT eszközöknél Wireshark + Nmap + cél IP monitor a leghasznosabb."_s},
        {{u"Raspberry"_s, u"Headless Linux / NAS"_s},
         u"5) Linux/NAS esetén PuTTY/WinSCP cél IP-re jellemzően az első lépés."_s},
        {{u"Windows mini gép"_s},
         u"5) Windows gépnél használd a preset RDP gombot, majd ellenőrizd SMB/WinRM portokat "
         u"Nmap-pel."_s},
        {{u"VNC eszköz"_s},
         u"5) VNC eszköznél Nmap-pel nézd a 5900/5800 portot, majd indíts VNC viewert."_s},
        {{u"IP kamera / ONVIF / RTSP"_s},
         u"5) Kameránál Nmap + böngésző + RTSP kliens a tipikus első lépés."_s},
        {{u"Proxmox host"_s},
         u"5) Proxmoxnál böngészőben a https://<IP>:8006 és PuTTY SSH a tipikus belépés."_s},
        {{u"OpenVPN kliens teszt"_s},
         u"5) OpenVPN kliensnél Wireshark (1194) + logok + Nmap tunnel utáni ellenőrzés."_s},
        {{u"OpenVPN szerver / kulcskezelés"_s},
         u"5) Ez jelenleg workflow/preset segéd; a PKI kulcskezelő külön modul lehet a "
         u"következő körben."_s},
        {{u"Soros + hálózat"_s},
         u"5) Kombinált módban indíts serial PuTTY-t (COM port) és figyeld közben a DHCP/Nmap "
         u"forgalmat."_s},
        {{u"Router menedzsment"_s},
         u"5) Router menedzsmentnél LAN portra csatlakozz, majd SSH/Web admin elérést "
         u"tesztelj."_s},
    };
    for (const auto& [parts, line] : steps) {
        for (const QString& part : parts) {
            if (preset.contains(part)) {
                return line;
            }
        }
    }
    return std::nullopt;
}

QString workflow_panel_text(const WorkflowPanelInput& input) {
    const WorkflowProfile& profile = input.profile;
    const WorkflowActionButtons actions = workflow_action_buttons(profile);
    QStringList lines{
        u"Lab workflow – állapot"_s,
        QString(),
        u"• Preset: "_s + input.preset,
        u"• Adapter: "_s + or_none(input.adapter_alias),
        u"• Link: "_s + (input.link_label.isEmpty() ? u"-"_s : input.link_label),
        u"• Host hálózat: %1/%2"_s.arg(input.host_ip.isEmpty() ? u"-"_s : input.host_ip,
                                       QString::number(input.prefix)),
        u"• Lab fut: "_s + (input.lab_running ? u"igen"_s : u"nem"_s),
        u"• Kiosztások: %1 db"_s.arg(input.lease_count),
        u"• Felderítés (ARP): %1 db"_s.arg(input.discovery_count),
        u"• Session cél IP: "_s + or_none(input.session_target),
        u"• Preset cél IP/port: "_s + preset_target_text(input.preset_target),
        u"• Effektív cél IP: "_s + or_none(input.effective_target),
    };
    if (input.preset_hint) {
        lines << preset_hint_line(*input.preset_hint);
    }
    lines << QStringList{
        QString(),
        u"Preset workflow profil"_s,
        u"• Célzott Nmap portok: "_s + profile.scan_ports,
        u"• Wireshark extra port szűrő: "_s + ports_text(profile.capture_ports),
        u"• Fő preset művelet: "_s + actions.main.text,
        u"• Extra preset művelet: "_s + actions.aux.text,
    };
    for (const QString& note : profile.notes) {
        lines << u"• "_s + note;
    }
    lines << recommendation_lines(input);
    lines << QString() << u"Tipp"_s
          << u"• A Lab pillanatkép export JSON a nyers állapot mentéséhez jó."_s
          << u"• A Lab diagnosztikai riport (TXT/HTML) emberi olvasásra és hibajegyhez "
             u"csatolásra ideális."_s;
    return lines.join(u'\n');
}

QString next_step_message(const NextStepInput& input) {
    for (const QString& id : input.required_tools) {
        if (!input.resolve(id)) {
            const std::optional<ToolDef> entry = find_tool(input.catalog_tools, id);
            const QString name = entry ? tool_display_name(*entry) : id;
            return u"Hiányzó tool: %1  → állítsd be az Eszközkönyvtárban (Tool ellenőrzés / EXE "
                   u"útvonal)."_s.arg(name);
        }
    }
    if (!input.lab_running) {
        return u"Következő lépés: Profil indítása (Host IP + DHCP, ha be van kapcsolva)."_s;
    }
    QString target;
    for (const QString& source :
         {input.session_target, input.preset_target, input.selected_lease}) {
        if (!source.trimmed().isEmpty()) {
            target = source.trimmed();
            break;
        }
    }
    if (target.isEmpty()) {
        return u"Következő lépés: válassz/készíts cél IP-t (Kiosztások vagy Felderítés), majd "
               u"mentsd el presethez."_s;
    }
    const QString label =
        input.main_action_label.isEmpty() ? u"Preset fő művelet"_s : input.main_action_label;
    return u"Következő lépés: indítsd: %1  (cél: %2)"_s.arg(label, target);
}

QString next_step_box_text(const QString& message) {
    return message + u"\n\n(A szöveg vágólapra másolva)"_s;
}

QString one_click_outcome_line(bool lab_running) {
    return lab_running ? u"✓ Lab indítás kérése elküldve."_s
                       : u"✗ Lab indítás megszakítva / sikertelen."_s;
}

} // namespace korvane
