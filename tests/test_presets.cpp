#include "model/presets.h"

#include <QTest>

using namespace korvane;

namespace {

QString join_lines(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestPresets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fifteen_presets_in_selector_order() {
        const QStringList expected = {
            QStringLiteral("Egyéni"),
            QStringLiteral("Headless Linux / NAS (SSH/SFTP)"),
            QStringLiteral("Raspberry (SSH/SFTP)"),
            QStringLiteral("Windows mini gép (RDP/SMB)"),
            QStringLiteral("VNC eszköz / Appliance"),
            QStringLiteral("Router menedzsment (SSH/Web)"),
            QStringLiteral("Router recovery (DHCP/TFTP)"),
            QStringLiteral("ESP32 (Serial/Net)"),
            QStringLiteral("Soros + hálózat (kombinált)"),
            QStringLiteral("IoT / MQTT eszköz"),
            QStringLiteral("IP kamera / ONVIF / RTSP"),
            QStringLiteral("PXE / Netboot / TFTP"),
            QStringLiteral("Proxmox host (SSH/Web)"),
            QStringLiteral("OpenVPN kliens teszt"),
            QStringLiteral("OpenVPN szerver / kulcskezelés"),
        };
        QCOMPARE(PRESET_ORDER, expected);
        QCOMPARE(PRESET_DEFS.size(), expected.size());
        for (const QString& name : expected) {
            QVERIFY2(find_preset(name), qPrintable(name));
        }
    }

    void network_values_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("pool_start");
        QTest::addColumn<QString>("pool_end");
        QTest::addColumn<int>("lease");
        const auto row = [](const char* name, const char* host, const char* start, const char* end,
                            int lease) {
            QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(host)
                                << QString::fromUtf8(start) << QString::fromUtf8(end) << lease;
        };
        row("Headless Linux / NAS (SSH/SFTP)", "10.67.10.1", "10.67.10.100", "10.67.10.150", 86400);
        row("Raspberry (SSH/SFTP)", "10.66.66.1", "10.66.66.100", "10.66.66.150", 86400);
        row("Windows mini gép (RDP/SMB)", "10.67.20.1", "10.67.20.100", "10.67.20.170", 86400);
        row("VNC eszköz / Appliance", "10.67.30.1", "10.67.30.100", "10.67.30.150", 86400);
        row("Router menedzsment (SSH/Web)", "10.67.40.1", "10.67.40.100", "10.67.40.150", 3600);
        row("Router recovery (DHCP/TFTP)", "10.88.88.1", "10.88.88.100", "10.88.88.150", 3600);
        row("ESP32 (Serial/Net)", "10.77.77.1", "10.77.77.100", "10.77.77.150", 86400);
        row("Soros + hálózat (kombinált)", "10.67.50.1", "10.67.50.100", "10.67.50.150", 86400);
        row("IoT / MQTT eszköz", "10.67.60.1", "10.67.60.100", "10.67.60.180", 86400);
        row("IP kamera / ONVIF / RTSP", "10.67.70.1", "10.67.70.100", "10.67.70.160", 86400);
        row("PXE / Netboot / TFTP", "10.67.80.1", "10.67.80.100", "10.67.80.150", 3600);
        row("Proxmox host (SSH/Web)", "10.67.90.1", "10.67.90.100", "10.67.90.130", 86400);
        row("OpenVPN kliens teszt", "10.68.10.1", "10.68.10.100", "10.68.10.150", 86400);
        row("OpenVPN szerver / kulcskezelés", "10.68.20.1", "10.68.20.100", "10.68.20.150", 86400);
    }

    void network_values() {
        QFETCH(QString, name);
        QFETCH(QString, host);
        QFETCH(QString, pool_start);
        QFETCH(QString, pool_end);
        QFETCH(int, lease);
        const PresetDefinition* preset = find_preset(name);
        QVERIFY(preset);
        QCOMPARE(preset->host_ip, host);
        QCOMPARE(preset->prefix, std::optional(24));
        QCOMPARE(preset->pool_start, pool_start);
        QCOMPARE(preset->pool_end, pool_end);
        QCOMPARE(preset->lease, std::optional(lease));
    }

