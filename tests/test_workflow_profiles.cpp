/*
 * Checks how a preset name turns into a workflow profile and how the actions of that profile turn
 * into launch plans. Profiles, actions and plans are flattened to one-line strings, so a table row
 * can hold the expected result as plain text. Data runs from the name through
 * preset_workflow_profile to the main and aux actions, and from there through workflow_action_plan
 * to a step or a message. Target, platform and tool paths go in as arguments, so the Windows rows
 * need no Windows host and no installed tools. The test methods share no state and do not depend
 * on their order.
 */
#include "fakes/launch_plan_text.h"
#include "model/presets.h"
#include "model/workflow_profiles.h"

#include <QTest>
#include <map>

using namespace korvane;
using namespace korvane::testing;
using namespace Qt::StringLiterals;

namespace {

// Flattens an optional action to "kind label :port #tool_id", leaving out a missing port and an
// empty tool id; a missing action gives "-". Kind browser_http with label "Web UI (HTTP)" and port
// 80 gives "browser_http Web UI (HTTP) :80". The args are not part of the text, so a row compared
// through it says nothing about them.
QString action_text(const std::optional<WorkflowAction>& action) {
    if (!action) {
        return u"-"_s;
    }
    QString text = action->kind + u' ' + action->label;
    if (action->port) {
        text += u" :"_s + QString::number(*action->port);
    }
    if (!action->tool_id.isEmpty()) {
        text += u" #"_s + action->tool_id;
    }
    return text;
}

// Keeps the list order, so a comparison through this text also pins the order of the ports: 80 and
// 22 give "80,22", not "22,80". An empty list gives an empty string.
QString ports_text(const QList<int>& ports) {
    QStringList parts;
    for (const int port : ports) {
        parts << QString::number(port);
    }
    return parts.join(u',');
}

// Builds the tool lookup from a plain map. The map is moved into the lambda, which then owns it,
// so the lookup stays valid after this call and after the caller's map is gone. An id that is not
// in the map gives nullopt, which stands for a tool without a configured path.
ToolPathLookup tools_from(std::map<QString, QString> paths) {
    return [paths = std::move(paths)](const QString& id) -> std::optional<QString> {
        const auto it = paths.find(id);
        return it == paths.end() ? std::nullopt : std::optional(it->second);
    };
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot X with X_data by name: X runs once for
// each row that X_data adds. Renaming one of a pair without the other breaks that link.
class TestWorkflowProfiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The preset names are written out here instead of being taken from PRESET_ORDER, so a renamed
    // preset shows up as a failing row.
    void profile_table_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("scan");
        QTest::addColumn<QString>("capture");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("aux");
        QTest::addColumn<int>("notes");
        // Fixes the column types in one place. The order and types streamed here must match the
        // addColumn calls above, because QFETCH looks up values by column name and type.
        const auto row = [](const QString& preset, const QString& scan, const QString& capture,
                            const QString& main, const QString& aux, int notes) {
            QTest::newRow(qPrintable(preset)) << preset << scan << capture << main << aux << notes;
        };
        const QString ssh = u"ssh PuTTY SSH"_s;
        row(u"Egyéni"_s, u"1-1000"_s, u"22,80,443"_s, ssh, u"sftp WinSCP SFTP"_s, 0);
        row(u"Headless Linux / NAS (SSH/SFTP)"_s, u"22,80,443,8080,8443"_s,
            u"22,80,443,8080,8443"_s, ssh, u"sftp WinSCP SFTP"_s, 1);
        row(u"Raspberry (SSH/SFTP)"_s, u"22,80,443,8080,8443"_s, u"22,80,443,8080,8443"_s, ssh,
            u"sftp WinSCP SFTP"_s, 1);
        // Scan and capture ports are separate lists and may differ: this profile captures 67, 68
        // and 5353 without scanning them. The order differs too, with 8080 before 3232 in one and
        // after it in the other.
        row(u"ESP32 (Serial/Net)"_s, u"80,443,1883,8080,3232"_s,
            u"67,68,80,443,1883,5353,3232,8080"_s, u"browser_http Web UI (HTTP) :80"_s,
            u"tool esptool #esptool"_s, 2);
        row(u"Router recovery (DHCP/TFTP)"_s, u"69,80,443,22,23"_s, u"67,68,69,80,443,22,23"_s,
            u"tool Tftpd64 #tftpd64"_s, u"tool TCPView #tcpview"_s, 2);
        row(u"PXE / Netboot / TFTP"_s, u"69,80,443,22,23"_s, u"67,68,69,80,443,22,23"_s,
            u"tool Tftpd64 #tftpd64"_s, u"tool TCPView #tcpview"_s, 2);
        row(u"Windows mini gép (RDP/SMB)"_s, u"3389,445,5985,5986,80,443"_s,
            u"3389,445,5985,5986,80,443"_s, u"rdp RDP (mstsc)"_s, u"browser_http Web (HTTP) :80"_s,
            1);
        row(u"VNC eszköz / Appliance"_s, u"5900,5800,22,80,443"_s, u"5900,5800,22,80,443"_s,
            u"vnc VNC Viewer"_s, u"browser_http Web (HTTP) :80"_s, 1);
        row(u"Router menedzsment (SSH/Web)"_s, u"80,443,22,23,161"_s, u"80,443,22,23,161"_s,
            u"browser_https Router Web (HTTPS) :443"_s, ssh, 1);
        row(u"Soros + hálózat (kombinált)"_s, u"22,23,80,443,1883"_s, u"22,23,80,443,1883,5353"_s,
            ssh, u"tool esptool #esptool"_s, 1);
        row(u"IoT / MQTT eszköz"_s, u"1883,8883,80,443,8080"_s, u"1883,8883,80,443,8080,5353"_s,
            u"browser_http Eszköz Web UI :80"_s, u"tool MQTT kliens (ha van) #mqttx"_s, 1);
        row(u"IP kamera / ONVIF / RTSP"_s, u"80,443,554,8000,8080,8999"_s,
            u"80,443,554,8000,8080,3702"_s, u"browser_http Kamera Web UI :80"_s,
            u"rtsp RTSP megnyitás"_s, 1);
        // The scan ports are text and can hold a range such as 5900-5999. The capture ports are a
        // list of single integers, and here the range has no counterpart in it.
        row(u"Proxmox host (SSH/Web)"_s, u"8006,22,3128,5900-5999"_s, u"8006,22,3128"_s,
            u"proxmox_web Proxmox Web (8006)"_s, ssh, 1);
        row(u"OpenVPN kliens teszt"_s, u"1194,443"_s, u"1194,443"_s,
            u"tool OpenVPN GUI #openvpn_gui"_s, u"tool_console OpenVPN CLI #openvpn_cli"_s, 1);
        row(u"OpenVPN szerver / kulcskezelés"_s, u"1194,443,22"_s, u"1194,443,22"_s,
            u"tool_console OpenVPN CLI #openvpn_cli"_s, ssh, 1);
    }

