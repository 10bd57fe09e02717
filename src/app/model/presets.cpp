#include "model/presets.h"

#include <QStringList>
#include <utility>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

QString notes(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}

// Selector order is the order of this table.
const std::pair<QString, PresetDefinition> PRESET_TABLE[] = {
    {u"Egyéni"_s,
     {.note = notes({
          u"Egyéni profil"_s,
          u""_s,
          u"Mire jó: teljesen szabad mini-lab hálózat (izolált teszt adapterhez)."_s,
          u"Ajánlott bekötés: PC lab port -> teszt eszköz vagy kis switch."_s,
          u"Gyorsműveletek: Ping / Wireshark / Nmap az aktuális célra."_s,
          u"Javaslat: külön tartomány (pl. 10.66.66.0/24), host IP .1, DHCP pool .100-.150."_s,
          u"Figyelem: ne ugyanazt a tartományt használd, mint a fő LAN hálózatod."_s,
      })}},
    {u"Headless Linux / NAS (SSH/SFTP)"_s,
     {.host_ip = u"10.67.10.1"_s,
      .prefix = 24,
      .pool_start = u"10.67.10.100"_s,
      .pool_end = u"10.67.10.150"_s,
      .lease = 86400,
      .note = notes({
          u"Headless Linux / NAS profil (SSH/SFTP)"_s,
          u""_s,
          u"Mire jó: Debian/Ubuntu szerver, NAS, mini Linux box első elérés."_s,
          u"Ajánlott bekötés: direkt kábel vagy kis switch a lab portra."_s,
          u"Gyorsműveletek: PuTTY SSH, WinSCP, Wireshark, Nmap."_s,
          u"Portok: 22 (SSH/SFTP), opcionálisan 80/443 (web admin)."_s,
          u"Wireshark szűrő tipp: arp or dhcp or icmp or tcp.port==22."_s,
      })}},
    {u"Raspberry (SSH/SFTP)"_s,
     {.host_ip = u"10.66.66.1"_s,
      .prefix = 24,
      .pool_start = u"10.66.66.100"_s,
      .pool_end = u"10.66.66.150"_s,
      .lease = 86400,
      .note = notes({
          u"Raspberry profil (SSH/SFTP)"_s,
          u""_s,
          u"Mire jó: Raspberry Pi izolált szervizport, DHCP-s első elérés."_s,
          u"Ajánlott bekötés: PC lab port -> Raspberry Ethernet."_s,
          u"Gyorsműveletek: PuTTY SSH, WinSCP, Wireshark, Nmap."_s,
          u"Portok: 22 (SSH), gyakran 80/443 (web UI) is lehet."_s,
          u"Wireshark szűrő tipp: arp or dhcp or icmp or tcp.port==22."_s,
      })}},
    {u"Windows mini gép (RDP/SMB)"_s,
     {.host_ip = u"10.67.20.1"_s,
      .prefix = 24,
      .pool_start = u"10.67.20.100"_s,
      .pool_end = u"10.67.20.170"_s,
      .lease = 86400,
      .note = notes({
          u"Windows mini gép profil (RDP/SMB)"_s,
          u""_s,
          u"Mire jó: NUC / mini PC / ipari PC szervizelése izolált porton."_s,
          u"Ajánlott bekötés: lab port -> gép LAN port, DHCP vagy fix IP."_s,
          u"Gyorsműveletek: Ping, Nmap, Wireshark; RDP a Kiosztások gyorsgombból."_s,
          u"Portok: 3389 (RDP), 445 (SMB), 135 (RPC)."_s,
          u"Wireshark szűrő tipp: arp or dhcp or icmp or tcp.port==3389 or tcp.port==445."_s,
      })}},
    {u"VNC eszköz / Appliance"_s,
     {.host_ip = u"10.67.30.1"_s,
      .prefix = 24,
      .pool_start = u"10.67.30.100"_s,
      .pool_end = u"10.67.30.150"_s,
      .lease = 86400,
      .note = notes({
          u"VNC eszköz / Appliance profil"_s,
          u""_s,
          u"Mire jó: VNC-s Linux appliance, HMI panel, régebbi embedded eszköz."_s,
          u"Ajánlott bekötés: izolált lab port, DHCP vagy gyári fix IP."_s,
          u"Gyorsműveletek: Nmap, Wireshark, (később/ha be van állítva) VNC viewer."_s,
          u"Portok: 5900 (VNC), 5800 (web-VNC néha)."_s,
          u"Wireshark szűrő tipp: arp or dhcp or icmp or tcp.port==5900 or tcp.port==5800."_s,
      })}},
    {u"Router menedzsment (SSH/Web)"_s,
     {.host_ip = u"10.67.40.1"_s,
      .prefix = 24,
      .pool_start = u"10.67.40.100"_s,
      .pool_end = u"10.67.40.150"_s,
      .lease = 3600,
      .note = notes({
          u"Router / Switch menedzsment profil (SSH/Web)"_s,
          u""_s,
          u"Mire jó: normál admin elérés (nem recovery), állapotfelmérés, web UI."_s,
          u"Ajánlott bekötés: LAN portra csatlakozz; WAN portot csak tudatosan használd."_s,
          u"Gyorsműveletek: PuTTY (SSH/Telnet), Wireshark, Nmap, böngésző."_s,
          u"Portok: 22 (SSH), 23 (Telnet), 80/443 (web admin)."_s,
          u"Wireshark szűrő tipp: arp or dhcp or dns or tcp.port==22 or tcp.port==80 or tcp.port==443."_s,
      })}},
    {u"Router recovery (DHCP/TFTP)"_s,
     {.host_ip = u"10.88.88.1"_s,
      .prefix = 24,
      .pool_start = u"10.88.88.100"_s,
      .pool_end = u"10.88.88.150"_s,
      .lease = 3600,
      .note = notes({
          u"Router recovery profil (DHCP/TFTP)"_s,
          u""_s,
          u"Mire jó: firmware recovery / bootloader TFTP helyreállítás."_s,
          u"Ajánlott bekötés: közvetlen kábel a recovery portra; gyártói recovery IP-t ellenőrizd."_s,
          u"Gyorsműveletek: Tftpd64, TCPView, Wireshark, Nmap."_s,
          u"Portok: 69 (TFTP/UDP), 67/68 (DHCP/BOOTP), plusz gyártófüggő."_s,
          u"Wireshark szűrő tipp: bootp or tftp or arp."_s,
      })}},
    {u"ESP32 (Serial/Net)"_s,
     {.host_ip = u"10.77.77.1"_s,
      .prefix = 24,
      .pool_start = u"10.77.77.100"_s,
      .pool_end = u"10.77.77.150"_s,
      .lease = 86400,
      .note = notes({
          u"ESP32 profil (Serial/Net)"_s,
          u""_s,
          u"Mire jó: ESP32 debug, DHCP/mDNS/HTTP/MQTT hálózati teszt izoláltan."_s,
          u"Ajánlott bekötés: USB (serial) + külön Ethernet/Wi-Fi bridge eszköz vagy gateway modul."_s,
          u"Gyorsműveletek: PuTTY (Serial/SSH), Wireshark, Nmap, esptool."_s,
          u"Portok: 80/443, 1883 (MQTT), 8080; mDNS UDP 5353."_s,
          u"Wireshark szűrő tipp: arp or dhcp or udp.port==5353 or dns or tcp.port==80."_s,
      })}},
    {u"Soros + hálózat (kombinált)"_s,
     {.host_ip = u"10.67.50.1"_s,
      .prefix = 24,
      .pool_start = u"10.67.50.100"_s,
      .pool_end = u"10.67.50.150"_s,
      .lease = 86400,
      .note = notes({
          u"Soros + hálózat (kombinált) profil"_s,
          u""_s,
          u"Mire jó: router/switch/embedded első boot közben serial + DHCP + hálózati figyelés."_s,
          u"Ajánlott bekötés: USB-Serial + lab port Ethernet egyszerre."_s,
          u"Gyorsműveletek: PuTTY Serial (kézzel COM porttal), Wireshark, DHCP, Nmap."_s,
          u"Portok: eszközfüggő; a serial log sokszor gyorsabban ad hibát."_s,
          u"Tipp: session cél IP mellé mentsd a COM portot a session névben (pl. COM5)."_s,
      })}},
    {u"IoT / MQTT eszköz"_s,
     {.host_ip = u"10.67.60.1"_s,
      .prefix = 24,
      .pool_start = u"10.67.60.100"_s,
      .pool_end = u"10.67.60.180"_s,
      .lease = 86400,
      .note = notes({
          u"IoT / MQTT profil"_s,
          u""_s,
          u"Mire jó: szenzorok, MQTT kliens/broker teszt, lokális IoT forgalom megfigyelés."_s,
          u"Ajánlott bekötés: izolált switch + több kliens is mehet a lab portra."_s,
          u"Gyorsműveletek: Wireshark, Nmap, Ping; MQTT kliens külön tools mappából indítható."_s,
          u"Portok: 1883 (MQTT), 8883 (MQTTS), 80/443, 5353 (mDNS)."_s,
          u"Wireshark szűrő tipp: mqtt or tcp.port==1883 or tcp.port==8883 or udp.port==5353."_s,
      })}},
    {u"IP kamera / ONVIF / RTSP"_s,
     {.host_ip = u"10.67.70.1"_s,
      .prefix = 24,
      .pool_start = u"10.67.70.100"_s,
      .pool_end = u"10.67.70.160"_s,
      .lease = 86400,
      .note = notes({
          u"IP kamera / ONVIF / RTSP profil"_s,
          u""_s,
          u"Mire jó: kamera első beállítás, web admin és stream teszt izoláltan."_s,
          u"Ajánlott bekötés: lab port -> kamera vagy PoE switch uplink (ha külön táp/PoE van)."_s,
          u"Gyorsműveletek: Nmap, Wireshark, böngésző (HTTP/HTTPS), RTSP teszt külön klienssel."_s,
          u"Portok: 80/443 (web), 554 (RTSP), 8000/8080 gyártófüggő."_s,
          u"Wireshark szűrő tipp: arp or dhcp or tcp.port==554 or tcp.port==80 or tcp.port==443."_s,
      })}},
    {u"PXE / Netboot / TFTP"_s,
     {.host_ip = u"10.67.80.1"_s,
      .prefix = 24,
      .pool_start = u"10.67.80.100"_s,
      .pool_end = u"10.67.80.150"_s,
      .lease = 3600,
      .note = notes({
          u"PXE / Netboot / TFTP profil"_s,
          u""_s,
          u"Mire jó: PXE boot, netboot, firmware recovery DHCP+TFTP diagnosztika."_s,
          u"Ajánlott bekötés: lab port -> switch -> teszt gép(ek); PXE kliens újraindítása."_s,
          u"Gyorsműveletek: Tftpd64, Wireshark, TCPView, Nmap."_s,
          u"Portok: 67/68 (DHCP), 69 (TFTP), PXE boot opciók gyártófüggők."_s,
          u"Wireshark szűrő tipp: bootp or tftp or arp."_s,
      })}},
    {u"Proxmox host (SSH/Web)"_s,
     {.host_ip = u"10.67.90.1"_s,
      .prefix = 24,
      .pool_start = u"10.67.90.100"_s,
      .pool_end = u"10.67.90.130"_s,
      .lease = 86400,
      .note = notes({
          u"Proxmox host profil (SSH/Web)"_s,
          u""_s,
          u"Mire jó: új Proxmox vas első elérés izoláltan (fő hálózat nélkül)."_s,
          u"Ajánlott bekötés: lab port -> Proxmox host menedzsment NIC."_s,
          u"Gyorsműveletek: PuTTY SSH, WinSCP, böngésző, Nmap, Wireshark."_s,
          u"Portok: 22 (SSH), 8006 (Proxmox web UI)."_s,
          u"Wireshark szűrő tipp: arp or dhcp or icmp or tcp.port==22 or tcp.port==8006."_s,
      })}},
    {u"OpenVPN kliens teszt"_s,
     {.host_ip = u"10.68.10.1"_s,
      .prefix = 24,
      .pool_start = u"10.68.10.100"_s,
      .pool_end = u"10.68.10.150"_s,
      .lease = 86400,
      .note = notes({
          u"OpenVPN kliens teszt profil"_s,
          u""_s,
          u"Mire jó: OpenVPN kliens konfiguráció és tunnel felállás teszt mini-lab környezetben."_s,
          u"Ajánlott bekötés: lab porton a cél kliens, a hoston OpenVPN kliens/GUI opcionálisan."_s,
          u"Gyorsműveletek: Wireshark, Nmap, Ping; OpenVPN log külön ellenőrizhető."_s,
          u"Portok: tipikusan 1194/UDP (de lehet TCP és más port is)."_s,
          u"Wireshark szűrő tipp: udp.port==1194 or tcp.port==1194 or arp or dhcp."_s,
      })}},
    {u"OpenVPN szerver / kulcskezelés"_s,
     {.host_ip = u"10.68.20.1"_s,
      .prefix = 24,
      .pool_start = u"10.68.20.100"_s,
      .pool_end = u"10.68.20.150"_s,
      .lease = 86400,
      .note = notes({
          u"OpenVPN szerver / kulcskezelés profil (segéd)"_s,
          u""_s,
          u"Mire jó: szerver oldali teszt, klienscsomag előkészítés, PKI/kulcskezelés workflow."_s,
          u"Ajánlott bekötés: külön teszt kliens(ek) a lab portra, izolált környezetben."_s,
          u"Gyorsműveletek: Wireshark, Nmap, logok; teljes PKI varázsló későbbi külön modul."_s,
          u"Portok: jellemzően 1194/UDP, de configfüggő."_s,
          u"Megjegyzés: ez most preset + workflow jegyzet, a kulcskezelő segéd külön fejleszthető."_s,
      })}},
};

