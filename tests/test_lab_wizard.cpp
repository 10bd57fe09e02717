/*
 * Checks the lab wizard: which address it aims at, which programs a saved session or the wizard
 * would launch, and the help text it shows. Launch plans are not run. They are turned into one
 * line of text that names the tool, its arguments and the log line, or the error or hint given
 * instead. Address choice and launches are table driven, with the _data slot supplying rows to the
 * slot of the same name. The help text is split into lines and compared by position, so the order
 * and number of its lines matter as much as their wording.
 */
#include "fakes/launch_plan_text.h"
#include "model/lab_wizard.h"
#include "model/presets.h"

#include <QTest>

using namespace korvane;
using namespace korvane::testing;
using namespace Qt::StringLiterals;

namespace {

// The effective target is set directly and not worked out from the pool, since the help text
// prints the value it is given. Callers vary only DHCP and the lease count, the two values that
// decide which hints appear.
LabWizardInput running_lab(bool dhcp, int leases) {
    LabWizardInput input;
    input.preset = u"Raspberry (SSH/SFTP)"_s;
    input.adapter_alias = u"Ethernet 2"_s;
    input.link_label = u"Up (1 Gbps)"_s;
    input.host_ip = u"10.66.66.1"_s;
    input.prefix = 24;
    input.pool_start = u"10.66.66.100"_s;
    input.pool_end = u"10.66.66.150"_s;
    input.dhcp_enabled = dhcp;
    input.lab_running = true;
    input.lease_count = leases;
    input.effective_target = u"10.66.66.100"_s;
    return input;
}

// Hints of a running lab that depend on leases. The truth table in
// wizard_text_of_a_running_lab_data says when each one is expected.
const QString CABLE_LINE = u"• Ha nincs kiosztás: ellenőrizd a kábelt/linket, majd Frissítés."_s;
const QString PICK_LINE = u"• Válassz ki egy kiosztást és használd a gyorsindítókat."_s;

} // namespace