    void profile_table() {
        QFETCH(QString, preset);
        QFETCH(QString, scan);
        QFETCH(QString, capture);
        QFETCH(QString, main);
        QFETCH(QString, aux);
        QFETCH(int, notes);
        // The row compares the number of notes, not their wording; notes_text checks samples of
        // the text itself.
        const WorkflowProfile profile = preset_workflow_profile(preset);
        QCOMPARE(profile.scan_ports, scan);
        QCOMPARE(ports_text(profile.capture_ports), capture);
        QCOMPARE(action_text(profile.main_action), main);
        QCOMPARE(action_text(profile.aux_action), aux);
        QCOMPARE(profile.notes.size(), notes);
    }

    // Walks PRESET_ORDER itself, so a preset added there is covered without a new table row. The
    // name is passed to QVERIFY2 because a failure inside the loop would not tell which preset
    // caused it.
    void every_preset_has_a_profile_with_both_actions() {
        for (const QString& name : PRESET_ORDER) {
            const WorkflowActionButtons buttons =
                workflow_action_buttons(preset_workflow_profile(name));
            QVERIFY2(buttons.main.enabled && buttons.aux.enabled, qPrintable(name));
        }
    }

    // Covers names that are not exact preset names. The scan ports serve as the fingerprint of the
    // chosen profile, which is enough to tell apart the candidates in these rows.
    void profile_selection_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("scan");
        QTest::newRow("short ESP32") << u"ESP32"_s << u"80,443,1883,8080,3232"_s;
        QTest::newRow("short recovery") << u"Router recovery"_s << u"69,80,443,22,23"_s;
        QTest::newRow("upper case and blanks") << u"  PROXMOX  "_s << u"8006,22,3128,5900-5999"_s;
        // This name fits two profiles. The NAS ports are expected, so the result depends on the
        // order in which the rules are tried; reordering them would give 69,80,443,22,23 here.
        QTest::newRow("first rule wins: nas before router recovery")
            << u"NAS router recovery"_s << u"22,80,443,8080,8443"_s;
        QTest::newRow("first rule wins: recovery before menedzsment")
            << u"router recovery / router menedzsment"_s << u"69,80,443,22,23"_s;
        // The É has to match é, which lower-casing limited to ASCII letters would miss.
        QTest::newRow("accented lower case")
            << u"WINDOWS MINI GÉP"_s << u"3389,445,5985,5986,80,443"_s;
        // A name that fits no rule, and an empty one, get the scan range 1-1000, the same as the
        // preset Egyéni. Selection therefore yields a usable profile instead of failing.
        QTest::newRow("unknown") << u"Valami más"_s << u"1-1000"_s;
        QTest::newRow("empty") << QString() << u"1-1000"_s;
    }

    void profile_selection() {
        QFETCH(QString, name);
        QFETCH(QString, scan);
        QCOMPARE(preset_workflow_profile(name).scan_ports, scan);
    }

    void notes_text() {
        // Comparing the whole list also proves that there is exactly one note. The ESP32 profile
        // has two, so the check after this one looks at the last.
        QCOMPARE(
            preset_workflow_profile(u"Proxmox host (SSH/Web)"_s).notes,
            QStringList{u"Proxmox host: első körben https://IP:8006 és SSH elérés ellenőrzés."_s});
        QCOMPARE(preset_workflow_profile(u"ESP32 (Serial/Net)"_s).notes.last(),
                 u"Az esptool helyi flasheléshez/diagnosztikához külön használható."_s);
    }

    void needs_target_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("needs");
        for (const char* kind : {"rdp", "ssh", "vnc", "rtsp", "sftp", "proxmox_web", "browser_http",
                                 "browser_https"}) {
            QTest::newRow(kind) << QString::fromLatin1(kind) << true;
        }
        // The kind is normalised before the check, so surrounding blanks and capitals make no
        // difference.
        QTest::newRow("trimmed upper case") << u" SSH "_s << true;
        QTest::newRow("tool") << u"tool"_s << false;
        QTest::newRow("tool_console") << u"tool_console"_s << false;
        // An unknown kind asks for no target. The plan can then report the unknown kind itself
        // instead of first sending the user off to enter an address.
        QTest::newRow("unknown") << u"telnet"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void needs_target() {
        QFETCH(QString, kind);
        QFETCH(bool, needs);
        QCOMPARE(workflow_action_needs_target(kind), needs);
    }

    // One row per kind and edge case. The outcome reads "step [args] => status", with the args
    // joined by "|", or starts with "error:" or "info:" when there is no step. The status ends in
    // ": target" for kinds that use a target and in "indítva" for local tools.
    void action_kinds_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("port"); // 0: none
        QTest::addColumn<QString>("tool_id");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<bool>("vlc_set");
        QTest::addColumn<QString>("outcome");
        const QString ip = u"10.66.66.101"_s;
        const auto row = [](const char* name, const QString& kind, int port, const QString& tool,
                            const QString& target, bool windows, bool vlc, const QString& outcome) {
            QTest::newRow(name) << kind << port << tool << target << windows << vlc << outcome;
        };
        row("ssh", u"ssh"_s, 0, {}, ip, true, false,
            u"tool putty [-ssh|10.66.66.101] => Workflow Label: 10.66.66.101"_s);
        row("sftp", u"sftp"_s, 0, {}, ip, true, false,
            u"tool winscp [sftp://10.66.66.101/] => Workflow Label: 10.66.66.101"_s);
        row("rdp", u"rdp"_s, 0, {}, ip, true, false,
            u"program sys:mstsc.exe [/v:10.66.66.101] => Workflow Label: 10.66.66.101"_s);
        // Same input as the row before except for the platform flag, so the flag alone turns the
        // plan into an error.
        row("rdp elsewhere", u"rdp"_s, 0, {}, ip, false, false,
            u"error: RDP gyorsindítás csak Windows alatt elérhető"_s);
        row("vnc", u"vnc"_s, 0, {}, ip, true, false,
            u"tool vncviewer [10.66.66.101] => Workflow Label: 10.66.66.101"_s);
        // The scheme's default port is left out of the URL: 80 for http and 443 for https give no
        // ":port" part, while 8080 and 8443 are kept. No port at all gives the same URL as the
        // default one.
        row("http 80", u"browser_http"_s, 80, {}, ip, true, false,
            u"url http://10.66.66.101/ => Workflow Label: 10.66.66.101"_s);
        row("http no port", u"browser_http"_s, 0, {}, ip, true, false,
            u"url http://10.66.66.101/ => Workflow Label: 10.66.66.101"_s);
        row("http 8080", u"browser_http"_s, 8080, {}, ip, true, false,
            u"url http://10.66.66.101:8080/ => Workflow Label: 10.66.66.101"_s);
        row("https 443", u"browser_https"_s, 443, {}, ip, true, false,
            u"url https://10.66.66.101/ => Workflow Label: 10.66.66.101"_s);
        row("https 8443", u"browser_https"_s, 8443, {}, ip, true, false,
            u"url https://10.66.66.101:8443/ => Workflow Label: 10.66.66.101"_s);
        // 70000 lies above 65535, the highest TCP port, and is refused with a message instead of
        // ending up in a URL.
        row("https port out of range", u"browser_https"_s, 70000, {}, ip, true, false,
            u"error: Érvénytelen port: 70000"_s);
        // No port is set on the action, so the 8006 in the URL comes from the kind itself.
        row("proxmox", u"proxmox_web"_s, 0, {}, ip, true, false,
            u"url https://10.66.66.101:8006/ => Workflow Label: 10.66.66.101"_s);
        // A configured vlc path makes the plan start that program with the stream address as its
        // argument. Without the path, the next row expects the same address as a URL step.
        row("rtsp with vlc", u"rtsp"_s, 0, {}, ip, true, true,
            u"program C:\\VLC\\vlc.exe [rtsp://10.66.66.101:554/] => Workflow Label: 10.66.66.101"_s);
        row("rtsp without vlc", u"rtsp"_s, 0, {}, ip, true, false,
            u"url rtsp://10.66.66.101:554/ => Workflow Label: 10.66.66.101"_s);
        // The "tool" kind puts the tool id into the plan and leaves the path unresolved:
        // openvpn_gui is not in the lookup used by action_kinds, yet the plan succeeds.
        row("tool without target", u"tool"_s, 0, u"openvpn_gui"_s, QString(), true, false,
            u"tool openvpn_gui [] => Workflow Label indítva"_s);
        row("tool ignores the target", u"tool"_s, 0, u"tftpd64"_s, ip, true, false,
            u"tool tftpd64 [] => Workflow Label indítva"_s);
        // An id made of blanks counts as missing, just like an empty one.
        row("tool without id", u"tool"_s, 0, u"  "_s, ip, true, false,
            u"error: Hiányzó tool_id a workflow művelethez"_s);
        // Unlike "tool", this kind resolves the path while planning, so the outcome shows the path
        // and not the id. The platform flag then picks a console step on Windows and a plain
        // program step elsewhere.
        row("console on windows", u"tool_console"_s, 0, u"openvpn_cli"_s, {}, true, false,
            u"console C:\\OpenVPN\\openvpn.exe [] => Workflow Label indítva"_s);
        row("console elsewhere", u"tool_console"_s, 0, u"openvpn_cli"_s, {}, false, false,
            u"program C:\\OpenVPN\\openvpn.exe [] => Workflow Label indítva"_s);
        // The id is given but absent from the lookup, which gives a different message from a
        // missing id.
        row("console tool not set up", u"tool_console"_s, 0, u"nincs"_s, {}, true, false,
            u"error: Nincs beállított útvonal: nincs"_s);
        row("console without id", u"tool_console"_s, 0, {}, {}, true, false,
            u"error: Hiányzó tool_id a workflow művelethez"_s);
        row("kind trimmed and lower-cased", u" SSH "_s, 0, {}, ip, true, false,
            u"tool putty [-ssh|10.66.66.101] => Workflow Label: 10.66.66.101"_s);
        // The message quotes the normalised kind, "telnet", and not the " Telnet" that was passed
        // in.
        row("unknown kind", u" Telnet"_s, 0, {}, ip, true, false,
            u"error: Ismeretlen workflow művelet: telnet"_s);
        // A missing target is reported as information, not as an error: the user still has to
        // choose one. A target that is present but malformed, as in the next rows, is an error.
        row("no target", u"proxmox_web"_s, 0, {}, QString(), true, false,
            u"info: Nincs cél IP. Adj meg Session cél IP-t vagy válassz ki kiosztást/felderítést."_s);
        // A value with a leading dash could be read as an option by the program it is passed to,
        // so it must not reach the argument list.
        row("hostile target", u"vnc"_s, 0, {}, u"-listen"_s, true, false,
            u"error: Érvénytelen cél IP: -listen"_s);
        // The slash and question mark would change the structure of the URL, so the target is
        // refused instead of being pasted in.
        row("hostile target in a url", u"browser_http"_s, 0, {}, u"evil.example/x?"_s, true, false,
            u"error: Érvénytelen cél IP: evil.example/x?"_s);
    }

    void action_kinds() {
        QFETCH(QString, kind);
        QFETCH(int, port);
        QFETCH(QString, tool_id);
        QFETCH(QString, target);
        QFETCH(bool, windows);
        QFETCH(bool, vlc_set);
        QFETCH(QString, outcome);
        // openvpn_cli is present in each run, while vlc is added by the row's flag. An id such as
        // "nincs" is therefore unknown to the lookup.
        std::map<QString, QString> paths{{u"openvpn_cli"_s, u"C:\\OpenVPN\\openvpn.exe"_s}};
        if (vlc_set) {
            paths[u"vlc"_s] = u"C:\\VLC\\vlc.exe"_s;
        }
        const WorkflowAction action{.kind = kind,
                                    .label = u"Label"_s,
                                    .port = port == 0 ? std::nullopt : std::optional(port),
                                    .tool_id = tool_id};
        // The call is handed over as a lambda so that outcome_text runs it itself and can give
        // failures as text too. Rows expecting an error and rows expecting a step then share one
        // comparison.
        QCOMPARE(outcome_text([&] {
                     return workflow_action_plan(action, u"Workflow"_s, target, windows,
                                                 tools_from(paths));
                 }),
                 outcome);
    }

    void action_label_and_args() {
        const ToolPathLookup none = tools_from({});
        // With an empty label the status falls back to the kind, which is why "tool" appears
        // before "indítva" in the expected text. The args must come through unchanged and in
        // order.
        WorkflowAction action{.kind = u"tool"_s, .label = {}, .tool_id = u"esptool"_s};
        action.args = QStringList{u"--chip"_s, u"esp32"_s};
        QCOMPARE(
            step_text(workflow_action_plan(action, u"Mini/ESP32 (Serial/Net)"_s, {}, true, none)),
            u"tool esptool [--chip|esp32] => Mini/ESP32 (Serial/Net) tool indítva"_s);
        // Kind and target are both empty here. The expected message names the unknown kind, so the
        // missing target does not hide it.
        const WorkflowAction nameless{.kind = {}, .label = {}};
        QCOMPARE(outcome_text(
                     [&] { return workflow_action_plan(nameless, u"Workflow"_s, {}, true, none); }),
                 u"error: Ismeretlen workflow művelet: "_s);
    }

    // Takes the actions from the real presets instead of building them by hand, which joins
    // profile_table and action_kinds end to end.
    void preset_actions_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<bool>("main");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("custom main")
            << u"Egyéni"_s << true
            << u"tool putty [-ssh|10.66.66.101] => Workflow PuTTY SSH: 10.66.66.101"_s;
        // The lookup in preset_actions is empty, so no vlc path is known and the stream opens as a
        // URL.
        QTest::newRow("camera aux")
            << u"IP kamera / ONVIF / RTSP"_s << false
            << u"url rtsp://10.66.66.101:554/ => Workflow RTSP megnyitás: 10.66.66.101"_s;
        QTest::newRow("router management main")
            << u"Router menedzsment (SSH/Web)"_s << true
            << u"url https://10.66.66.101/ => Workflow Router Web (HTTPS): 10.66.66.101"_s;
        // A target is passed in this run as well, but the "tool" kind ignores it, and so the
        // status has no address.
        QTest::newRow("openvpn client main is the indítva form")
            << u"OpenVPN kliens teszt"_s << true
            << u"tool openvpn_gui [] => Workflow OpenVPN GUI indítva"_s;
    }

    void preset_actions() {
        QFETCH(QString, preset);
        QFETCH(bool, main);
        QFETCH(QString, outcome);
        const WorkflowProfile profile = preset_workflow_profile(preset);
        // Both optionals are dereferenced unchecked, so a row may name only a preset that has the
        // chosen action.
        const WorkflowAction action = main ? *profile.main_action : *profile.aux_action;
        // Uses step_text directly, so a row added to this table has to describe a plan that
        // succeeds.
        QCOMPARE(step_text(workflow_action_plan(action, u"Workflow"_s, u"10.66.66.101"_s, true,
                                                tools_from({}))),
                 outcome);
    }

    // Two shortcuts that need no profile share one table. The "ports" and "nmap_set" columns have
    // no effect in the sftp rows.
    void quick_sftp_and_ports_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("ports");
        QTest::addColumn<bool>("nmap_set");
        QTest::addColumn<QString>("outcome");
        const QString no_target =
            u"info: Nincs cél IP. Adj meg Session cél IP-t vagy válassz ki kiosztást/felderítést."_s;
        QTest::newRow("sftp")
            << u"sftp"_s << u"10.67.90.100"_s << QString() << true
            << u"tool winscp [sftp://10.67.90.100/] => Workflow WinSCP: 10.67.90.100"_s;
        QTest::newRow("sftp no target") << u"sftp"_s << QString() << QString() << true << no_target;
        QTest::newRow("sftp hostile") << u"sftp"_s << u"-rawsettings"_s << QString() << true
                                      << u"error: Érvénytelen cél IP: -rawsettings"_s;
        // The port text goes to nmap as a single argument, with its range intact, and is repeated
        // in the status.
        QTest::newRow("proxmox ports")
            << u"nmap"_s << u"10.67.90.100"_s << u"8006,22,3128,5900-5999"_s << true
            << u"console C:\\Nmap\\nmap.exe [-Pn|-T4|-p|8006,22,3128,5900-5999|10.67.90.100] => "
               "Workflow Nmap portscan (8006,22,3128,5900-5999): 10.67.90.100"_s;
        // An empty port text falls back to 1-1000, both in the argument and in the status.
        QTest::newRow("empty ports")
            << u"nmap"_s << u"10.67.90.100"_s << QString() << true
            << u"console C:\\Nmap\\nmap.exe [-Pn|-T4|-p|1-1000|10.67.90.100] => "
               "Workflow Nmap portscan (1-1000): 10.67.90.100"_s;
        QTest::newRow("nmap no target") << u"nmap"_s << QString() << u"1-10"_s << true << no_target;
        // A valid target is given, so the missing nmap path is what produces this error.
        QTest::newRow("nmap missing") << u"nmap"_s << u"10.67.90.100"_s << u"1-10"_s << false
                                      << u"error: Nmap nincs beállítva az Eszközkönyvtárban."_s;
    }

    void quick_sftp_and_ports() {
        QFETCH(QString, which);
        QFETCH(QString, target);
        QFETCH(QString, ports);
        QFETCH(bool, nmap_set);
        QFETCH(QString, outcome);
        const std::optional<QString> nmap =
            nmap_set ? std::optional(u"C:\\Nmap\\nmap.exe"_s) : std::nullopt;
        QCOMPARE(outcome_text([&] {
                     // Anything other than "sftp" in the first column selects the port scan.
                     return which == u"sftp"
                                ? workflow_quick_sftp_plan(target)
                                : workflow_quick_nmap_ports_plan(target, ports, nmap, true);
                 }),
                 outcome);
    }

    // Follows one profile through two states: first as the preset delivers it, then with an
    // emptied label and a removed action.
    void action_buttons() {
        WorkflowProfile profile = preset_workflow_profile(u"Router recovery (DHCP/TFTP)"_s);
        WorkflowActionButtons buttons = workflow_action_buttons(profile);
        // The extra parentheses keep the comma inside the braces from splitting the macro
        // argument.
        QCOMPARE(buttons.main, (ActionButtonState{u"Tftpd64"_s, true}));
        QCOMPARE(buttons.aux, (ActionButtonState{u"TCPView"_s, true}));
        // An empty label and a missing action are different cases. The main button falls back to a
        // general caption but stays enabled, while the aux button, which has no action left, gets
        // its own caption and is disabled.
        profile.main_action->label.clear();
        profile.aux_action.reset();
        buttons = workflow_action_buttons(profile);
        QCOMPARE(buttons.main, (ActionButtonState{u"Preset fő művelet"_s, true}));
        QCOMPARE(buttons.aux, (ActionButtonState{u"Preset extra művelet"_s, false}));
    }

    // Callers may edit the profile they receive. Were the edits to reach shared data, the second
    // lookup of the same name would return the emptied port list and no main action.
    void a_copy_changed_by_a_caller_leaves_the_table_alone() {
        WorkflowProfile copy = preset_workflow_profile(u"Egyéni"_s);
        copy.capture_ports.clear();
        copy.main_action.reset();
        const WorkflowProfile fresh = preset_workflow_profile(u"Egyéni"_s);
        QCOMPARE(fresh.capture_ports, (QList<int>{22, 80, 443}));
        QVERIFY(fresh.main_action.has_value());
    }
};

// Creates a QCoreApplication, so the tests run without a display. The moc include after it is
// needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestWorkflowProfiles)
#include "test_workflow_profiles.moc"
