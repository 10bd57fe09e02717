#include "model/workflow_panel.h"

#include <QTest>
#include <map>

using namespace korvane;
using namespace Qt::StringLiterals;

namespace {

const QString ESP32 = u"ESP32 (Serial/Net)"_s;

ToolPathLookup installed(QStringList ids) {
    return [ids = std::move(ids)](const QString& id) -> std::optional<QString> {
        return ids.contains(id) ? std::optional(u"C:/tools/"_s + id + u".exe"_s) : std::nullopt;
    };
}

WorkflowPanelInput esp32_input() {
    WorkflowPanelInput input;
    input.preset = ESP32;
    input.adapter_alias = u"Ethernet 2"_s;
    input.link_label = u"Up (1 Gbps)"_s;
    input.host_ip = u"10.77.77.1"_s;
    input.prefix = 24;
    input.effective_target = u"10.77.77.100"_s;
    input.profile = preset_workflow_profile(ESP32);
    return input;
}

// Everything the next-step tests vary: the lab runs, every tool resolves, nothing is chosen.
NextStepInput ready_input() {
    NextStepInput input;
    input.required_tools = {u"putty"_s, u"nmap"_s};
    input.resolve = installed({u"putty"_s, u"nmap"_s});
    input.catalog_tools = tool_defs_from_json(Json::parse(R"([{"id": "nmap", "name": "Nmap"}])"));
    input.lab_running = true;
    input.main_action_label = u"Web UI (HTTP)"_s;
    return input;
}

} // namespace

class TestWorkflowPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void template_ids_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");
        QTest::newRow("general") << u"Általános lab riport"_s << u"general"_s;
        QTest::newRow("router recovery") << u"Router recovery riport"_s << u"router_recovery"_s;
        QTest::newRow("esp32") << u"ESP32 hálózati teszt riport"_s << u"esp32_net_test"_s;
        QTest::newRow("both words, any case") << u"RECOVERY of a ROUTER"_s << u"router_recovery"_s;
        QTest::newRow("router alone") << u"Router riport"_s << u"general"_s;
        QTest::newRow("router recovery before esp32")
            << u"esp32 router recovery"_s << u"router_recovery"_s;
        QTest::newRow("empty") << QString() << u"general"_s;
    }
    void template_ids() {
        QFETCH(QString, text);
        QFETCH(QString, id);
        QCOMPARE(template_id_from_text(text), id);
    }

    void combo_texts_give_the_three_ids() {
        QStringList ids;
        for (const QString& text : REPORT_TEMPLATE_TEXTS) {
            ids << template_id_from_text(text);
        }
        QCOMPARE(ids, (QStringList{u"general"_s, u"router_recovery"_s, u"esp32_net_test"_s}));
    }

    void whole_text_of_a_stopped_lab() {
        QCOMPARE(workflow_panel_text(esp32_input()),
                 u"Lab workflow – állapot\n"
                 "\n"
                 "• Preset: ESP32 (Serial/Net)\n"
                 "• Adapter: Ethernet 2\n"
                 "• Link: Up (1 Gbps)\n"
                 "• Host hálózat: 10.77.77.1/24\n"
                 "• Lab fut: nem\n"
                 "• Kiosztások: 0 db\n"
                 "• Felderítés (ARP): 0 db\n"
                 "• Session cél IP: (nincs)\n"
                 "• Preset cél IP/port: (nincs)\n"
                 "• Effektív cél IP: 10.77.77.100\n"
                 "\n"
                 "Preset workflow profil\n"
                 "• Célzott Nmap portok: 80,443,1883,8080,3232\n"
                 "• Wireshark extra port szűrő: 67, 68, 80, 443, 1883, 5353, 3232, 8080\n"
                 "• Fő preset művelet: Web UI (HTTP)\n"
                 "• Extra preset művelet: esptool\n"
                 "• ESP32: gyakori portok HTTP/OTA/MQTT + mDNS (5353).\n"
                 "• Az esptool helyi flasheléshez/diagnosztikához külön használható.\n"
                 "\n"
                 "Workflow javaslat\n"
                 "1) Profil indítása (Host IP + DHCP backend, ha be van kapcsolva).\n"
                 "2) Csatlakoztasd az eszközt a lab portra.\n"
                 "3) Kiosztások frissítése; ha nincs DHCP cím, használd a Felderítés (Ping+ARP) "
                 "gombot.\n"
                 "4) Indíts preset fő/extra műveletet, majd Wireshark/Nmap ellenőrzést a workflow "
                 "gombokkal.\n"
                 "5) ESP32-nál Wireshark + Nmap jó gyors diagnosztika (DHCP/mDNS/HTTP/MQTT).\n"
                 "\n"
                 "Tipp\n"
                 "• A Lab pillanatkép export JSON a nyers állapot mentéséhez jó.\n"
                 "• A Lab diagnosztikai riport (TXT/HTML) emberi olvasásra és hibajegyhez "
                 "csatolásra ideális."_s);
    }

    // The lines that follow the lab, the leases and the saved target.
    void lines_follow_the_state_data() {
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("leases");
        QTest::addColumn<QString>("target_ip");
        QTest::addColumn<int>("port");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QString step1_stopped =
            u"1) Profil indítása (Host IP + DHCP backend, ha be van kapcsolva)."_s;
        const QString step1_running = u"1) Lab fut – csatlakoztasd / indítsd újra a kliens "
                                      u"eszközt."_s;
        const QString step2 = u"2) Csatlakoztasd az eszközt a lab portra."_s;
        const QString step3_none = u"3) Kiosztások frissítése; ha nincs DHCP cím, használd a "
                                   u"Felderítés (Ping+ARP) gombot."_s;
        const QString step3_some = u"3) Válassz kiosztást és vedd át cél IP-nek (vagy használd a "
                                   u"Session cél IP-t)."_s;
        QTest::newRow("running, leases, port 0")
            << true << 3 << u"10.77.77.120"_s << 0
            << QStringList{u"• Lab fut: igen"_s, u"• Kiosztások: 3 db"_s, step1_running, step3_some,
                           u"• Preset cél IP/port: 10.77.77.120"_s}
            << QStringList{step1_stopped, step2, step3_none};
        QTest::newRow("stopped, no leases, port 8080")
            << false << 0 << u"10.77.77.120"_s << 8080
            << QStringList{u"• Lab fut: nem"_s, step1_stopped, step2, step3_none,
                           u"• Preset cél IP/port: 10.77.77.120/8080"_s}
            << QStringList{step1_running, step3_some};
        QTest::newRow("no address, a port")
            << false << 1 << QString() << 22 << QStringList{u"• Preset cél IP/port: (nincs)/22"_s}
            << QStringList{};
    }
    void lines_follow_the_state() {
        QFETCH(bool, running);
        QFETCH(int, leases);
        QFETCH(QString, target_ip);
        QFETCH(int, port);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        WorkflowPanelInput input = esp32_input();
        input.lab_running = running;
        input.lease_count = leases;
        input.preset_target = {target_ip, port};
        const QStringList lines = workflow_panel_text(input).split(u'\n');
        for (const QString& line : present) {
            QVERIFY2(lines.contains(line), qPrintable(line));
        }
        for (const QString& line : absent) {
            QVERIFY2(!lines.contains(line), qPrintable(line));
        }
    }

    void empty_readings_show_placeholders() {
        WorkflowPanelInput input;
        input.preset = u"Egyéni"_s;
        input.profile = preset_workflow_profile(input.preset);
        input.profile.capture_ports.clear();
        const QStringList lines = workflow_panel_text(input).split(u'\n');
        for (const QString& line :
             {u"• Adapter: (nincs)"_s, u"• Link: -"_s, u"• Host hálózat: -/24"_s,
              u"• Session cél IP: (nincs)"_s, u"• Effektív cél IP: (nincs)"_s,
              u"• Wireshark extra port szűrő: -"_s}) {
            QVERIFY2(lines.contains(line), qPrintable(line));
        }
        // "Egyéni" has no step 5: step 4 is followed by the tips.
        const qsizetype step4 =
            lines.indexOf(u"4) Indíts preset fő/extra műveletet, majd "
                          u"Wireshark/Nmap ellenőrzést a workflow gombokkal."_s);
        QVERIFY(step4 > 0);
        QCOMPARE(lines.at(step4 + 1), QString());
        QCOMPARE(lines.at(step4 + 2), u"Tipp"_s);
    }

    // A device's maker suggests the preset that fits it, when another one is on show.
    void preset_hint_from_the_maker_data() {
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("hint"); // the suggested preset; empty: none
        QTest::newRow("Espressif, custom lab")
            << u"Espressif Inc."_s << u"Egyéni"_s << u"ESP32 (Serial/Net)"_s;
        QTest::newRow("Espressif, ESP32 lab") << u"Espressif Inc."_s << ESP32 << QString();
        QTest::newRow("camera maker, any case")
            << u"HANGZHOU HIKVISION DIGITAL TECHNOLOGY CO.,LTD."_s << u"Egyéni"_s
            << u"IP kamera / ONVIF / RTSP"_s;
        QTest::newRow("router maker")
            << u"Routerboard.com"_s << ESP32 << u"Router menedzsment (SSH/Web)"_s;
        QTest::newRow("kept table name")
            << u"Raspberry Pi"_s << u"Egyéni"_s << u"Raspberry (SSH/SFTP)"_s;
        QTest::newRow("other maker") << u"Intel Corporate"_s << u"Egyéni"_s << QString();
        QTest::newRow("unknown") << u"Ismeretlen"_s << u"Egyéni"_s << QString();
    }

    void preset_hint_from_the_maker() {
        QFETCH(QString, vendor);
        QFETCH(QString, current);
        QFETCH(QString, hint);
        const std::optional<PresetHint> found =
            preset_hint({{u"10.77.77.5"_s, u"Ismeretlen"_s}, {u" 10.77.77.9"_s, vendor}}, current);
        QCOMPARE(found ? found->preset : QString(), hint);
        WorkflowPanelInput input = esp32_input();
        input.preset = current;
        input.preset_hint = found;
        const QString line = u"• Javaslat: a(z) 10.77.77.9 eszköz gyártója "_s + vendor +
                             u" – ehhez a(z) „"_s + hint + u"” preset illik."_s;
        QCOMPARE(workflow_panel_text(input).split(u'\n').contains(line), !hint.isEmpty());
    }

    void step5_by_preset_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("step");
        QTest::newRow("router recovery")
            << u"Router recovery (DHCP/TFTP)"_s
            << u"5) Router recovery módban indítsd a Tftpd64 + TCPView eszközöket is."_s;
        QTest::newRow("pxe") << u"PXE / Netboot / TFTP"_s
                             << u"5) PXE/TFTP módban Tftpd64 + Wireshark (BOOTP/TFTP) a fő "
                                u"diagnosztika."_s;
        QTest::newRow("iot") << u"IoT / MQTT eszköz"_s
                             << u"5) MQTT eszközöknél Wireshark + Nmap + cél IP monitor a "
                                u"leghasznosabb."_s;
        QTest::newRow("raspberry") << u"Raspberry (SSH/SFTP)"_s
                                   << u"5) Linux/NAS esetén PuTTY/WinSCP cél IP-re jellemzően az "
                                      u"első lépés."_s;
        QTest::newRow("nas") << u"Headless Linux / NAS (SSH/SFTP)"_s
                             << u"5) Linux/NAS esetén PuTTY/WinSCP cél IP-re jellemzően az első "
                                u"lépés."_s;
        QTest::newRow("windows") << u"Windows mini gép (RDP/SMB)"_s
                                 << u"5) Windows gépnél használd a preset RDP gombot, majd "
                                    u"ellenőrizd SMB/WinRM portokat Nmap-pel."_s;
        QTest::newRow("vnc") << u"VNC eszköz / Appliance"_s
                             << u"5) VNC eszköznél Nmap-pel nézd a 5900/5800 portot, majd indíts "
                                u"VNC viewert."_s;
        QTest::newRow("camera") << u"IP kamera / ONVIF / RTSP"_s
                                << u"5) Kameránál Nmap + böngésző + RTSP kliens a tipikus első "
                                   u"lépés."_s;
        QTest::newRow("proxmox") << u"Proxmox host (SSH/Web)"_s
                                 << u"5) Proxmoxnál böngészőben a https://<IP>:8006 és PuTTY SSH "
                                    u"a tipikus belépés."_s;
        QTest::newRow("openvpn client")
            << u"OpenVPN kliens teszt"_s
            << u"5) OpenVPN kliensnél Wireshark (1194) + logok + Nmap tunnel utáni ellenőrzés."_s;
        QTest::newRow("openvpn server") << u"OpenVPN szerver / kulcskezelés"_s
                                        << u"5) Ez jelenleg workflow/preset segéd; a PKI "
                                           u"kulcskezelő külön modul lehet a következő körben."_s;
        QTest::newRow("serial") << u"Soros + hálózat (kombinált)"_s
                                << u"5) Kombinált módban indíts serial PuTTY-t (COM port) és "
                                   u"figyeld közben a DHCP/Nmap forgalmat."_s;
        QTest::newRow("router management") << u"Router menedzsment (SSH/Web)"_s
                                           << u"5) Router menedzsmentnél LAN portra csatlakozz, "
                                              u"majd SSH/Web admin elérést tesztelj."_s;
        QTest::newRow("first match wins")
            << u"ESP32 a Router recovery mellett"_s
            << u"5) Router recovery módban indítsd a Tftpd64 + TCPView eszközöket is."_s;
        QTest::newRow("case-sensitive") << u"esp32"_s << QString();
        QTest::newRow("custom") << u"Egyéni"_s << QString();
    }
    void step5_by_preset() {
        QFETCH(QString, preset);
        QFETCH(QString, step);
        QCOMPARE(workflow_step5_line(preset).value_or(QString()), step);
    }

    void next_step_data() {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QStringList>("sources"); // session, preset target, selected lease
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("message");
        const QStringList all = {u"putty"_s, u"nmap"_s};
        const QStringList target = {QString(), QString(), u"10.77.77.101"_s};
        QTest::newRow("missing tool by its display name, lab running and a target")
            << QStringList{u"putty"_s} << true << QStringList{u"10.77.77.5"_s, QString(), QString()}
            << u"Web UI (HTTP)"_s
            << u"Hiányzó tool: Nmap  → állítsd be az Eszközkönyvtárban (Tool ellenőrzés / EXE "
               u"útvonal)."_s;
        QTest::newRow("missing tool without a catalog entry, by its id")
            << QStringList{u"nmap"_s} << false << target << QString()
            << u"Hiányzó tool: putty  → állítsd be az Eszközkönyvtárban (Tool ellenőrzés / EXE "
               u"útvonal)."_s;
        QTest::newRow("no lab")
            << all << false << target << u"Web UI (HTTP)"_s
            << u"Következő lépés: Profil indítása (Host IP + DHCP, ha be van kapcsolva)."_s;
        QTest::newRow("no target")
            << all << true << QStringList{u"  "_s, QString(), QString()} << u"Web UI (HTTP)"_s
            << u"Következő lépés: válassz/készíts cél IP-t (Kiosztások vagy Felderítés), majd "
               u"mentsd el presethez."_s;
        QTest::newRow("selected lease") << all << true << target << u"Web UI (HTTP)"_s
                                        << u"Következő lépés: indítsd: Web UI (HTTP)  (cél: "
                                           u"10.77.77.101)"_s;
        QTest::newRow("session target before the others")
            << all << true << QStringList{u" 10.77.77.5 "_s, u"10.77.77.6"_s, u"10.77.77.7"_s}
            << u"PuTTY SSH"_s << u"Következő lépés: indítsd: PuTTY SSH  (cél: 10.77.77.5)"_s;
        QTest::newRow("preset target before the lease, default label")
            << all << true << QStringList{QString(), u"10.77.77.6"_s, u"10.77.77.7"_s} << QString()
            << u"Következő lépés: indítsd: Preset fő művelet  (cél: 10.77.77.6)"_s;
    }
    void next_step() {
        QFETCH(QStringList, installed);
        QFETCH(bool, running);
        QFETCH(QStringList, sources);
        QFETCH(QString, label);
        QFETCH(QString, message);
        NextStepInput input = ready_input();
        input.resolve = ::installed(installed);
        input.lab_running = running;
        input.session_target = sources.at(0);
        input.preset_target = sources.at(1);
        input.selected_lease = sources.at(2);
        input.main_action_label = label;
        QCOMPARE(next_step_message(input), message);
    }

    void next_step_box() {
        QCOMPARE(next_step_box_text(u"Következő lépés: x"_s),
                 u"Következő lépés: x\n\n(A szöveg vágólapra másolva)"_s);
    }

    void mini_tabs_in_order() {
        QStringList rows;
        for (const MiniWorkflowTab& tab : mini_workflow_tabs()) {
            rows << tab.title + u" | "_s + tab.preset + u" | "_s + tab.template_text;
            QVERIFY2(PRESET_ORDER.contains(tab.preset), qPrintable(tab.preset));
        }
        QCOMPARE(rows, (QStringList{
                           u"ESP32 | ESP32 (Serial/Net) | ESP32 hálózati teszt riport"_s,
                           u"Proxmox | Proxmox host (SSH/Web) | Általános lab riport"_s,
                           u"Kamera | IP kamera / ONVIF / RTSP | Általános lab riport"_s,
                           u"OpenVPN | OpenVPN kliens teszt | Általános lab riport"_s,
                       }));
    }

    void mini_action_texts() {
        WorkflowProfile profile = preset_workflow_profile(ESP32);
        QCOMPARE(mini_main_action_text(profile), u"Web UI (HTTP)"_s);
        QCOMPARE(mini_aux_action_text(profile), u"esptool"_s);
        profile.main_action.reset();
        profile.aux_action->label.clear();
        QCOMPARE(mini_main_action_text(profile), u"Fő művelet"_s);
        QCOMPARE(mini_aux_action_text(profile), u"Extra művelet"_s);
    }

    void one_click_outcome() {
        QCOMPARE(one_click_outcome_line(true), u"✓ Lab indítás kérése elküldve."_s);
        QCOMPARE(one_click_outcome_line(false), u"✗ Lab indítás megszakítva / sikertelen."_s);
    }
};

QTEST_GUILESS_MAIN(TestWorkflowPanel)
#include "test_workflow_panel.moc"
