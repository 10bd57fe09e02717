/*
 * Turns the name of a preset into the ports, actions and notes of its workflow, and turns a chosen
 * action into a plan that the caller launches. The profile comes from a fixed table of rules, or
 * from a default when no rule fits. An action's kind then decides its path: kinds that act on a
 * device first get a checked target address, the others go straight to the tool plans. A missing
 * target comes back as an information box, while a missing tool ID, an unknown kind or RDP outside
 * Windows throws Error. The code here keeps no state between calls beyond its constant tables.
 */
#include "model/workflow_profiles.h"

#include "base/error.h"
#include "model/quick_actions.h"
#include "model/target_ip.h"

#include <QSet>
#include <vector>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

// Port, tool ID and arguments stay empty, because the plan for this kind reads the target address
// and the log line alone.
WorkflowAction ssh_action() {
    return {u"ssh"_s, u"PuTTY SSH"_s};
}

WorkflowAction sftp_action() {
    return {u"sftp"_s, u"WinSCP SFTP"_s};
}

// The ID is resolved when the action is launched, so a profile can name a tool that has no path
// set up yet.
WorkflowAction tool_action(const QString& label, const QString& tool_id) {
    return {.kind = u"tool"_s, .label = label, .tool_id = tool_id};
}

// Differs from tool_action() in the kind alone, which sends it through console_launch() in
// targetless_action_plan().
WorkflowAction console_action(const QString& label, const QString& tool_id) {
    return {.kind = u"tool_console"_s, .label = label, .tool_id = tool_id};
}

// The kind, not the port, selects http or https in target_action_plan(). Pass "browser_http" or
// "browser_https": another kind would take a different branch there.
WorkflowAction browser_action(const QString& kind, const QString& label, int port) {
    return {.kind = kind, .label = label, .port = port};
}

// Pairs the texts looked for in a preset name with the profile they select. The texts must be
// lower case, since the name is lowered before the search and an upper case letter here would keep
// a rule from matching.
struct ProfileRule {
    QStringList name_parts; // any of them, lower case
    WorkflowProfile profile;
};

// Used when no rule matches. It carries no notes, and its scan range is wider than its three
// capture ports.
WorkflowProfile default_profile() {
    return {u"1-1000"_s, {22, 80, 443}, ssh_action(), sftp_action(), {}};
}

