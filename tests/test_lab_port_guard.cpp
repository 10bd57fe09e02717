// The isolation guard in the window: the lab's preflight, start and running lab over a scripted
// packet port (no capture is opened).
#include "fakes/lab_window_fixture.h"
#include "fakes/scripted_packet_port.h"
#include "fakes/test_programs.h"
#include "kit/app_context.h"
#include "model/ipv4.h"

#include <QLabel>
#include <QTest>

using namespace korvane;
using namespace korvane::testing;
using namespace Qt::StringLiterals;

namespace {

const QString LAB = u"Ethernet 2"_s;
constexpr MacBytes ROUTER = {0x4c, 0x5e, 0x0c, 0x10, 0x20, 0x30}; // MikroTik
constexpr MacBytes CAMERA = {0x24, 0xa1, 0x60, 0x01, 0x02, 0x03}; // Espressif
constexpr quint32 ROUTER_IP = 0xc0a85801;                         // 192.168.88.1
const QString OTHER_SERVER = u"Másik DHCP szerver válaszol a lab porton: 192.168.88.1 "
                             u"(MAC: 4C-5E-0C-10-20-30, gyártó: MikroTik)."_s;

// A frame that does not parse as DHCP yields an empty optional, and the && then stops before the
// message is read.
bool is_discover(const QByteArray& frame) {
    const std::optional<DhcpFrame> dhcp = parse_dhcp_frame(frame);
    return dhcp && dhcp->message.message_type() == DhcpMessageType::Discover;
}

// Looks at the ethertype alone, so any ARP frame counts as a probe whatever its operation or
// target address.
bool is_probe(const QByteArray& frame) {
    const std::optional<EthernetFrame> ethernet = parse_ethernet(frame);
    return ethernet && ethernet->ethertype == ETHERTYPE_ARP;
}

// The predicate is a plain function pointer, which lets is_discover and is_probe be passed by name
// but rules out a lambda with captures.
int count(const std::vector<QByteArray>& frames, bool (*kind)(const QByteArray&)) {
    return int(std::count_if(frames.begin(), frames.end(), kind));
}

// What the wire answers: a router serving DHCP, a device on the host address, or both.
ScriptedPacketPort::Answer wire(bool router, bool host_taken) {
    // The flags are captured by value because the returned closure is called after wire() has
    // ended, once for a sent frame that needs an answer.
    return [router, host_taken](const QByteArray& sent) {
        std::vector<ScriptedPacketPort::Arrival> arrivals;
        if (router && is_discover(sent)) {
            arrivals.push_back({150, offer_to(sent, ROUTER, ROUTER_IP, ROUTER_IP + 99)});
        }
        if (host_taken && is_probe(sent)) {
            // The literal is a valid address, so the optional can be dereferenced without a test.
            // It is the host address the lab form uses by default, which makes the camera appear
            // to own it.
            arrivals.push_back({5, arp_reply_to(sent, CAMERA, *parse_ipv4(u"10.66.66.1"_s))});
        }
        return arrivals;
    };
}

// Builds the window around one lab adapter, a fake DHCP server program and the scripted packet
// port. With port_ready the port works before an adapter is selected, so the selection alone can
// start a check. With false it stays unavailable, and a test can select first and open the port
// later, leaving the check to the action itself.
struct GuardRig {
    LabWindowFixture fx;

    explicit GuardRig(bool port_ready = true) {
        fx.host->add_adapter(lab_port_adapter());
        fx.build().context().tools.set(u"opendhcpserver"_s, fake_server_path());
        if (port_ready) {
            // An empty reason marks the port as available.
            fx.test_env.packet_port->set_unavailable(QString());
        }
    }
    ScriptedPacketPort& port() const { return *fx.test_env.packet_port; }
    QString report() const { return fx.ui().txt_runtime->toPlainText(); }
    // True only when the action reported success. An outcome without a value also differs from
    // optional(true), so a start that gave no result counts as failed.
    bool start() const {
        return fx.outcome([this](ActionDone done) { fx.controller().start_lab(done); }) ==
               std::optional(true);
    }
    // Judges by the scripts the fake host recorded: New-NetIPAddress is the PowerShell command
    // that assigns an address, so its absence shows the adapter kept its settings.
    bool adapter_changed() const {
        const QStringList scripts = fx.host->scripts();
        return std::any_of(scripts.begin(), scripts.end(), [](const QString& script) {
            return script.contains(u"New-NetIPAddress"_s);
        });
    }
};

} // namespace