QStringList preset_names() {
    QStringList names;
    for (const auto& [name, preset] : PRESET_TABLE) {
        names.append(name);
    }
    return names;
}

QHash<QString, PresetDefinition> preset_definitions() {
    QHash<QString, PresetDefinition> definitions;
    for (const auto& [name, preset] : PRESET_TABLE) {
        definitions.insert(name, preset);
    }
    return definitions;
}

} // namespace

const QStringList PRESET_ORDER = preset_names();
const QHash<QString, PresetDefinition> PRESET_DEFS = preset_definitions();

const PresetDefinition* find_preset(const QString& name) {
    const auto it = PRESET_DEFS.constFind(name);
    return it == PRESET_DEFS.constEnd() ? nullptr : &it.value();
}

QString preset_note(const QString& name) {
    const PresetDefinition* preset = find_preset(name);
    return (preset ? preset : find_preset(CUSTOM_PRESET_NAME))->note;
}

LabFormValues apply_preset_to_form(const PresetDefinition& preset, LabFormValues form) {
    if (!preset.host_ip.isEmpty()) {
        form.host_ip = preset.host_ip;
    }
    if (preset.prefix) {
        form.prefix = clamp_lab_prefix(*preset.prefix);
    }
    if (!preset.pool_start.isEmpty()) {
        form.pool_start = preset.pool_start;
    }
    if (!preset.pool_end.isEmpty()) {
        form.pool_end = preset.pool_end;
    }
    return form;
}

