// Every action button of the window, pressed once each, with what it must start, run, show or
// ask; and no push button of the window or its dialogs that the table leaves out.

#include "fakes/button_table_rig.h"
#include "model/audit.h"
#include "model/config_archive.h"
#include "model/lab_profiles.h"
#include "model/mini_portscan.h"
#include "model/openvpn_client.h"
#include "model/openvpn_kit.h"
#include "model/tool_smoke.h"

#include <QDialog>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <cstring>

using namespace korvane;
using namespace korvane::testing;
using namespace Qt::StringLiterals;

namespace {

const QString CUSTOM = u"Egyéni"_s;
const QString RASPBERRY = u"Raspberry (SSH/SFTP)"_s;
const QString ESP32 = u"ESP32 (Serial/Net)"_s;
const QString ROUTER = u"Router recovery (DHCP/TFTP)"_s;
// The session target typed before the target actions.
const QString TARGET = u"10.66.66.77"_s;
const FieldText TYPED_TARGET{"ed_session_target_ip", TARGET};
// Serves both ways. As a given it goes with LeaseListed, where the lease is in the table already
// and its row is what the action works on. As an expected field it goes with LeaseOnFile, where
// the press itself has to bring the lease into the table. Giving a refresh row LeaseListed would
// let it pass without any refresh.
const FieldText LEASE_ROW{"tbl", TABLE_LEASE_IP};
// Each row that uses this pair also asks for Discovered, because the neighbour has to be in the
// discovery table before its row can be chosen.
const FieldText NEIGHBOUR_ROW{"tbl_disc", TABLE_NEIGHBOUR_IP};
// The session actions take their target from this saved session, not from the typed field, which
// is why their log lines name "bench" and 10.66.66.50. The refresh row does not use the constant
// as a given: it blanks the list first and then expects this entry to come back.
const FieldText SESSION_ROW{"lst_sessions", TABLE_SESSION};

// The launch expected wherever a row opens PuTTY, be it for an SSH target or from the tool library
// without arguments.
QString putty() {
    return table_tool(u"putty"_s);
}

// cmd.exe keeping a console open for a program and its arguments.
Launch console(const QString& program, const QStringList& args) {
    return {u"{sys}\\cmd.exe"_s, QStringList{u"/k"_s, program} + args};
}

// A lab action together with its result. Success is the default; btn_restore passes false, since
// with no saved adapter state the action does run but has nothing to restore, and the user gets a
// message instead.
LabOutcome ran(LabAction action, bool ok = true) {
    return {action, ok};
}

// Used on both sides of a row: as a given it puts the window on a preset, as an expected field it
// says which preset must be current after the press.
FieldText preset_is(const QString& preset) {
    return {"cmb_preset", preset};
}

// A program started with these arguments, and the log line that says so.
Effect starts(const Launch& launch, const QString& log) {
    // Members not named here keep their defaults, so the row asks for the launch and the log line
    // and says nothing about the rest. Designated initialisers must follow the order in which the
    // members are declared, here and in the rows of the table; C++ rejects any other order.
    return {.launch = launch, .log = {log}};
}

// For programs started directly. Rows that need a console window build their Launch with console()
// and use the overload above. A tool opened without arguments passes {} in the middle, which must
// not be left out, or the call no longer fits this overload.
Effect starts(const QString& program, const QStringList& args, const QString& log) {
    return starts(Launch{program, args}, log);
}

// A dialog of this kind, its text starting so (a file dialog: its caption).
Effect asks(const QString& kind, const QString& text) {
    // The kinds in use are "info", "question", "text_input", "save_file" and "open_file". Because
    // the start of the text is enough, a row can name the steady part, such as "Hiányzó fájlok a
    // kliens csomaghoz:", and leave out the list that follows it.
    return {.dialog = Shown{kind, text}};
}

// The quick-preset buttons of the Lab page and of the wizard: each makes its preset current.
ButtonRow preset_button(const char* button, const QString& preset) {
    // The window has to start on another preset than the one expected, or the row would be
    // fulfilled before the press and a dead button would pass. ESP32 is the usual starting point,
    // so the router button goes from ESP32 to ROUTER; the ESP32 button itself starts from CUSTOM.
    const QString before = preset == ESP32 ? CUSTOM : ESP32;
    return {button, Nothing, {preset_is(before)}, {.field = preset_is(preset)}};
}

// Each row gives the button's object name, the state the window must be in, the fields to set and
// the effect to wait for. A row's place in the list is its identity for press_data() and for the
// shards, so a row put in the middle moves later ones to other shards but changes no result. A new
// button needs a row here, or every_button_is_in_the_table() fails; a row whose button is gone
// makes the same test fail.
const std::vector<ButtonRow>& button_table() {
    // Built once, on the first call, and shared by both tests. A row must not be able to pass
    // without its press, so refresh rows blank their widget first (tbl_setup, tbl_audit, txt_ovpn)
    // and expect text in it, while clear rows put a text in first and expect it gone. Where a log
    // line ends in something that varies, the row gives its steady beginning, as in "Ping sweep
    // lefutott: ". Rows that open a file dialog or a question end there: they check that it is
    // asked, not what an answer would do.
    static const std::vector<ButtonRow> rows = {
        // ---- Lab page: adapters, presets, actions ----
        {"btn_adapters", Nothing, {}, {.lab = ran(LabAction::RefreshAdapters)}},
        preset_button("btn_quick_preset_custom", CUSTOM),
        preset_button("btn_quick_preset_raspberry", RASPBERRY),
        preset_button("btn_quick_preset_esp32", ESP32),
        preset_button("btn_quick_preset_router", ROUTER),
        {"btn_preflight",
         Nothing,
         {},
         {.lab = ran(LabAction::Preflight),
          .dialog = Shown{u"info"_s, u"Előellenőrzés rendben"_s}}},
        {"btn_apply",
         Nothing,
         {},
         {.lab = ran(LabAction::ApplyHostIp),
          .log = {u"Host IP beállítva: Ethernet 2 -> 10.66.66.1/24"_s}}},
        // The rig's notebook is the simulated Windows host with the lab port chosen, so the
        // buttons that are disabled without an adapter or off Windows (btn_start,
        // btn_leases_start, btn_setup_start, btn_quick_rdp, btn_ovpn_client_gui, and
        // btn_launch_tool and btn_wiz_launch for the Open DHCP Server) are enabled here; a row
        // whose button is disabled fails ("… is disabled"), it is never passed over.
        {"btn_start",
         Nothing,
         {},
         {.lab = ran(LabAction::StartLab),
          .log = {u"Lab adapter előkészítve: Ethernet 2 (10.66.66.1/24)"_s}}},
        {"btn_stop", LabRunning, {}, {.lab = ran(LabAction::StopLab)}},
        // The newest lease opens the Kiosztások page.
        {"btn_lab_newest_lease", LeaseListed, {}, {.page = u"leases"_s}},
        {"btn_restore",
         Nothing,
         {},
         {.lab = ran(LabAction::RestoreAdapter, false),
          .dialog = Shown{u"info"_s, u"Nincs mentett adapter állapot."_s}}},

        // ---- Lab session ----
        {"btn_session_save",
         Nothing,
         {{"ed_session_name", u"szerviz"_s}},
         {.log = {u"Lab session mentve: szerviz"_s}}},
        {"btn_session_load", Nothing, {SESSION_ROW}, {.log = {u"Lab session betöltve: bench"_s}}},
        {"btn_session_load_start",
         Nothing,
         {SESSION_ROW},
         {.lab = ran(LabAction::StartLab), .log = {u"Lab session betöltve: bench"_s}}},
        {"btn_session_delete", Nothing, {SESSION_ROW}, {.log = {u"Lab session törölve: bench"_s}}},
        {"btn_session_refresh",
         Nothing,
         {{"lst_sessions", QString()}},
         {.field = FieldText{"lst_sessions", TABLE_SESSION}}},
        {"btn_session_target_from_lease",
         LeaseListed,
         {LEASE_ROW},
         {.log = {u"Session cél IP átvéve a kiosztásból: 10.66.66.100"_s},
          .field = FieldText{"ed_session_target_ip", TABLE_LEASE_IP}}},
        {"btn_session_target_clear",
         Nothing,
         {TYPED_TARGET},
         {.log = {u"Session cél IP törölve"_s},
          .field = FieldText{"ed_session_target_ip", QString()}}},
        {"btn_session_export", Nothing, {}, asks(u"save_file"_s, u"Lab session export"_s)},
        {"btn_session_import", Nothing, {}, asks(u"open_file"_s, u"Lab session import"_s)},
        {"btn_session_ssh",
         Nothing,
         {SESSION_ROW},
         starts(putty(), {u"-ssh"_s, TABLE_SESSION_TARGET},
                u"Session PuTTY SSH: bench -> 10.66.66.50"_s)},
        {"btn_session_sftp",
         Nothing,
         {SESSION_ROW},
         starts(table_tool(u"winscp"_s), {u"sftp://10.66.66.50/"_s},
                u"Session WinSCP: bench -> 10.66.66.50"_s)},
        {"btn_session_wireshark",
         Nothing,
         {SESSION_ROW},
         starts(table_tool(u"wireshark"_s), {},
                u"Session Wireshark kérés: bench (adapter: Ethernet 2)"_s)},
        // Unasked on the running lab's network.
        {"btn_session_nmap",
         LabRunning,
         {SESSION_ROW},
         starts(console(table_tool(u"nmap"_s), {u"-sn"_s, u"10.66.66.0/24"_s}),
                u"Session Nmap sweep: bench -> 10.66.66.0/24"_s)},
        {"btn_session_tftpd64",
         Nothing,
         {},
         starts(table_tool(u"tftpd64"_s), {}, u"Tftpd64 indítva"_s)},
        {"btn_session_tcpview",
         Nothing,
         {},
         starts(table_tool(u"tcpview"_s), {}, u"TCPView indítva"_s)},
        // ---- Lab wizard ----
        preset_button("btn_wizard_preset_raspberry", RASPBERRY),
        preset_button("btn_wizard_preset_esp32", ESP32),
        preset_button("btn_wizard_preset_router", ROUTER),
        preset_button("btn_wizard_preset_custom", CUSTOM),
        {"btn_wizard_adapters", Nothing, {}, {.lab = ran(LabAction::RefreshAdapters)}},
        {"btn_wizard_apply",
         Nothing,
         {},
         {.lab = ran(LabAction::ApplyHostIp),
          .log = {u"Host IP beállítva: Ethernet 2 -> 10.66.66.1/24"_s}}},
        {"btn_wizard_start", Nothing, {}, {.lab = ran(LabAction::StartLab)}},
        {"btn_wizard_leases",
         LeaseOnFile,
         {},
         {.log = {u"Kiosztások frissítve: 1 db"_s}, .field = LEASE_ROW}},
        {"btn_wizard_stop", LabRunning, {}, {.lab = ran(LabAction::StopLab)}},
        {"btn_wizard_target_from_lease",
         LeaseListed,
         {LEASE_ROW},
         {.log = {u"Session cél IP átvéve a kiosztásból: 10.66.66.100"_s},
          .field = FieldText{"ed_session_target_ip", TABLE_LEASE_IP}}},
        {"btn_wizard_ssh",
         Nothing,
         {TYPED_TARGET},
         starts(putty(), {u"-ssh"_s, TARGET}, u"Varázsló PuTTY SSH: 10.66.66.77"_s)},
        {"btn_wizard_wireshark",
         Nothing,
         {},
         starts(table_tool(u"wireshark"_s), {}, u"Wireshark indítva"_s)},
        // The leases page shown and read again.
        {"btn_wizard_go_leases", LeaseOnFile, {}, {.page = u"leases"_s, .field = LEASE_ROW}},

        // ---- Lab workflow ----
        {"btn_flow_next_step",
         LabRunning,
         {TYPED_TARGET},
         {.dialog = Shown{u"info"_s, u"Következő lépés: indítsd: PuTTY SSH  (cél: 10.66.66.77)"_s},
          .clipboard = u"Következő lépés: indítsd: PuTTY SSH  (cél: 10.66.66.77)"_s}},
        {"btn_flow_profile",
         Nothing,
         {},
         {.lab = ran(LabAction::StartLab), .log = {u"Workflow: profil indítás végrehajtva"_s}}},
        {"btn_flow_discovery",
         Nothing,
         {},
         {.log = {u"Ping sweep lefutott: "_s}, .runs = QStringList{u"ping.exe"_s, u"arp.exe"_s}}},
        {"btn_flow_leases",
         LeaseOnFile,
         {},
         {.log = {u"Kiosztások frissítve: 1 db"_s}, .field = LEASE_ROW}},
        {"btn_flow_target_from_lease",
         LeaseListed,
         {LEASE_ROW},
         {.log = {u"Session cél IP átvéve a kiosztásból: 10.66.66.100"_s},
          .field = FieldText{"ed_session_target_ip", TABLE_LEASE_IP}}},
        {"btn_flow_target_from_discovery",
         Discovered,
         {NEIGHBOUR_ROW},
         {.log = {u"Session cél IP átvéve felderítésből: 10.66.66.101"_s},
          .field = FieldText{"ed_session_target_ip", TABLE_NEIGHBOUR_IP}}},
        {"btn_flow_ssh",
         Nothing,
         {TYPED_TARGET},
         starts(putty(), {u"-ssh"_s, TARGET}, u"Varázsló PuTTY SSH: 10.66.66.77"_s)},
        {"btn_flow_sftp",
         Nothing,
         {TYPED_TARGET},
         starts(table_tool(u"winscp"_s), {u"sftp://10.66.66.77/"_s},
                u"Workflow WinSCP: 10.66.66.77"_s)},
        {"btn_flow_wireshark",
         Nothing,
         {TYPED_TARGET},
         starts(table_tool(u"wireshark"_s),
                {u"-k"_s, u"-f"_s, u"host 10.66.66.77 or (port 22 or port 80 or port 443)"_s},
                u"Wireshark indítva preset szűrővel: 10.66.66.77"_s)},
        {"btn_flow_nmap",
         Nothing,
         {TYPED_TARGET},
         starts(console(table_tool(u"nmap"_s), {u"-Pn"_s, u"-T4"_s, u"-p"_s, u"1-1000"_s, TARGET}),
                u"Workflow Nmap portscan (1-1000): 10.66.66.77"_s)},
        {"btn_flow_tftpd64",
         Nothing,
         {},
         starts(table_tool(u"tftpd64"_s), {}, u"Tftpd64 indítva"_s)},
        {"btn_flow_tcpview",
         Nothing,
         {},
         starts(table_tool(u"tcpview"_s), {}, u"TCPView indítva"_s)},
        {"btn_flow_main_action",
         Nothing,
         {TYPED_TARGET},
         starts(putty(), {u"-ssh"_s, TARGET}, u"Workflow PuTTY SSH: 10.66.66.77"_s)},
        {"btn_flow_aux_action",
         Nothing,
         {TYPED_TARGET},
         starts(table_tool(u"winscp"_s), {u"sftp://10.66.66.77/"_s},
                u"Workflow WinSCP SFTP: 10.66.66.77"_s)},
        {"btn_flow_snapshot", Nothing, {}, asks(u"save_file"_s, u"Lab pillanatkép export"_s)},
        {"btn_flow_report",
         Nothing,
         {},
         asks(u"save_file"_s, u"Lab diagnosztikai riport export"_s)},
        // ---- Mini-workflow tabs, one of each kind on the ESP32 tab ----
        {"btn_mini_next_step_esp32",
         LabRunning,
         {TYPED_TARGET},
         asks(u"info"_s, u"Következő lépés: indítsd: Web UI (HTTP)"_s)},
        {"btn_mini_activate_esp32", Nothing, {}, {.field = preset_is(ESP32)}},
        {"btn_mini_from_lease_esp32",
         LeaseListed,
         {LEASE_ROW},
         {.field = FieldText{"ed_mini_target_esp32", TABLE_LEASE_IP}}},
        {"btn_mini_from_discovery_esp32",
         Discovered,
         {NEIGHBOUR_ROW},
         {.field = FieldText{"ed_mini_target_esp32", TABLE_NEIGHBOUR_IP}}},
        {"btn_mini_save_esp32",
         Nothing,
         {{"ed_mini_target_esp32", u"10.66.66.60"_s}},
         {.log = {u"Preset cél mentve: ESP32 (Serial/Net) -> 10.66.66.60:0"_s},
          .file = FileText{&AppPaths::preset_targets_path, u"10.66.66.60"_s}}},
        {"btn_mini_clear_esp32",
         Nothing,
         {{"ed_mini_target_esp32", u"10.66.66.60"_s}},
         {.field = FieldText{"ed_mini_target_esp32", QString()}}},
        {"btn_mini_main_action_esp32",
         Nothing,
         {TYPED_TARGET},
         {.log = {u"Mini/ESP32 (Serial/Net) Web UI (HTTP): 10.66.66.77"_s},
          .opened = u"http://10.66.66.77/"_s}},
        {"btn_mini_aux_action_esp32",
         Nothing,
         {},
         starts(table_tool(u"esptool"_s), {}, u"Mini/ESP32 (Serial/Net) esptool indítva"_s)},
        {"btn_mini_wireshark_esp32",
         Nothing,
         {TYPED_TARGET},
         {.launch = Launch{table_tool(u"wireshark"_s),
                           {u"-k"_s, u"-f"_s,
                            u"host 10.66.66.77 or (port 67 or port 68 or port 80 or port 443 or "
                            u"port 1883 or port 3232 or port 5353 or port 8080)"_s}},
          .field = preset_is(ESP32)}},
        {"btn_mini_nmap_esp32",
         Nothing,
         {TYPED_TARGET},
         {.launch = console(table_tool(u"nmap"_s),
                            {u"-Pn"_s, u"-T4"_s, u"-p"_s, u"80,443,1883,8080,3232"_s, TARGET}),
          .field = preset_is(ESP32)}},
        {"btn_mini_report_esp32",
         Nothing,
         {},
         asks(u"save_file"_s, u"Lab diagnosztikai riport export"_s)},
        // ---- One-Click ----
        {"btn_oneclick_start",
         Nothing,
         {},
         {.lab = ran(LabAction::StartLab),
          .log = {u"— One-Click indítás…"_s,
                  u"Lab adapter előkészítve: Ethernet 2 (10.66.66.1/24)"_s,
                  u"✓ Lab indítás kérése elküldve."_s}}},
        {"btn_oneclick_stop", LabRunning, {}, {.lab = ran(LabAction::StopLab)}},
        {"btn_oneclick_esp32",
         Nothing,
         {},
         {.lab = ran(LabAction::StartLab),
          .log = {u"Lab adapter előkészítve: Ethernet 2 (10.77.77.1/24)"_s,
                  u"✓ ESP32 wizard kész"_s},
          .field = preset_is(ESP32)}},
        {"btn_oneclick_router",
         Nothing,
         {},
         {.lab = ran(LabAction::StartLab),
          .log = {u"Lab adapter előkészítve: Ethernet 2 (10.88.88.1/24)"_s,
                  u"✓ Router recovery wizard kész"_s},
          .field = preset_is(ROUTER)}},
        {"btn_oneclick_diag_zip",
         Nothing,
         {},
         asks(u"save_file"_s, u"Diagnosztika export (ZIP)"_s)},
        // ---- OpenVPN ----
        {"btn_ovpn_client_refresh", Nothing, {}, {.log = {u"OpenVPN kliens lista frissítve."_s}}},
        {"btn_ovpn_client_open_dir", Nothing, {}, {.opened = u"{root}/lab_data/openvpn_keygen"_s}},
        {"btn_ovpn_client_gui",
         Nothing,
         {},
         starts(table_tool(u"openvpn_gui"_s), {}, u"OpenVPN GUI indítva: "_s)},
        {"btn_ovpn_client_stop", Nothing, {}, {.log = {OVPN_NOTHING_TO_STOP_STATUS}}},
        {"btn_ovpn_openssl_path", Nothing, {}, asks(u"open_file"_s, u"OpenSSL (openssl.exe)"_s)},
        {"btn_ovpn_easyrsa_path", Nothing, {}, asks(u"open_file"_s, u"EasyRSA batch"_s)},
        {"btn_ovpn_profile_dir",
         Nothing,
         {},
         {.log = {u"OpenVPN profil mappa megnyitva: {root}/lab_data/openvpn_keygen/labvpn"_s},
          .opened = u"{root}/lab_data/openvpn_keygen/labvpn"_s}},
        {"btn_ovpn_refresh_files",
         Nothing,
         {{"txt_ovpn", QString()}},
         {.field =
              FieldText{"txt_ovpn", u"Profil mappa: {root}/lab_data/openvpn_keygen/labvpn"_s}}},
        {"btn_ovpn_quick_pki", Nothing, {}, asks(u"info"_s, PKI_NO_OPENSSL_TEXT)},
        {"btn_ovpn_tls_key", Nothing, {}, {.log = {TLS_KEY_FALLBACK_STATUS}}},
        {"btn_ovpn_templates", Nothing, {}, {.log = {TEMPLATES_WRITTEN_STATUS}}},
        {"btn_ovpn_bundle", Nothing, {}, asks(u"info"_s, u"Hiányzó fájlok a kliens csomaghoz:"_s)},
        // ---- Üzembe helyezés ----
        {"btn_setup_tools", Nothing, {}, {.page = u"tools"_s}},
        {"btn_setup_matrix", Nothing, {}, {.page = u"matrix"_s}},
        {"btn_setup_refresh",
         Nothing,
         {{"tbl_setup", QString()}},
         {.field = FieldText{"tbl_setup", u"Rendszergazda jog"_s}}},
        {"btn_setup_tools_folder", Nothing, {}, {.opened = u"{root}/tools"_s}},
        {"btn_setup_export", Nothing, {}, asks(u"save_file"_s, CONFIG_EXPORT_TITLE)},
        {"btn_setup_import", Nothing, {}, asks(u"open_file"_s, CONFIG_IMPORT_TITLE)},
        {"btn_setup_factory_reset", Nothing, {}, asks(u"question"_s, factory_reset_question())},
        {"btn_setup_start", Nothing, {}, {.lab = ran(LabAction::StartLab)}},
        {"btn_setup_stop", LabRunning, {}, {.lab = ran(LabAction::StopLab)}},

        // ---- Eszközkönyvtár, PuTTY current ----
        {"btn_tool_version_save",
         Nothing,
         {{"ed_tool_manual_version", u"0.81"_s}},
         {.log = {u"Tool verzió mentve: putty -> 0.81"_s}}},
        {"btn_tool_version_auto",
         Nothing,
         {},
         {.log = {u"Tool auto verzió frissítve: putty -> 0.83"_s}}},
        {"btn_home",
         Nothing,
         {},
         {.log = {u"Hivatalos oldal megnyitva: PuTTY"_s}, .opened = u"https://www.putty.org/"_s}},
        {"btn_download_page",
         Nothing,
         {},
         {.log = {u"Letöltési oldal megnyitva: PuTTY"_s},
          .opened = u"https://www.putty.org/download.html"_s}},
        {"btn_tool_folder",
         Nothing,
         {},
         {.log = {u"Tool mappa megnyitva: PuTTY -> {root}/tools/putty"_s},
          .opened = u"{root}/tools/putty"_s}},
        {"btn_copy_tool_dir",
         Nothing,
         {},
         {.log = {u"Tool mappa útvonal vágólapra másolva: PuTTY"_s},
          .clipboard = u"{root}/tools/putty"_s}},
        {"btn_auto",
         Nothing,
         {},
         {.log = {u"Auto-detektálás OK: PuTTY -> {root}/tools/putty/putty.exe"_s}}},
        {"btn_pick", Nothing, {}, asks(u"open_file"_s, u"EXE kiválasztása"_s)},
        {"btn_tool_check", Nothing, {}, {.log = {u"Tool ellenőrzés kész: "_s}}},
        {"btn_launch_tool", Nothing, {}, starts(putty(), {}, u"Eszköz indítva: PuTTY"_s)},
        // ---- Telepítő varázsló, PuTTY current ----
        {"btn_wiz_download",
         Nothing,
         {},
         {.log = {u"Letöltési oldal megnyitva: PuTTY"_s},
          .opened = u"https://www.putty.org/download.html"_s}},
        {"btn_wiz_folder",
         Nothing,
         {},
         {.log = {u"Tool mappa megnyitva: PuTTY"_s}, .opened = u"{root}/tools/putty"_s}},
        {"btn_wiz_check", Nothing, {}, {.log = {u"Tool ellenőrzés kész: "_s}}},
        {"btn_wiz_pick", Nothing, {}, asks(u"open_file"_s, u"EXE kiválasztása"_s)},
        {"btn_wiz_launch", Nothing, {}, starts(putty(), {}, u"Eszköz indítva: PuTTY"_s)},
        {"btn_wiz_reset", Nothing, {}, {.log = {u"Telepítő varázsló lépések resetelve: PuTTY"_s}}},

        // ---- Státusz mátrix; its test buttons repeat per row, the first row's are pressed ----
        {"btn_tool_matrix_refresh",
         Nothing,
         {{"tbl_tools_batch", QString()}},
         {.field = FieldText{"tbl_tools_batch", u"PuTTY"_s}}},
        {"btn_tool_smoke_selected",
         Nothing,
         {{"tbl_tools_batch", u"PuTTY"_s}},
         asks(u"info"_s, SMOKE_TITLE_SELECTED + u" kész."_s)},
        {"btn_tool_smoke_filtered",
         Nothing,
         {},
         asks(u"info"_s, SMOKE_TITLE_FILTERED + u" kész."_s)},
        {"btn_tool_export_json", Nothing, {}, {.log = {u"Tool státusz JSON mentve: "_s}}},
        {"btn_tool_packs", Nothing, {}, {.opens = "dlg_tool_packs"}},
        {"btn_tool_preset_missing",
         Nothing,
         {{"txt_missing_tools", u"–"_s}},
         {.field = FieldText{"txt_missing_tools", u"Hiányzó toolok – gyors lista"_s}}},
        {"btn_tool_open_missing_dirs",
         Nothing,
         {},
         {.log = {u"Hiányzó tool mappák megnyitva: "_s}}},
        {"btn_tool_test_ok",
         Nothing,
         {},
         {.file = FileText{&AppPaths::tool_meta_path, u"\"test_state\": \"ok\""_s}}},
        {"btn_tool_test_fail",
         Nothing,
         {},
         {.file = FileText{&AppPaths::tool_meta_path, u"\"test_state\": \"fail\""_s}}},
        {"btn_tool_test_clear",
         Nothing,
         {},
         {.file = FileText{&AppPaths::tool_meta_path, u"\"test_state\": \"unknown\""_s}}},

        // ---- Tool Pack kezelő ----
        {"btn_tool_pack_new", PackManager, {}, asks(u"text_input"_s, u"Pack neve:"_s)},
        {"btn_tool_pack_delete",
         PackManager,
         {{"lst_tool_packs", u"Szerviz"_s}},
         {.log = {u"Tool Pack törölve: Szerviz"_s}}},
        {"btn_tool_pack_save", PackManager, {}, {.log = {u"Tool Pack mentés kész."_s}}},
        {"btn_tool_pack_close", PackManager, {}, {.closes = "dlg_tool_packs"}},

        // ---- Kiosztások: the lab's start and stop, discovery, reservations, lease actions ----
        {"btn_leases_start",
         Nothing,
         {},
         {.lab = ran(LabAction::StartLab),
          .log = {u"Lab adapter előkészítve: Ethernet 2 (10.66.66.1/24)"_s}}},
        {"btn_leases_stop", LabRunning, {}, {.lab = ran(LabAction::StopLab)}},
        {"btn_disc_arp",
         Nothing,
         {},
         {.log = {u"Felderítés frissítve: "_s}, .runs = QStringList{u"arp.exe"_s}}},
        {"btn_disc_sweep",
         Nothing,
         {},
         {.log = {u"Ping sweep lefutott: "_s}, .runs = QStringList{u"ping.exe"_s, u"arp.exe"_s}}},
        {"btn_disc_portscan", Nothing, {}, asks(u"info"_s, MINI_PORTSCAN_NO_TARGET)},
        {"btn_disc_session_target",
         Discovered,
         {NEIGHBOUR_ROW},
         {.log = {u"Session cél IP átvéve felderítésből: 10.66.66.101"_s},
          .field = FieldText{"ed_session_target_ip", TABLE_NEIGHBOUR_IP}}},
        {"btn_disc_to_reservation",
         Discovered,
         {NEIGHBOUR_ROW},
         {.log = {u"Foglalás űrlap feltöltve felderítésből: B8-27-EB-12-34-56 -> 10.66.66.101"_s},
          .field = FieldText{"ed_res_mac", TABLE_NEIGHBOUR_MAC}}},
        {"btn_res_from_lease",
         LeaseListed,
         {LEASE_ROW},
         {.log = {u"Foglalás űrlap feltöltve kiosztásból: 02-4B-56-00-00-01 -> 10.66.66.100"_s},
          .field = FieldText{"ed_res_mac", TABLE_LEASE_MAC}}},
        {"btn_res_save",
         Nothing,
         {{"ed_res_host", u"pi"_s},
          {"ed_res_mac", u"aa:bb:cc:dd:ee:02"_s},
          {"ed_res_ip", u"10.66.66.130"_s}},
         {.log = {u"DHCP foglalás mentve: AA-BB-CC-DD-EE-02 -> 10.66.66.130"_s},
          .file = FileText{&AppPaths::dhcp_reservations_path, u"10.66.66.130"_s}}},
        {"btn_res_delete",
         Nothing,
         {{"tbl_res", TABLE_RESERVATION_MAC}},
         {.log = {u"DHCP foglalás törölve: AA-BB-CC-DD-EE-01"_s}}},
        {"btn_res_clear",
         Nothing,
         {{"ed_res_mac", u"AA-BB-CC-DD-EE-09"_s}},
         {.field = FieldText{"ed_res_mac", QString()}}},
        {"btn_refresh_leases",
         LeaseOnFile,
         {},
         {.log = {u"Kiosztások frissítve: 1 db"_s}, .field = LEASE_ROW}},
        {"btn_quick_ssh",
         LeaseListed,
         {LEASE_ROW},
         starts(putty(), {u"-ssh"_s, TABLE_LEASE_IP}, u"PuTTY SSH: 10.66.66.100"_s)},
        {"btn_quick_sftp",
         LeaseListed,
         {LEASE_ROW},
         starts(table_tool(u"winscp"_s), {u"sftp://10.66.66.100/"_s}, u"WinSCP: 10.66.66.100"_s)},
        {"btn_quick_ping",
         LeaseListed,
         {LEASE_ROW},
         starts(console(u"{sys}\\ping.exe"_s, {TABLE_LEASE_IP, u"-t"_s}), u"Ping: 10.66.66.100"_s)},
        {"btn_quick_rdp",
         LeaseListed,
         {LEASE_ROW},
         starts(u"{sys}\\mstsc.exe"_s, {u"/v:10.66.66.100"_s}, u"RDP: 10.66.66.100"_s)},
        {"btn_quick_nmap_ports",
         LeaseListed,
         {LEASE_ROW},
         starts(console(table_tool(u"nmap"_s),
                        {u"-Pn"_s, u"-T4"_s, u"-p"_s, u"1-1000"_s, TABLE_LEASE_IP}),
                u"Nmap portscan: 10.66.66.100"_s)},
        {"btn_quick_wireshark",
         Nothing,
         {},
         starts(table_tool(u"wireshark"_s), {}, u"Wireshark indítva"_s)},
        {"btn_quick_nmap_sweep",
         Nothing,
         {},
         starts(console(table_tool(u"nmap"_s), {u"-sn"_s, u"10.66.66.0/24"_s}),
                u"Nmap sweep: 10.66.66.0/24"_s)},
        {"btn_quick_tftpd64",
         Nothing,
         {},
         starts(table_tool(u"tftpd64"_s), {}, u"Tftpd64 indítva"_s)},
        {"btn_quick_tcpview",
         Nothing,
         {},
         starts(table_tool(u"tcpview"_s), {}, u"TCPView indítva"_s)},
        // ---- Lab profilok ----
        {"btn_profile_new",
         Nothing,
         {{"ed_profile_name", u"vázlat"_s}},
         {.field = FieldText{"ed_profile_name", QString()}}},
        {"btn_profile_save",
         Nothing,
         {{"ed_profile_name", u"új profil"_s}},
         {.log = {u"Lab profil mentve: új profil"_s}}},
        {"btn_profile_apply",
         Nothing,
         {{"lst_profiles", TABLE_PROFILE}},
         {.log = {u"Lab profil aktiválva: pult"_s}, .field = preset_is(TABLE_PROFILE_PRESET)}},
        {"btn_profile_delete",
         Nothing,
         {{"lst_profiles", TABLE_PROFILE}},
         asks(u"question"_s, profile_delete_question(TABLE_PROFILE))},
        {"btn_profile_export",
         Nothing,
         {{"lst_profiles", TABLE_PROFILE}},
         asks(u"save_file"_s, PROFILE_EXPORT_TITLE)},
        {"btn_profile_import", Nothing, {}, asks(u"open_file"_s, PROFILE_IMPORT_TITLE)},
        {"btn_diag_export", Nothing, {}, asks(u"save_file"_s, u"Diagnosztika export (ZIP)"_s)},
        // ---- Műveleti napló ----
        {"btn_audit_refresh",
         Nothing,
         {{"tbl_audit", QString()}},
         {.field = FieldText{"tbl_audit", AUDIT_EMPTY_PLACEHOLDER}}},
        {"btn_audit_copy",
         Nothing,
         {},
         {.dialog = Shown{u"info"_s, AUDIT_COPIED_MESSAGE},
          .clipboard = u"# Korvane – Műveleti napló"_s}},
        {"btn_audit_clear", Nothing, {}, asks(u"question"_s, AUDIT_CLEAR_QUESTION)},
        // ---- Napló ----
        {"btn_log_copy",
         Nothing,
         {{"ed_log_filter", u"Indulás: Korvane"_s}},
         {.field = FieldText{"lbl_log_status", u"Vágólapra másolva: 1 sor."_s},
          .clipboard = u"["_s}},
        {"btn_log_clear",
         Nothing,
         {},
         {.field = FieldText{"lbl_log_status", u"Nézet törölve; a naplófájl megmarad."_s}}},
        // ---- First-run dialog ----
        {"btn_first_run_setup", FirstRun, {}, {.page = u"setup"_s}},
        {"btn_first_run_later",
         FirstRun,
         {},
         {.file = FileText{&AppPaths::setup_wizard_path, u"\"dismissed_once\": true"_s}}},
        {"btn_first_run_never",
         FirstRun,
         {},
         {.file = FileText{&AppPaths::setup_wizard_path, u"\"completed\": true"_s}}},
    };
    // The reference stays good for the whole run because the vector is static, so press() may hold
    // on to a row while its window is alive.
    return rows;
}

// The longest a press may take to show all of its effect (a lab start, a ping sweep).
constexpr int EFFECT_WAIT_MS = 10000;

// A window per row makes the table long: CTest runs it in shards side by side, each given
// KORVANE_TEST_SHARD "index/count" and keeping the rows whose position is its index modulo the
// count. Without it every row runs.
struct Shard {
    // The defaults describe the whole table as one shard: any row number modulo 1 is 0, so keeps()
    // accepts every row.
    int index = 0;
    int count = 1;