class TestLabPortGuard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void without_a_port_the_check_is_skipped_with_one_line() {
        GuardRig rig(false);
        QVERIFY(rig.fx.select_adapter(LAB));
        QTest::mouseClick(rig.fx.ui().btn_preflight, Qt::LeftButton);
        QVERIFY(rig.fx.wait_idle());
        // One string holds both bullets and the closing line break, so this checks that the skip
        // line comes directly after the guard line and that nothing follows the reason.
        QVERIFY2(rig.report().contains(u"• Biztonsági őr: BE\n• Port-ellenőrzés: kihagyva – "_s +
                                       NO_PACKET_PORT + u'\n'),
                 qPrintable(rig.report()));
        QVERIFY(rig.start());
        QVERIFY(rig.fx.state().status.lab_running);
        QVERIFY(rig.fx.controller().runtime_panel_text().contains(u"• Port-őr: kikapcsolva – "_s +
                                                                  NO_PACKET_PORT));
        // The lab runs, yet neither the preflight nor the running guard may have tried to open the
        // unavailable port.
        QVERIFY(rig.port().opened().empty());
    }

    // A port that cannot open the adapter leaves the check out with its error; the start goes on.
    void a_port_error_skips_the_check_with_its_text() {
        GuardRig rig(false);
        QVERIFY(rig.fx.select_adapter(LAB));
        // The adapter was selected while the port was unavailable, so there is no verdict yet and
        // the start has to run the check, where it meets the open error.
        rig.port().set_unavailable(QString());
        rig.port().set_open_error(u"Csomagrögzítés: a(z) Ethernet 2 adapter nem található."_s);
        QVERIFY(rig.start());
        QVERIFY(rig.fx.log_messages().contains(
            u"• Port-ellenőrzés: kihagyva – a csomagport hibát jelzett: Csomagrögzítés: a(z) "
            u"Ethernet 2 adapter nem található."_s));
        QVERIFY(rig.port().sent().empty());
    }

    // Another server on the lab port is asked about (default No); only Yes starts the lab.
    void another_server_is_asked_about_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("No: nothing changes") << false;
        QTest::newRow("Yes: the lab runs") << true;
    }

    void another_server_is_asked_about() {
        QFETCH(bool, answer);
        GuardRig rig(false);
        QVERIFY(rig.fx.select_adapter(LAB));
        rig.port().set_unavailable(QString());
        rig.port().set_answer(wire(true, false));
        // One reply is queued for the one question expected, and the row decides whether it is Yes
        // or No.
        rig.fx.test_env.prompts->answers = {answer};
        // Declining must still complete the action: the result is a reported false, not a missing
        // one.
        QCOMPARE(rig.fx.outcome([&rig](ActionDone done) { rig.fx.controller().start_lab(done); }),
                 std::optional(answer));
        const QStringList questions = rig.fx.test_env.prompts->texts(u"question"_s);
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions.first().contains(OTHER_SERVER), qPrintable(questions.first()));
        // The server sentence itself does not contain this word, so the question must add advice
        // of its own around it.
        QVERIFY(questions.first().contains(u"router"_s));
        QCOMPARE(rig.fx.state().status.lab_running, answer);
        QCOMPARE(rig.adapter_changed(), answer);
        const QStringList log = rig.fx.log_messages();
        const bool accepted = std::any_of(log.begin(), log.end(), [](const QString& line) {
            // Only the beginning is compared, which leaves room for more text after the quoted
            // warning. On No the line must be absent from the log.
            return line.startsWith(u"Figyelmeztetés elfogadva (Lab indítása): "_s + OTHER_SERVER);
        });
        QCOMPARE(accepted, answer);
    }

    void a_device_on_the_host_address_is_refused() {
        GuardRig rig;
        QVERIFY(rig.fx.select_adapter(LAB));
        rig.port().set_answer(wire(false, true));
        QCOMPARE(rig.fx.outcome([&rig](ActionDone done) { rig.fx.controller().start_lab(done); }),
                 std::optional(false));
        const QString error = u"A Host IP-t (10.66.66.1) már használja egy eszköz a lab porton "
                              u"(MAC: 24-A1-60-01-02-03)."_s;
        // A taken address is an error and not a matter of choice, so the user gets one warning box
        // and the lab stays stopped with the adapter unchanged.
        const QStringList warnings = rig.fx.test_env.prompts->texts(u"warning"_s);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(error), qPrintable(warnings.first()));
        QVERIFY(!rig.fx.state().status.lab_running);
        QVERIFY(!rig.adapter_changed());
    }

    // Which checks an action runs, and the bullet line saying what it left out.
    void checks_follow_the_action_and_the_switches_data() {
        QTest::addColumn<bool>("apply_only");
        QTest::addColumn<bool>("dhcp");
        QTest::addColumn<bool>("guard");
        // The two counts are used differently: discovers only tells zero from non-zero, while
        // probes must match exactly.
        QTest::addColumn<int>("discovers");
        QTest::addColumn<int>("probes");
        QTest::addColumn<QString>("line");
        // An empty line column means that no port check bullet may appear at all, because nothing
        // was left out.
        QTest::newRow("start with DHCP") << false << true << true << 1 << 1 << QString();
        QTest::newRow("start without DHCP")
            << false << false << true << 0 << 1
            << u"DHCP szerver keresés kihagyva – a DHCP kiszolgálás ki van kapcsolva"_s;
        // Setting the host address starts no DHCP server, so the search is dropped, but the
        // address is still probed because it is about to be assigned.
        QTest::newRow("Host IP beállítás")
            << true << true << true << 0 << 1
            << u"DHCP szerver keresés kihagyva – ez a művelet nem indít DHCP szervert"_s;
        QTest::newRow("safety guard off")
            << false << true << false << 0 << 0 << u"kihagyva – a biztonsági őr ki van kapcsolva"_s;
    }

    void checks_follow_the_action_and_the_switches() {
        QFETCH(bool, apply_only);
        QFETCH(bool, dhcp);
        QFETCH(bool, guard);
        QFETCH(int, discovers);
        QFETCH(int, probes);
        QFETCH(QString, line);
        GuardRig rig(false);
        // Starts from the controller's current form so that only the two switches under test
        // differ from the defaults.
        LabFormValues form = rig.fx.controller().settings().form;
        form.dhcp_enabled = dhcp;
        form.safety_guard = guard;
        rig.fx.controller().set_form(form);
        QVERIFY(rig.fx.select_adapter(LAB));
        rig.port().set_unavailable(QString());
        // The router would answer in every row. A question therefore appears exactly when a
        // DISCOVER was really sent, which is what ties the prompt to the check further down.
        rig.port().set_answer(wire(true, false));
        rig.fx.test_env.prompts->answers = {true, true};
        QVERIFY(rig.fx.outcome([&rig, apply_only](ActionDone done) {
            if (apply_only) {
                rig.fx.controller().apply_host_ip(done);
            } else {
                rig.fx.controller().start_lab(done);
            }
        }));
        // The running lab's rounds send DISCOVERs too, but only with the DHCP check on, and never a
        // probe.
        const std::vector<QByteArray> sent = rig.port().sent();
        QCOMPARE(count(sent, is_probe), probes);
        QCOMPARE(count(sent, is_discover) > 0, discovers > 0);
        const QStringList log = rig.fx.log_messages();
        const bool asked = !rig.fx.test_env.prompts->texts(u"question"_s).isEmpty();
        QCOMPARE(asked, discovers > 0);
        if (line.isEmpty()) {
            QVERIFY(!log.join(u'\n').contains(u"• Port-ellenőrzés"_s));
        } else {
            QVERIFY2(log.contains(u"• Port-ellenőrzés: "_s + line), qPrintable(log.join(u'\n')));
        }
    }

    // A verdict taken when the adapter was chosen serves the start: no new check, no wait.
    void a_fresh_verdict_serves_the_start() {
        GuardRig rig;
        QVERIFY(rig.fx.select_adapter(LAB));
        // Selecting the adapter opens the port without any start. Waiting until checking() turns
        // false makes sure the verdict is complete before the lab is started.
        QTRY_COMPARE(int(rig.port().opened().size()), 1);
        QTRY_VERIFY(!rig.fx.controller().guard().checking());
        // The busy text is gone by the time start() returns, so the signal handler records whether
        // the waiting text was ever shown. The "waited ||" part keeps an earlier hit from being
        // overwritten.
        bool waited = false;
        QObject::connect(&rig.fx.controller(), &LabController::busy_changed, &rig.fx.controller(),
                         [&] {
                             waited = waited || rig.fx.controller().busy_text().contains(
                                                    u"várakozás a port-ellenőrzésre"_s);
                         });
        QVERIFY(rig.start());
        QVERIFY(!waited);
        // A second check would have probed the host address again.
        const std::vector<PacketAdapter> opened = rig.port().opened();
        QCOMPARE(count(rig.port().sent(), is_probe), 1);
        // The first opening is the one caused by the selection. The running lab may open the port
        // again, so the total number of openings is not compared here.
        QCOMPARE(opened.front().alias, LAB);
        QCOMPARE(mac_text(opened.front().mac), u"00-E0-4C-68-01-02"_s);
    }

    // Without a verdict the start waits for the check, and its busy line says so.
    void without_a_verdict_the_start_waits_and_says_so() {
        GuardRig rig(false);
        QVERIFY(rig.fx.select_adapter(LAB));
        rig.port().set_unavailable(QString());
        // Called directly and not through rig.start(), which waits for the outcome: the busy line
        // has to be read while the check is still under way.
        rig.fx.controller().start_lab();
        auto* busy = rig.fx.widget<QLabel>("lbl_lab_busy");
        QTRY_VERIFY(busy->text().contains(u"Lab indítása – várakozás a port-ellenőrzésre"_s));
        QVERIFY(!rig.adapter_changed()); // the address change waits for the verdict
        QVERIFY(rig.fx.wait_idle());
        QVERIFY(rig.fx.state().status.lab_running);
    }

    // While the lab serves: a second server gives one warning, however often it is heard.
    void a_second_server_during_the_lab_is_warned_about_once() {
        GuardRig rig;
        QVERIFY(rig.fx.select_adapter(LAB));
        QVERIFY(rig.start());
        QVERIFY(rig.fx.controller().runtime_panel_text().contains(
            u"• Port-őr: figyeli a lab portot (másik DHCP szerver)"_s));
        // The count is taken before the router begins to answer, so the start itself saw a quiet
        // port and asked nothing. From a baseline of 2, for example, the test waits until 5
        // DISCOVERs have gone out, enough rounds for the second server to be heard repeatedly.
        const int rounds_before = count(rig.port().sent(), is_discover);
        rig.port().set_answer(wire(true, false));
        const QString warning = u"Figyelem: egy második DHCP szerver is válaszol a lab hálózaton: "
                                u"192.168.88.1 (MAC: 4C-5E-0C-10-20-30, gyártó: MikroTik)."_s;
        QTRY_VERIFY_WITH_TIMEOUT(rig.fx.controller().runtime_panel_text().contains(warning), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(count(rig.port().sent(), is_discover) >= rounds_before + 3, 5000);
        // In the panel this counts occurrences inside one text, while in the log it counts whole
        // entries equal to the warning. Both must stay at one despite the further rounds.
        QCOMPARE(rig.fx.controller().runtime_panel_text().count(warning), 1);
        QCOMPARE(rig.fx.log_messages().count(warning), 1);
        rig.fx.controller().stop_lab();
        QVERIFY(rig.fx.wait_idle());
        // Stopping the lab must also end the watch on the port.
        QVERIFY(!rig.fx.controller().guard().serving());
    }
};

// The fixture works with real widgets, so a QApplication is needed here and the GUI-less main
// would not do.
QTEST_MAIN(TestLabPortGuard)
#include "test_lab_port_guard.moc"