// Tested in this order: the first rule with a text in the name wins.
const std::vector<ProfileRule>& profile_rules() {
    // Built on the first call and shared from then on; callers get copies of the profiles.
    // Position matters, as matching is by substring: a name with both "raspberry" and "esp32" gets
    // the first profile, and a short text such as "nas" also matches inside longer words. Scan and
    // capture ports are separate lists and may differ: the ESP32 rule captures 67, 68 and 5353
    // without scanning them.
    static const std::vector<ProfileRule> rules = {
        {{u"raspberry"_s, u"headless linux"_s, u"nas"_s},
         {u"22,80,443,8080,8443"_s,
          {22, 80, 443, 8080, 8443},
          ssh_action(),
          sftp_action(),
          {u"Headless Linux/NAS: első körben SSH + SFTP, utána webadmin (ha van)."_s}}},
        {{u"esp32"_s},
         {u"80,443,1883,8080,3232"_s,
          {67, 68, 80, 443, 1883, 5353, 3232, 8080},
          browser_action(u"browser_http"_s, u"Web UI (HTTP)"_s, 80),
          tool_action(u"esptool"_s, u"esptool"_s),
          {u"ESP32: gyakori portok HTTP/OTA/MQTT + mDNS (5353)."_s,
           u"Az esptool helyi flasheléshez/diagnosztikához külön használható."_s}}},
        {{u"router recovery"_s, u"pxe / netboot / tftp"_s},
         {u"69,80,443,22,23"_s,
          {67, 68, 69, 80, 443, 22, 23},
          tool_action(u"Tftpd64"_s, u"tftpd64"_s),
          tool_action(u"TCPView"_s, u"tcpview"_s),
          {u"Recovery/PXE: DHCP(67/68) + TFTP(69) forgalom a legfontosabb."_s,
           u"Wireshark szűrőnél a DHCP/TFTP portok automatikusan bekerülnek."_s}}},
        {{u"windows mini gép"_s},
         {u"3389,445,5985,5986,80,443"_s,
          {3389, 445, 5985, 5986, 80, 443},
          WorkflowAction{u"rdp"_s, u"RDP (mstsc)"_s},
          browser_action(u"browser_http"_s, u"Web (HTTP)"_s, 80),
          {u"Windows mini gép: RDP (3389) + SMB/WinRM ellenőrzés a tipikus első kör."_s}}},
        {{u"vnc eszköz"_s},
         {u"5900,5800,22,80,443"_s,
          {5900, 5800, 22, 80, 443},
          WorkflowAction{u"vnc"_s, u"VNC Viewer"_s},
          browser_action(u"browser_http"_s, u"Web (HTTP)"_s, 80),
          {u"VNC appliance: ellenőrizd a 5900/5800 portokat, majd indítsd a VNC viewert."_s}}},
        {{u"router menedzsment"_s},
         {u"80,443,22,23,161"_s,
          {80, 443, 22, 23, 161},
          browser_action(u"browser_https"_s, u"Router Web (HTTPS)"_s, 443),
          ssh_action(),
          {u"Router menedzsment: webadmin + SSH/Telnet portok ellenőrzése, szükség esetén SNMP (161)."_s}}},
        {{u"soros + hálózat"_s},
         {u"22,23,80,443,1883"_s,
          {22, 23, 80, 443, 1883, 5353},
          ssh_action(),
          tool_action(u"esptool"_s, u"esptool"_s),
          {u"Soros + hálózat: a serial konzol külön COM porton indul, itt a hálózati részt tudod mellé figyelni."_s}}},
        {{u"iot / mqtt"_s},
         {u"1883,8883,80,443,8080"_s,
          {1883, 8883, 80, 443, 8080, 5353},
          browser_action(u"browser_http"_s, u"Eszköz Web UI"_s, 80),
          tool_action(u"MQTT kliens (ha van)"_s, u"mqttx"_s),
          {u"IoT/MQTT: MQTT (1883/8883) + mDNS + HTTP admin felületek a fő célpontok."_s}}},
        {{u"ip kamera"_s, u"onvif"_s, u"rtsp"_s},
         {u"80,443,554,8000,8080,8999"_s,
          {80, 443, 554, 8000, 8080, 3702},
          browser_action(u"browser_http"_s, u"Kamera Web UI"_s, 80),
          WorkflowAction{u"rtsp"_s, u"RTSP megnyitás"_s},
          {u"Kamera preset: HTTP/HTTPS admin + RTSP (554) + ONVIF/WS-Discovery forgalom figyelése."_s}}},
        {{u"proxmox"_s},
         {u"8006,22,3128,5900-5999"_s,
          {8006, 22, 3128},
          WorkflowAction{u"proxmox_web"_s, u"Proxmox Web (8006)"_s},
          ssh_action(),
          {u"Proxmox host: első körben https://IP:8006 és SSH elérés ellenőrzés."_s}}},
        {{u"openvpn kliens"_s},
         {u"1194,443"_s,
          {1194, 443},
          tool_action(u"OpenVPN GUI"_s, u"openvpn_gui"_s),
          console_action(u"OpenVPN CLI"_s, u"openvpn_cli"_s),
          {u"OpenVPN kliens teszt: GUI + CLI/log + Wireshark 1194/443 forgalom együtt ad jó képet."_s}}},
        {{u"openvpn szerver"_s, u"kulcskezelés"_s},
         {u"1194,443,22"_s,
          {1194, 443, 22},
          console_action(u"OpenVPN CLI"_s, u"openvpn_cli"_s),
          ssh_action(),
          {u"OpenVPN szerver: a kulcskezelés külön workflow lehet, itt hálózati/CLI diagnosztika a fókusz."_s}}},
    };
    return rules;
}

const QString MISSING_TOOL_ID = u"Hiányzó tool_id a workflow művelethez"_s;

// Gives the trimmed ID, so that an ID of blanks counts as missing and stray spaces don't spoil the
// path lookup.
QString required_tool_id(const WorkflowAction& action) {
    const QString tool_id = action.tool_id.trimmed();
    if (tool_id.isEmpty()) {
        throw Error(MISSING_TOOL_ID);
    }
    return tool_id;
}