    // With "1/3" the rows 1, 4, 7 and so on are kept. Every row belongs to exactly one index from
    // 0 to count - 1, so the shards together cover the table without running a row twice, as long
    // as CTest starts each index once. The count must be at least 1, since a modulo by zero is
    // undefined; test_shard() sees to that. Dealing rows out in turn also spreads neighbours,
    // which often do similar and equally slow work, over different shards.
    bool keeps(std::size_t row) const { return int(row % std::size_t(count)) == index; }
};

// Anything that is not a proper "index/count" gives the whole table, so a mistyped setting costs
// time but does not silently drop rows. "3/3" is such a case: the indexes of three shards are 0, 1
// and 2.
Shard test_shard() {
    const QStringList parts = qEnvironmentVariable("KORVANE_TEST_SHARD").split(u'/');
    // The flags are needed because toInt() returns 0 for text that is no number, and 0 is a valid
    // index. Without them "x/3" would pass for the first of three shards.
    bool index_ok = false;
    bool count_ok = false;
    // value() gives an empty string for a part that is not there, where an index operator would
    // run past the end of the list. An unset variable or a lone "2" therefore fails the conversion
    // and ends in the default below.
    const Shard shard{parts.value(0).toInt(&index_ok), parts.value(1).toInt(&count_ok)};
    if (!index_ok || !count_ok || shard.count < 1 || shard.index < 0 ||
        shard.index >= shard.count) {
        return {};
    }
    return shard;
}

// The table's key of a button: its name, without the tab key that a mini-workflow tab's buttons
// carry ("btn_mini_save_esp32" is a "btn_mini_save").
QString kind_of(const QPushButton& button) {
    const QString name = button.objectName();
    // The search starts at the button itself and climbs through its parents, because the tab key
    // is found in the name of the enclosing tab and not reliably in the button's own. The nearest
    // ancestor with the prefix decides, and a button outside such a tab keeps its full name.
    for (const QWidget* ancestor = &button; ancestor; ancestor = ancestor->parentWidget()) {
        const QString tab = ancestor->objectName();
        if (tab.startsWith(u"mini_workflow_"_s)) {
            // The prefix has 14 characters, so "mini_workflow_esp32" leaves "esp32" and the suffix
            // is "_esp32". That turns "btn_mini_save_esp32" into "btn_mini_save".
            const QString suffix = u'_' + tab.mid(qsizetype(std::strlen("mini_workflow_")));
            // The ending is cut off just when it matches the tab's key; a button in the tab that
            // does not carry it is returned whole. With the key gone, the rows for the ESP32 tab
            // stand for the same buttons on the other tabs, which is why the table lists one of
            // each kind.
            return name.endsWith(suffix) ? name.chopped(suffix.size()) : name;
        }
    }
    return name;
}

// How the coverage names a button: by its object name, or by its text and its parent's name.
QString described(const QPushButton& button) {
    const QWidget* parent = button.parentWidget();
    // Meant for buttons without an object name: the caption, the parent's name and the parent's
    // class are what is left to find them by in the sources. A button without a parent is reported
    // as "no parent", so the null pointer is not followed.
    return u"\"%1\" in %2 (%3)"_s.arg(button.text(), parent ? parent->objectName() : QString(),
                                      parent ? QLatin1String(parent->metaObject()->className())
                                             : QLatin1String("no parent"));
}

} // namespace