int apply_preset_lease(const PresetDefinition& preset, int current_lease_seconds) {
    return preset.lease.value_or(current_lease_seconds);
}

namespace {

// Anything that is not a TCP/UDP port number means "no port".
int port_or_none(qint64 port) {
    return port >= 0 && port <= 65535 ? static_cast<int>(port) : 0;
}

// A port stored as a number or as decimal text; anything else is no port.
int stored_port(const Json& entry) {
    const Json* value = json_member(entry, "port");
    if (value && value->is_number_integer()) {
        return port_or_none(value->get<qint64>());
    }
    if (value && value->is_string()) {
        bool ok = false;
        const qint64 port = qs(value->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? port_or_none(port) : 0;
    }
    return 0;
}

} // namespace

PresetTarget get_preset_target(const Json& targets, const QString& name) {
    const QString key = name.trimmed();
    if (key.isEmpty()) {
        return {};
    }
    const Json entry = json_object(targets, ss(key).c_str());
    return {json_text(entry, "ip").trimmed(), stored_port(entry)};
}

bool set_preset_target(Json& targets, const QString& name, const QString& address, int port,
                       const QString& now) {
    const QString key = name.trimmed();
    if (key.isEmpty()) {
        return false;
    }
    if (!targets.is_object()) {
        targets = Json::object();
    }
    targets[ss(key)] = {
        {"ip", ss(address.trimmed())}, {"port", port_or_none(port)}, {"updated_at", ss(now)}};
    return true;
}

} // namespace korvane