// The default browser port of a scheme leaves the address without a port.
QUrl browser_url(const QString& scheme, const QString& ip, std::optional<int> port,
                 int default_port) {
    // With default port 80, a port of 80 becomes empty while 8080 is kept. An empty port compares
    // unequal to the default and is passed on empty, so both cases give a URL without a port.
    return target_url(scheme, ip, port == default_port ? std::nullopt : port);
}

// The program and arguments stay at their defaults, since this route works from the URL.
LaunchPlan url_launch(const QUrl& url, const QString& log_line) {
    return {.route = LaunchRoute::Url, .url = url, .log_line = log_line};
}

// The kinds that act on a checked target address.
LaunchPlan target_action_plan(const QString& kind, const WorkflowAction& action, const QString& ip,
                              bool windows, const ToolPathLookup& tool_path,
                              const QString& log_line) {
    // Expects a kind already trimmed and lowered, and one that workflow_action_needs_target()
    // accepts. The tests are exact, so a raw " SSH" would miss its branch and end up in the rtsp
    // case at the bottom.
    if (kind == u"ssh") {
        return putty_ssh_plan(ip, log_line);
    }
    if (kind == u"sftp") {
        return winscp_sftp_plan(ip, log_line);
    }
    if (kind == u"rdp") {
        // Checked when the action is launched, not when the profile is chosen, so the button is
        // enabled on other systems too and the error explains why nothing starts.
        if (!windows) {
            throw Error(u"RDP gyorsindítás csak Windows alatt elérhető"_s);
        }
        return remote_desktop_plan(ip, log_line);
    }
    if (kind == u"vnc") {
        return tool_launch(u"vncviewer"_s, {ip}, log_line);
    }
    // The two browser kinds are the ones that read the action's own port; the other kinds here
    // ignore it.
    if (kind == u"browser_http") {
        return url_launch(browser_url(u"http"_s, ip, action.port, 80), log_line);
    }
    if (kind == u"browser_https") {
        return url_launch(browser_url(u"https"_s, ip, action.port, 443), log_line);
    }
    // The port is fixed at 8006 and always written into the URL request, whatever port the action
    // holds.
    if (kind == u"proxmox_web") {
        return url_launch(target_url(u"https"_s, ip, 8006), log_line);
    }
    // rtsp: VLC itself when it is set up, else whatever the desktop opens rtsp:// with.
    const QUrl stream = target_url(u"rtsp"_s, ip, 554);
    // Rtsp has no test of its own: it is what remains after the branches above. A new kind added
    // to the set in workflow_action_needs_target() therefore needs its branch before this point,
    // or it would open as a stream.
    if (const std::optional<QString> vlc = tool_path(u"vlc"_s)) {
        return {.route = LaunchRoute::Program,
                .program = *vlc,
                .args = {stream.toString()},
                .log_line = log_line};
    }
    return url_launch(stream, log_line);
}

// Handles the kinds that run without an address. The kind must already be trimmed and lowered, as
// in target_action_plan().
LaunchPlan targetless_action_plan(const QString& kind, const WorkflowAction& action, bool windows,
                                  const ToolPathLookup& tool_path, const QString& log_line) {
    if (kind == u"tool") {
        return tool_launch(required_tool_id(action), action.args, log_line);
    }
    if (kind == u"tool_console") {
        // Unlike the "tool" branch, this one looks up the path itself, because console_launch()
        // takes a path and not an ID. The trimmed ID serves both the lookup and the error text.
        const QString tool_id = required_tool_id(action);
        const std::optional<QString> path = tool_path(tool_id);
        if (!path) {
            throw Error(u"Nincs beállított útvonal: "_s + tool_id);
        }
        return console_launch(*path, false, action.args, windows, log_line);
    }
    // An empty or misspelt kind ends here, because workflow_action_needs_target() is false for
    // whatever is not in its set.
    throw Error(u"Ismeretlen workflow művelet: "_s + kind);
}

} // namespace