class TestLabWizard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows go down the order of preference: each one empties one more source than the row
    // before, so the next source has to take over.
    void effective_target_data() {
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("lease");
        QTest::addColumn<QString>("pool");
        QTest::addColumn<QString>("target");
        QTest::newRow("session field first")
            << u"10.66.66.9"_s << u"10.66.66.50"_s << u"10.66.66.101"_s << u"10.66.66.100"_s
            << u"10.66.66.9"_s;
        // A session field holding only spaces counts as empty, so the preset target takes its
        // place.
        QTest::newRow("preset target next") << u"  "_s << u"10.66.66.50"_s << u"10.66.66.101"_s
                                            << u"10.66.66.100"_s << u"10.66.66.50"_s;
        QTest::newRow("then the selected lease") << QString() << QString() << u"10.66.66.101"_s
                                                 << u"10.66.66.100"_s << u"10.66.66.101"_s;
        // The address is trimmed on its way out, too: the spaces around the pool start must not
        // reach the target.
        QTest::newRow("then the pool start")
            << QString() << QString() << QString() << u" 10.66.66.100 "_s << u"10.66.66.100"_s;
        QTest::newRow("nothing") << QString() << QString() << QString() << QString() << QString();
        // Not validated here: a broken choice is refused by the launch, not skipped.
        QTest::newRow("invalid session text still chosen")
            << u"nem-ip"_s << u"10.66.66.50"_s << QString() << QString() << u"nem-ip"_s;
    }

    void effective_target() {
        QFETCH(QString, session);
        QFETCH(QString, preset);
        QFETCH(QString, lease);
        QFETCH(QString, pool);
        QFETCH(QString, target);
        // The braces fill the input by position: session, preset, lease, pool. Swapping two
        // members of the type would mix up the priorities without a compile error.
        QCOMPARE(effective_target_ip_for_wizard({session, preset, lease, pool}), target);
    }

    void session_target_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("target");
        // target_ip wins over a pool start that is also present, and its spaces are removed.
        QTest::newRow("target") << uR"j({"target_ip":" 10.1.1.9 ","pool_start":"10.1.1.100"})j"_s
                                << u"10.1.1.9"_s;
        QTest::newRow("pool start")
            << uR"j({"target_ip":"","pool_start":"10.66.66.100","host_ip":"10.66.66.1"})j"_s
            << u"10.66.66.100"_s;
        // Keys that are absent behave like empty ones, so the search moves on to the host.
        QTest::newRow("host") << uR"j({"host_ip":"10.66.66.1"})j"_s << u"10.66.66.1"_s;
        // The single space in pool_start counts as empty. With nothing left the result is an empty
        // string, not an error.
        QTest::newRow("nothing") << uR"j({"target_ip":"","pool_start":" ","host_ip":""})j"_s
                                 << QString();
        // A list instead of a map has no keys to read and gives the same empty result as a map
        // without addresses.
        QTest::newRow("not a map") << u"[]"_s << QString();
    }

    void session_target() {
        QFETCH(QString, record);
        QFETCH(QString, target);
        QCOMPARE(session_target_ip(Json::parse(record.toStdString())), target);
    }

    void session_launches_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("nmap_set");
        QTest::addColumn<QString>("outcome");
        // Has no target_ip, so SSH and SFTP must fall back to pool_start. The host is there as
        // well and must not be picked first.
        const QString pool_only = uR"j({"pool_start":"10.66.66.100","host_ip":"10.66.66.1"})j"_s;
        const QString nothing = uR"j({"target_ip":"","pool_start":"","host_ip":""})j"_s;
        const QString no_address =
            u"error: A sessionben nincs használható cél IP (pool_start/host_ip)."_s;
        // In the expected text, arguments stand in square brackets with a bar between them, and
        // the log line follows the arrow. An address with its own argument shows that it is not
        // glued to the option.
        QTest::newRow("ssh with target")
            << u"ssh"_s << uR"j({"target_ip":"10.66.66.120"})j"_s << true
            << u"tool putty [-ssh|10.66.66.120] => Session PuTTY SSH: Pi -> 10.66.66.120"_s;
        QTest::newRow("ssh pool start fallback")
            << u"ssh"_s << pool_only << true
            << u"tool putty [-ssh|10.66.66.100] => Session PuTTY SSH: Pi -> 10.66.66.100"_s;
        QTest::newRow("ssh nothing") << u"ssh"_s << nothing << true << no_address;
        // The text starts with a dash, so PuTTY would take it for an option and not for a host. It
        // has to be refused before a plan exists.
        QTest::newRow("ssh hostile") << u"ssh"_s << uR"j({"target_ip":"-load evil"})j"_s << true
                                     << u"error: Érvénytelen cél IP: -load evil"_s;
        QTest::newRow("sftp pool start fallback")
            << u"sftp"_s << pool_only << true
            << u"tool winscp [sftp://10.66.66.100/] => Session WinSCP: Pi -> 10.66.66.100"_s;
        QTest::newRow("sftp nothing") << u"sftp"_s << nothing << true << no_address;
        QTest::newRow("sweep /26")
            << u"nmap"_s << uR"j({"host_ip":"192.168.50.7","prefix":26})j"_s << true
            << u"console C:\\Nmap\\nmap.exe [-sn|192.168.50.0/26] => Session Nmap sweep: Pi -> 192.168.50.0/26"_s;
        QTest::newRow("sweep prefix missing")
            << u"nmap"_s << uR"j({"host_ip":"10.66.66.1"})j"_s << true
            << u"console C:\\Nmap\\nmap.exe [-sn|10.66.66.0/24] => Session Nmap sweep: Pi -> 10.66.66.0/24"_s;
        // A stored prefix of 0 is treated like a missing one and becomes 24. Taken literally it
        // would sweep the whole IPv4 range.
        QTest::newRow("sweep prefix zero")
            << u"nmap"_s << uR"j({"host_ip":"10.66.66.1","prefix":0})j"_s << true
            << u"console C:\\Nmap\\nmap.exe [-sn|10.66.66.0/24] => Session Nmap sweep: Pi -> 10.66.66.0/24"_s;
        // 32 is the upper end of the accepted prefixes: all bits are kept, so the sweep covers the
        // single address 10.66.66.9.
        QTest::newRow("sweep /32 as stored")
            << u"nmap"_s << uR"j({"host_ip":"10.66.66.9","prefix":32})j"_s << true
            << u"console C:\\Nmap\\nmap.exe [-sn|10.66.66.9/32] => Session Nmap sweep: Pi -> 10.66.66.9/32"_s;
        QTest::newRow("sweep /4 as stored")
            << u"nmap"_s << uR"j({"host_ip":"10.66.66.9","prefix":4})j"_s << true
            << u"console C:\\Nmap\\nmap.exe [-sn|0.0.0.0/4] => Session Nmap sweep: Pi -> 0.0.0.0/4"_s;
        // 40 is not possible for IPv4 and is replaced by 24. It is not cut down to 32, which would
        // leave one address.
        QTest::newRow("sweep prefix out of range")
            << u"nmap"_s << uR"j({"host_ip":"10.66.66.9","prefix":40})j"_s << true
            << u"console C:\\Nmap\\nmap.exe [-sn|10.66.66.0/24] => Session Nmap sweep: Pi -> 10.66.66.0/24"_s;
        // Unlike SSH and SFTP, the sweep does not fall back to pool_start, because it needs the
        // host to work out the network.
        QTest::newRow("sweep without host")
            << u"nmap"_s << uR"j({"pool_start":"10.66.66.100"})j"_s << true
            << u"error: A sessionben nincs host IP mentve."_s;
        // The host is checked as a whole, so a valid address followed by more text is refused and
        // nothing of it gets into the command line.
        QTest::newRow("sweep invalid host")
            << u"nmap"_s << uR"j({"host_ip":"10.66.66.1 & calc"})j"_s << true
            << u"error: Érvénytelen cél IP: 10.66.66.1 & calc"_s;
        // The host is valid here, so the error can come only from the missing nmap path.
        QTest::newRow("sweep without nmap")
            << u"nmap"_s << uR"j({"host_ip":"10.66.66.1"})j"_s << false
            << u"error: Nmap nincs beállítva az Eszközkönyvtárban."_s;
    }

    void session_launches() {
        QFETCH(QString, which);
        QFETCH(QString, record);
        QFETCH(bool, nmap_set);
        QFETCH(QString, outcome);
        const Json session = Json::parse(record.toStdString());
        // An empty optional stands for a tool that is not set up. The path is the one the expected
        // console lines repeat.
        const std::optional<QString> nmap =
            nmap_set ? std::optional(u"C:\\Nmap\\nmap.exe"_s) : std::nullopt;
        // The plan is built inside the callable so that outcome_text can turn a refusal into its
        // error text. The written return type gives all three branches one common type.
        QCOMPARE(outcome_text([&]() -> LaunchStep {
                     if (which == u"ssh") {
                         return session_quick_ssh_plan(u"Pi"_s, session);
                     }
                     if (which == u"sftp") {
                         return session_quick_sftp_plan(u"Pi"_s, session);
                     }
                     // Any other name in the first column means the sweep, so a typing error there
                     // would run the nmap plan.
                     return session_quick_nmap_sweep_plan(u"Pi"_s, session, nmap, true);
                 }),
                 outcome);
    }

    void wizard_ssh() {
        QCOMPARE(step_text(wizard_quick_ssh_plan(u"10.66.66.101"_s)),
                 u"tool putty [-ssh|10.66.66.101] => Varázsló PuTTY SSH: 10.66.66.101"_s);
        // Having no target is an expected situation in the wizard and gives a hint, whereas the
        // invalid text below is an error. That is why only the latter goes through outcome_text.
        QCOMPARE(step_text(wizard_quick_ssh_plan(QString())),
                 u"info: Nincs cél IP. Adj meg Session cél IP-t vagy válassz ki egy kiosztást."_s);
        QCOMPARE(outcome_text([] { return wizard_quick_ssh_plan(u"-pw x"_s); }),
                 u"error: Érvénytelen cél IP: -pw x"_s);
    }

    void wireshark_log_line() {
        QCOMPARE(session_wireshark_log_line(u"Pi"_s, u"Ethernet 2"_s),
                 u"Session Wireshark kérés: Pi (adapter: Ethernet 2)"_s);
        // Without an adapter the whole bracket is dropped, instead of being printed empty.
        QCOMPARE(session_wireshark_log_line(u"Pi"_s, QString()), u"Session Wireshark kérés: Pi"_s);
    }

    void wizard_text_of_a_stopped_lab() {
        LabWizardInput input;
        // An empty preset is shown as Egyéni and also selects the custom note under the tip
        // heading. The other unset texts appear as a dash or as a phrase in brackets.
        input.preset = QString();
        input.prefix = 24;
        input.dhcp_enabled = true;
        const QStringList expected_head{
            u"Lab varázsló – gyors áttekintés"_s,
            QString(),
            u"Aktuális beállítás"_s,
            u"• Preset: Egyéni"_s,
            u"• Adapter: (nincs kiválasztva)"_s,
            u"• Link: -"_s,
            u"• Host IP: -/24"_s,
            u"• DHCP pool: - – -"_s,
            u"• DHCP backend: BE"_s,
            u"• Lab fut: nem"_s,
            u"• Kiosztások: 0 db"_s,
            u"• Session cél IP: (nincs)"_s,
            u"• Varázsló cél IP (prioritás): (nincs)"_s,
            QString(),
            u"Ajánlott lépéssor"_s,
            u"1) Válassz lab adaptert (Lab konfiguráció)."_s,
            u"2) Host IP beállítás vagy közvetlen Lab indítása."_s,
            u"3) Csatlakoztasd a teszt eszközt a lab portra (DHCP címet fog kapni)."_s,
            u"4) Kiosztások fül -> Frissítés, majd válassz ki egy sort."_s,
            u"5) Cél IP átvétele és PuTTY / WinSCP / Wireshark indítás."_s,
            QString(),
            u"Preset tipp"_s,
            u"• Egyéni profil"_s,
            QString(),
        };
        const QStringList lines = lab_wizard_help_text(input).split(u'\n');
        // The list holds 24 lines, from the title to the blank line after the note's first line.
        // Comparing them as one block catches a missing, extra or swapped line.
        QCOMPARE(lines.mid(0, expected_head.size()), expected_head);
        QCOMPARE(lines.size(), expected_head.size() + 5); // the rest of the custom note

        // Only the third step changes its wording with DHCP. The line breaks around the searched
        // text make sure that it fills a whole line.
        input.dhcp_enabled = false;
        QVERIFY(lab_wizard_help_text(input).contains(
            u"\n3) DHCP KI – a teszt eszközön kézzel állíts IP-t ugyanebbe a tartományba.\n"_s));
    }

    void wizard_text_of_a_running_lab_data() {
        QTest::addColumn<bool>("dhcp");
        QTest::addColumn<int>("leases");
        QTest::addColumn<bool>("cable_line");
        QTest::addColumn<bool>("pick_line");
        // The cable hint needs DHCP on and no lease, since without DHCP an empty lease list is
        // normal. The pick hint needs at least one lease, whatever the DHCP switch says.
        QTest::newRow("dhcp on, no lease") << true << 0 << true << false;
        QTest::newRow("dhcp off, no lease") << false << 0 << false << false;
        QTest::newRow("dhcp on, one lease") << true << 1 << false << true;
        QTest::newRow("dhcp off, one lease") << false << 1 << false << true;
    }

    void wizard_text_of_a_running_lab() {
        QFETCH(bool, dhcp);
        QFETCH(int, leases);
        QFETCH(bool, cable_line);
        QFETCH(bool, pick_line);
        const QStringList lines = lab_wizard_help_text(running_lab(dhcp, leases)).split(u'\n');
        const qsizetype steps = lines.indexOf(u"Ajánlott lépéssor"_s);
        // A missing heading gives -1. Going on would compare lines from the top of the text,
        // because steps + 1 would then be 0.
        QVERIFY(steps > 0);
        // The ten lines of the settings block start at index 3, after the title, a blank line and
        // the block's heading. The session target stays (nincs) although the effective target is
        // filled, so the two lines have separate sources.
        QCOMPARE(
            lines.mid(3, 10),
            (QStringList{u"• Preset: Raspberry (SSH/SFTP)"_s, u"• Adapter: Ethernet 2"_s,
                         u"• Link: Up (1 Gbps)"_s, u"• Host IP: 10.66.66.1/24"_s,
                         u"• DHCP pool: 10.66.66.100 – 10.66.66.150"_s,
                         u"• DHCP backend: "_s + (dhcp ? u"BE"_s : u"KI"_s), u"• Lab fut: igen"_s,
                         u"• Kiosztások: %1 db"_s.arg(leases), u"• Session cél IP: (nincs)"_s,
                         u"• Varázsló cél IP (prioritás): 10.66.66.100"_s}));
        // A running lab replaces the five numbered steps of a stopped one by these two lines, plus
        // the hints added below.
        QStringList expected{u"1) Adapter OK – ha kell, frissítsd az adapterlistát."_s,
                             u"• A lab jelenleg fut. Most csatlakoztasd a kliens eszközt."_s};
        if (cable_line) {
            expected << CABLE_LINE;
        }
        if (pick_line) {
            expected << PICK_LINE;
        }
        // The blank line and the next heading are part of the comparison, so a hint that should
        // not be there pushes them down and fails the test.
        expected << QString() << u"Preset tipp"_s;
        QCOMPARE(lines.mid(steps + 1, expected.size()), expected);
        // The preset of this lab is not a recovery or netboot one, so the extra block must stay
        // away.
        QVERIFY(!lines.contains(u"Router recovery extra"_s));
    }

    void router_recovery_extra_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<bool>("tftpd64");
        QTest::addColumn<bool>("tcpview");
        QTest::newRow("recovery, both set") << u"Router recovery (DHCP/TFTP)"_s << true << true;
        QTest::newRow("pxe, none set") << u"PXE / Netboot / TFTP"_s << false << false;
        // One tool set and the other not proves that each line reads its own flag. The first two
        // rows would pass even with the flags swapped.
        QTest::newRow("recovery, only tcpview")
            << u"Router recovery (DHCP/TFTP)"_s << false << true;
    }

    void router_recovery_extra() {
        QFETCH(QString, preset);
        QFETCH(bool, tftpd64);
        QFETCH(bool, tcpview);
        // Starting from a running lab with a lease shows that the extra depends on the preset and
        // not on a stopped lab.
        LabWizardInput input = running_lab(true, 1);
        input.preset = preset;
        input.tftpd64_ok = tftpd64;
        input.tcpview_ok = tcpview;
        const QStringList lines = lab_wizard_help_text(input).split(u'\n');
        const auto state = [](bool ok) {
            return ok ? u"OK"_s : u"nincs beállítva"_s;
        };
        // The extra is the end of the text and takes exactly five lines: blank, heading, two tools
        // and the tip. Counting from the end keeps the test free of the length of the preset's
        // note.
        QCOMPARE(lines.mid(lines.size() - 5),
                 (QStringList{QString(), u"Router recovery extra"_s,
                              u"• Tftpd64: "_s + state(tftpd64), u"• TCPView: "_s + state(tcpview),
                              u"• Tipp: indítsd a Tftpd64-et, állítsd a firmware mappát, majd "
                              "Wireshark/TCPView segít a recovery forgalom figyelésében."_s}));
        // The note of the preset comes before the extra.
        QCOMPARE(lines.at(lines.size() - 6), u"• "_s + preset_note(preset).split(u'\n').last());
    }

    // A name that is not a known preset is still shown as typed in the settings block, but the tip
    // falls back to the note of the custom profile.
    void unknown_preset_shows_the_custom_note() {
        LabWizardInput input;
        input.preset = u"Saját"_s;
        const QString text = lab_wizard_help_text(input);
        QVERIFY(text.contains(u"\n• Preset: Saját\n"_s));
        QVERIFY(text.contains(u"\nPreset tipp\n• Egyéni profil\n"_s));
    }

    void note_lines_and_bullets() {
        // One line for each rule: plain text gets a bullet, while blank lines, lines ending in a
        // colon and lines that already have a bullet stay as they are.
        QStringList note{u"Cím"_s, QString(), u"Lépések:"_s, u"• már pontozott"_s, u"  behúzott"_s};
        // The numbers continue after the five lines above, so "sor 6" is the sixth line and the
        // note has 16 lines, two more than are shown.
        for (int i = 6; i <= 16; ++i) {
            note << u"sor %1"_s.arg(i);
        }
        const QStringList lines = preset_tip_lines(note.join(u'\n'));
        QCOMPARE(lines.size(), 15); // the heading and 14 lines
        // The bullet is put in front of the line without trimming it, so the two leading spaces of
        // the last entry stay and three follow the bullet.
        QCOMPARE(lines.mid(0, 6),
                 (QStringList{u"Preset tipp"_s, u"• Cím"_s, QString(), u"Lépések:"_s,
                              u"• már pontozott"_s, u"•   behúzott"_s}));
        // The cut counts lines of the note, blank ones included: the fourteenth is "sor 14", and
        // the last two are dropped.
        QCOMPARE(lines.last(), u"• sor 14"_s);
        // A note of nothing but white space gives no lines at all, not even the heading.
        QCOMPARE(preset_tip_lines(u"  \n "_s), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestLabWizard)
#include "test_lab_wizard.moc"