// The two tests hold the table and the window together. press() takes the rows one by one and
// checks what each button does; every_button_is_in_the_table() goes the other way and looks for
// buttons that have no row.
class TestButtonTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void press_data() {
        QTest::addColumn<int>("row");
        // Read once before the loop, so all rows are dealt out by the same setting.
        const Shard shard = test_shard();
        for (std::size_t index = 0; index < button_table().size(); ++index) {
            if (shard.keeps(index)) {
                // The row is passed as its number, since an int needs no registration with Qt's
                // meta-type system, as a ButtonRow would. The tag is the button's name, so a
                // failure names the button and a single one can be run from the command line, for
                // example press:btn_start.
                QTest::newRow(button_table()[index].button) << int(index);
            }
        }
    }

    // The steps have a fixed order: build a rig in the state the row asks for, press, then wait
    // for the effect. Every row gets its own rig, so a lab started or a session deleted by one
    // press cannot help or hinder the next.
    void press() {
        QFETCH(int, row);
        const ButtonRow& entry = button_table()[std::size_t(row)];
        ButtonTableRig rig(entry.given);
        // The result is empty when the press went through and otherwise the reason why it did not,
        // such as a disabled button. Checking it before the wait gives that reason at once instead
        // of a list of missing effects ten seconds later.
        const QString failed = rig.press(entry);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // Much of what a press starts arrives later through the event loop, so a check right after
        // it would come too early. qWaitFor() keeps handling events, asks again what is still
        // missing, and returns as soon as nothing is; the full time is spent on failures alone.
        const bool happened =
            QTest::qWaitFor([&] { return rig.unmet(entry.effect).isEmpty(); }, EFFECT_WAIT_MS);
        // The list is asked for afresh after the wait, so the message names what was still
        // outstanding at the end and leaves out effects that did arrive.
        QVERIFY2(happened, qPrintable(u"missing: "_s + rig.unmet(entry.effect).join(u"; "_s)));
    }

    // Every push button of every page, Lab view and dialog is a row of the table, and has a name.
    void every_button_is_in_the_table() {
        // This test looks at the whole table whatever the shard, so one run is enough. Index 0 is
        // also what a run without a shard setting has, so it is not skipped there.
        if (test_shard().index != 0) {
            QSKIP("the first shard compares the window with the table");
        }
        // The first-run state is needed for its dialog, whose buttons have to be in the table as
        // well.
        ButtonTableRig rig(FirstRun);
        QStringList found;
        // Faults are gathered and reported together at the end, so one run shows all the buttons
        // that need a name or a row.
        QStringList faults;
        // Sorts a button into one of two lists: without a name it is a fault already, with a name
        // its kind is kept for the comparison with the table.
        const auto note = [&](const QPushButton& button) {
            if (button.objectName().isEmpty()) {
                faults << u"unnamed "_s + described(button);
            } else {
                found << kind_of(button);
            }
        };
        bool first_run_seen = false;
        // Has to be set before prepare(), or the dialog could come up with nobody to look at it.
        // The buttons are read while the dialog is open, and reject() then closes it so that the
        // test can go on to the window.
        rig.prompts->on_first_run = [&](QDialog& dialog) {
            for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
                note(*button);
            }
            first_run_seen = true;
            dialog.reject();
        };
        QVERIFY2(rig.prepare().isEmpty(), "the window was not built");
        // Waits, because the dialog need not have appeared by the time prepare() returns. If it
        // never came, its buttons would go unchecked without notice, so its absence is a failure.
        QTRY_VERIFY(first_run_seen);
        // The pages and the pack manager are opened before any button of the window is collected,
        // so that what they hold can be found.
        rig.visit_every_page();
        const QString pack_manager = rig.open_pack_manager();
        QVERIFY2(pack_manager.isEmpty(), qPrintable(pack_manager));

        // The status matrix draws its rows, and their buttons, once its scan has answered.
        const auto table_button = [&rig](const ButtonRow& entry) {
            // Searches the whole widget tree under the window and gives null while no push button
            // has that name, which the wait below relies on.
            return rig.fx.window->findChild<QPushButton*>(QLatin1String(entry.button));
        };
        const auto absent_rows = [&] {
            QStringList names;
            for (const ButtonRow& entry : button_table()) {
                // Rows for the first-run dialog are left out because that dialog has been closed
                // by now and its buttons were noted while it was open. The state is tested as a
                // bit, so a row that combined FirstRun with another state would be left out too.
                if (!(entry.given & FirstRun) && !table_button(entry)) {
                    names << QLatin1String(entry.button);
                }
            }
            return names;
        };
        // Besides catching rows whose button no longer exists, this guards the loop below, which
        // dereferences the result of table_button() for every row that is not a first-run one. It
        // must stay in front of that loop.
        QTRY_VERIFY2(absent_rows().isEmpty(),
                     qPrintable(u"no button named "_s + absent_rows().join(u", "_s)));
        QSet<QString> table;
        for (const ButtonRow& entry : button_table()) {
            // Both sides must be shortened alike: the row "btn_mini_save_esp32" enters the set as
            // "btn_mini_save", the same key that note() makes from that button on any of the tabs.
            // First-run rows go in by their plain name, since their widgets can no longer be
            // asked.
            table << (entry.given & FirstRun ? QString(QLatin1String(entry.button))
                                             : kind_of(*table_button(entry)));
        }
        for (const QPushButton* button : rig.buttons()) {
            note(*button);
        }
        // Buttons that repeat, such as the test buttons of each matrix row or the same action on
        // several tabs, share one kind. Dropping the repeats keeps a missing row from being
        // reported once per copy.
        found.removeDuplicates();
        // std::as_const keeps the range loop from detaching the implicitly shared list, which
        // would copy it for nothing.
        for (const QString& kind : std::as_const(found)) {
            if (!table.contains(kind)) {
                faults << u"not in the table: "_s + kind;
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

// Needs a full QApplication, because the tests build real windows, dialogs and push buttons.
QTEST_MAIN(TestButtonTable)
#include "test_button_table.moc"