WorkflowProfile preset_workflow_profile(const QString& preset_name) {
    // Lowering the name makes the match independent of case, as the texts in the rules are lower
    // case. An empty name contains none of them and falls through to the default.
    const QString name = preset_name.trimmed().toLower();
    for (const ProfileRule& rule : profile_rules()) {
        for (const QString& part : rule.name_parts) {
            if (name.contains(part)) {
                return rule.profile;
            }
        }
    }
    return default_profile();
}

// Normalizes the kind itself, so callers may pass the raw field of an action. The set and the
// branches of target_action_plan() must be kept in step.
bool workflow_action_needs_target(const QString& kind) {
    static const QSet<QString> kinds = {u"rdp"_s,          u"ssh"_s,          u"vnc"_s,
                                        u"rtsp"_s,         u"sftp"_s,         u"proxmox_web"_s,
                                        u"browser_http"_s, u"browser_https"_s};
    return kinds.contains(kind.trimmed().toLower());
}

LaunchStep workflow_action_plan(const WorkflowAction& action, const QString& source,
                                const QString& target, bool windows,
                                const ToolPathLookup& tool_path) {
    const QString kind = action.kind.trimmed().toLower();
    // The log text falls back from the label to the kind, then to a general word. With an empty
    // label, kind " SSH " is logged as "ssh".
    const QString label = !action.label.isEmpty() ? action.label
                          : !kind.isEmpty()       ? kind
                                                  : u"művelet"_s;
    if (!workflow_action_needs_target(kind)) {
        // Decided before the target is looked at, so a local tool starts even when no address is
        // set. Passing both texts to one arg() call fills them in a single pass: a "%1" inside a
        // label is not replaced again.
        return targetless_action_plan(kind, action, windows, tool_path,
                                      u"%1 %2 indítva"_s.arg(source, label));
    }
    // Tested ahead of checked_target_ip(), so that having no target yet leads to a hint for the
    // user and not to the handling of a bad address.
    if (target.trimmed().isEmpty()) {
        return Information{WORKFLOW_NO_TARGET};
    }
    // From here on the checked address is used, in the plan as well as in the log line, and not
    // the raw target.
    const QString ip = checked_target_ip(target);
    return target_action_plan(kind, action, ip, windows, tool_path,
                              u"%1 %2: %3"_s.arg(source, label, ip));
}

// Builds the same WinSCP plan as the "sftp" kind, but without an action, so the panel can offer it
// whatever the preset's profile holds.
LaunchStep workflow_quick_sftp_plan(const QString& target) {
    if (target.trimmed().isEmpty()) {
        return Information{WORKFLOW_NO_TARGET};
    }
    const QString ip = checked_target_ip(target);
    return winscp_sftp_plan(ip, u"Workflow WinSCP: "_s + ip);
}

LaunchStep workflow_quick_nmap_ports_plan(const QString& target, const QString& scan_ports,
                                          const std::optional<QString>& nmap_path, bool windows) {
    if (target.trimmed().isEmpty()) {
        return Information{WORKFLOW_NO_TARGET};
    }
    // The target comes before the Nmap path: with neither set, the user is first told about the
    // missing target.
    const QString ip = checked_target_ip(target);
    const QString nmap = required_nmap(nmap_path);
    // Blank counts as empty, and outer spaces are dropped: " 22,80 " scans "22,80". The same text
    // goes into the command and the log.
    const QString ports = scan_ports.trimmed().isEmpty() ? u"1-1000"_s : scan_ports.trimmed();
    return nmap_port_scan_plan(nmap, ports, ip, windows,
                               u"Workflow Nmap portscan (%1): %2"_s.arg(ports, ip));
}

namespace {

// An action with an empty label still gives an enabled button, just with the default text. Whether
// its tool or target exists is not tested here; that shows when the action is planned.
ActionButtonState action_button(const std::optional<WorkflowAction>& action,
                                const QString& default_text) {
    if (!action) {
        return {default_text, false};
    }
    return {action->label.isEmpty() ? default_text : action->label, true};
}

} // namespace

// Both buttons are worked out independently, so a profile with just one action leaves the other
// button disabled.
WorkflowActionButtons workflow_action_buttons(const WorkflowProfile& profile) {
    return {action_button(profile.main_action, u"Preset fő művelet"_s),
            action_button(profile.aux_action, u"Preset extra művelet"_s)};
}

} // namespace korvane