    void custom_preset_has_only_a_note() {
        const PresetDefinition* custom = find_preset(QStringLiteral("Egyéni"));
        QVERIFY(custom);
        QVERIFY(custom->host_ip.isEmpty() && custom->pool_start.isEmpty() &&
                custom->pool_end.isEmpty());
        QVERIFY(!custom->prefix && !custom->lease);
        QVERIFY(!custom->note.isEmpty());
    }

    void every_note_has_title_blank_line_and_labelled_lines() {
        const QStringList labels = {QStringLiteral("Mire jó: "),
                                    QStringLiteral("Ajánlott bekötés: "),
                                    QStringLiteral("Gyorsműveletek: "), QStringLiteral("Portok: "),
                                    QStringLiteral("Wireshark szűrő tipp: ")};
        const QHash<QString, QStringList> exceptions = {
            {QStringLiteral("Egyéni"),
             {QStringLiteral("Javaslat: "), QStringLiteral("Figyelem: ")}},
            {QStringLiteral("Soros + hálózat (kombinált)"),
             {QStringLiteral("Portok: "), QStringLiteral("Tipp: ")}},
            {QStringLiteral("OpenVPN szerver / kulcskezelés"),
             {QStringLiteral("Portok: "), QStringLiteral("Megjegyzés: ")}},
        };
        for (const QString& name : PRESET_ORDER) {
            const QStringList lines = find_preset(name)->note.split(QLatin1Char('\n'));
            QCOMPARE(lines.size(), 7);
            QVERIFY2(lines[0].contains(QStringLiteral("profil")), qPrintable(name));
            QCOMPARE(lines[1], QString());
            QStringList expected = labels;
            if (exceptions.contains(name)) {
                expected = labels.mid(0, 3) + exceptions.value(name);
            }
            for (int i = 0; i < 5; ++i) {
                QVERIFY2(lines[i + 2].startsWith(expected[i]), qPrintable(lines[i + 2]));
            }
        }
    }

    void notes_word_for_word_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("note");
        QTest::newRow("Egyéni") << QStringLiteral("Egyéni")
                                << join_lines({
                                       QStringLiteral("Egyéni profil"),
                                       QString(),
                                       QStringLiteral("Mire jó: teljesen szabad mini-lab hálózat "
                                                      "(izolált teszt adapterhez)."),
                                       QStringLiteral("Ajánlott bekötés: PC lab port -> teszt "
                                                      "eszköz vagy kis switch."),
                                       QStringLiteral("Gyorsműveletek: Ping / Wireshark / Nmap "
                                                      "az aktuális célra."),
                                       QStringLiteral("Javaslat: külön tartomány (pl. "
                                                      "10.66.66.0/24), host IP .1, DHCP pool "
                                                      ".100-.150."),
                                       QStringLiteral("Figyelem: ne ugyanazt a tartományt "
                                                      "használd, mint a fő LAN hálózatod."),
                                   });
        QTest::newRow("Router recovery")
            << QStringLiteral("Router recovery (DHCP/TFTP)")
            << join_lines({
                   QStringLiteral("Router recovery profil (DHCP/TFTP)"),
                   QString(),
                   QStringLiteral("Mire jó: firmware recovery / bootloader TFTP helyreállítás."),
                   QStringLiteral("Ajánlott bekötés: közvetlen kábel a recovery portra; gyártói "
                                  "recovery IP-t ellenőrizd."),
                   QStringLiteral("Gyorsműveletek: Tftpd64, TCPView, Wireshark, Nmap."),
                   QStringLiteral("Portok: 69 (TFTP/UDP), 67/68 (DHCP/BOOTP), plusz gyártófüggő."),
                   QStringLiteral("Wireshark szűrő tipp: bootp or tftp or arp."),
               });
        QTest::newRow("Router menedzsment")
            << QStringLiteral("Router menedzsment (SSH/Web)")
            << join_lines({
                   QStringLiteral("Router / Switch menedzsment profil (SSH/Web)"),
                   QString(),
                   QStringLiteral("Mire jó: normál admin elérés (nem recovery), állapotfelmérés, "
                                  "web UI."),
                   QStringLiteral("Ajánlott bekötés: LAN portra csatlakozz; WAN portot csak "
                                  "tudatosan használd."),
                   QStringLiteral("Gyorsműveletek: PuTTY (SSH/Telnet), Wireshark, Nmap, böngésző."),
                   QStringLiteral("Portok: 22 (SSH), 23 (Telnet), 80/443 (web admin)."),
                   QStringLiteral("Wireshark szűrő tipp: arp or dhcp or dns or tcp.port==22 or "
                                  "tcp.port==80 or tcp.port==443."),
               });
        QTest::newRow("Soros + hálózat")
            << QStringLiteral("Soros + hálózat (kombinált)")
            << join_lines({
                   QStringLiteral("Soros + hálózat (kombinált) profil"),
                   QString(),
                   QStringLiteral("Mire jó: router/switch/embedded első boot közben serial + "
                                  "DHCP + hálózati figyelés."),
                   QStringLiteral("Ajánlott bekötés: USB-Serial + lab port Ethernet egyszerre."),
                   QStringLiteral("Gyorsműveletek: PuTTY Serial (kézzel COM porttal), Wireshark, "
                                  "DHCP, Nmap."),
                   QStringLiteral("Portok: eszközfüggő; a serial log sokszor gyorsabban ad hibát."),
                   QStringLiteral("Tipp: session cél IP mellé mentsd a COM portot a session "
                                  "névben (pl. COM5)."),
               });
        QTest::newRow("OpenVPN szerver")
            << QStringLiteral("OpenVPN szerver / kulcskezelés")
            << join_lines({
                   QStringLiteral("OpenVPN szerver / kulcskezelés profil (segéd)"),
                   QString(),
                   QStringLiteral("Mire jó: szerver oldali teszt, klienscsomag előkészítés, "
                                  "PKI/kulcskezelés workflow."),
                   QStringLiteral("Ajánlott bekötés: külön teszt kliens(ek) a lab portra, "
                                  "izolált környezetben."),
                   QStringLiteral("Gyorsműveletek: Wireshark, Nmap, logok; teljes PKI varázsló "
                                  "későbbi külön modul."),
                   QStringLiteral("Portok: jellemzően 1194/UDP, de configfüggő."),
                   QStringLiteral("Megjegyzés: ez most preset + workflow jegyzet, a kulcskezelő "
                                  "segéd külön fejleszthető."),
               });
    }

    void notes_word_for_word() {
        QFETCH(QString, name);
        QFETCH(QString, note);
        QCOMPARE(preset_note(name), note);
    }

    void unknown_name_shows_the_custom_note() {
        const QString custom = find_preset(QStringLiteral("Egyéni"))->note;
        QCOMPARE(preset_note(QStringLiteral("ESP32")), custom);
        QCOMPARE(preset_note(QString()), custom);
        QVERIFY(!find_preset(QStringLiteral("esp32 (serial/net)")));
    }

    void router_recovery_fills_the_form_and_lease() {
        LabFormValues form;
        form.offer_router = true;
        form.router_ip = QStringLiteral("10.66.66.1");
        const PresetDefinition& preset =
            *find_preset(QStringLiteral("Router recovery (DHCP/TFTP)"));
        const LabFormValues applied = apply_preset_to_form(preset, form);
        QCOMPARE(applied.host_ip, QStringLiteral("10.88.88.1"));
        QCOMPARE(applied.prefix, 24);
        QCOMPARE(applied.pool_start, QStringLiteral("10.88.88.100"));
        QCOMPARE(applied.pool_end, QStringLiteral("10.88.88.150"));
        QCOMPARE(apply_preset_lease(preset, 86400), 3600);
        // The DHCP option fields are left to the form's own refresh.
        QVERIFY(applied.offer_router);
        QCOMPARE(applied.router_ip, QStringLiteral("10.66.66.1"));
    }

    void custom_preset_keeps_the_form() {
        const PresetDefinition& esp32 = *find_preset(QStringLiteral("ESP32 (Serial/Net)"));
        LabFormValues form = apply_preset_to_form(esp32, LabFormValues{});
        form.prefix = 26;
        const int lease = apply_preset_lease(esp32, 3600);
        const PresetDefinition& custom = *find_preset(QStringLiteral("Egyéni"));
        const LabFormValues kept = apply_preset_to_form(custom, form);
        QCOMPARE(kept.host_ip, QStringLiteral("10.77.77.1"));
        QCOMPARE(kept.prefix, 26);
        QCOMPARE(kept.pool_start, QStringLiteral("10.77.77.100"));
        QCOMPARE(kept.pool_end, QStringLiteral("10.77.77.150"));
        QCOMPARE(apply_preset_lease(custom, lease), 86400);
    }

    void a_prefix_outside_the_spin_range_is_clamped() {
        PresetDefinition preset;
        preset.prefix = 31;
        QCOMPARE(apply_preset_to_form(preset, LabFormValues{}).prefix, 30);
        preset.prefix = 4;
        QCOMPARE(apply_preset_to_form(preset, LabFormValues{}).prefix, 8);
    }

    void get_target_reads_wrong_types_as_empty_data() {
        QTest::addColumn<QByteArray>("targets");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<int>("port");
        QTest::newRow("stored") << QByteArray(R"({"P": {"ip": " 10.66.66.120 ", "port": 22}})")
                                << QStringLiteral("10.66.66.120") << 22;
        QTest::newRow("port as number text")
            << QByteArray(R"({"P": {"ip": "10.0.0.5", "port": " 8080 "}})")
            << QStringLiteral("10.0.0.5") << 8080;
        QTest::newRow("port text not a number")
            << QByteArray(R"({"P": {"ip": "10.0.0.5", "port": "ssh"}})")
            << QStringLiteral("10.0.0.5") << 0;
        QTest::newRow("port empty text") << QByteArray(R"({"P": {"port": ""}})") << QString() << 0;
        QTest::newRow("port out of range")
            << QByteArray(R"({"P": {"port": 70000}})") << QString() << 0;
        QTest::newRow("port a list") << QByteArray(R"({"P": {"port": [22]}})") << QString() << 0;
        QTest::newRow("ip a number")
            << QByteArray(R"({"P": {"ip": 5, "port": 22}})") << QString() << 22;
        QTest::newRow("entry not a map") << QByteArray(R"({"P": "10.0.0.5"})") << QString() << 0;
        QTest::newRow("no entry") << QByteArray(R"({"Q": {"ip": "10.0.0.5"}})") << QString() << 0;
        QTest::newRow("file not a map") << QByteArray("[1, 2]") << QString() << 0;
    }

    void get_target_reads_wrong_types_as_empty() {
        QFETCH(QByteArray, targets);
        QFETCH(QString, ip);
        QFETCH(int, port);
        const PresetTarget target =
            get_preset_target(Json::parse(targets.toStdString()), QStringLiteral("P"));
        QCOMPARE(target.ip, ip);
        QCOMPARE(target.port, port);
    }

    void get_target_with_blank_name_is_empty() {
        const Json targets = Json::parse(R"({"": {"ip": "10.0.0.5", "port": 22}})");
        const PresetTarget target = get_preset_target(targets, QStringLiteral("  "));
        QVERIFY(target.ip.isEmpty());
        QCOMPARE(target.port, 0);
    }

    void set_target_replaces_the_entry_under_the_trimmed_name() {
        Json targets = Json::parse(R"json({"Raspberry (SSH/SFTP)":
            {"ip": "10.66.66.9", "port": 22, "updated_at": "x", "extra": 1}})json");
        QVERIFY(set_preset_target(targets, QStringLiteral(" Raspberry (SSH/SFTP) "),
                                  QStringLiteral(" 10.66.66.120 "), 2222,
                                  QStringLiteral("2026-01-02 03:04:05")));
        const Json expected = Json::parse(R"json({"Raspberry (SSH/SFTP)":
            {"ip": "10.66.66.120", "port": 2222, "updated_at": "2026-01-02 03:04:05"}})json");
        QVERIFY(targets == expected);
        QVERIFY(targets.begin().value().begin().key() == "ip");
    }

    void set_target_with_blank_name_changes_nothing() {
        Json targets = Json::object();
        QVERIFY(!set_preset_target(targets, QStringLiteral("   "), QStringLiteral("10.0.0.1"), 22,
                                   QStringLiteral("now")));
        QVERIFY(targets == Json::object());
    }

    void set_target_with_empty_address_stores_empty_ip() {
        Json targets = Json::array();
        QVERIFY(set_preset_target(targets, QStringLiteral("P"), QString(), 0, QStringLiteral("t")));
        QVERIFY(targets == Json::parse(R"({"P": {"ip": "", "port": 0, "updated_at": "t"}})"));
        QCOMPARE(get_preset_target(targets, QStringLiteral("P")).port, 0);
    }
};

QTEST_GUILESS_MAIN(TestPresets)
#include "test_presets.moc"
