/*
 * Checks how lab sessions are saved, loaded, started, swept, exported and imported through the
 * window's own buttons, and how the wizard text follows the lab. SessionRig couples the window
 * with a simulated notebook; a test writes the session store or fills the form, clicks a button by
 * object name, and reads the widgets, log, prompts, launches and the stored JSON. The store file
 * belongs to the test environment, not to the window, so it outlives a window that is closed and
 * built again. Records are written before build(), tools are registered after it. Lab starts and
 * stops finish later than the click, so they are awaited.
 */
#include "devices/devices_controller.h"
#include "devices/session_target.h"
#include "fakes/lab_view_navigation.h"
#include "fakes/lab_window_fixture.h"
#include "fakes/test_programs.h"
#include "model/lab_sessions.h"
#include "model/target_ip.h"
#include "sessions/lab_session_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::fake_server_path;
using korvane::testing::LabWindowFixture;
using korvane::testing::read_bytes;
using korvane::testing::write_bytes;

namespace {

const QString LAB = u"Ethernet 2"_s;
const QString UPLINK = u"Wi-Fi"_s;

// Keeps the order in which the object lists its keys. The list it is compared with is not
// alphabetical, so the test fixes the order of the stored fields as well as their names.
QStringList keys_of(const Json& object) {
    QStringList keys;
    for (const auto& [key, value] : object.items()) {
        keys << qs(key);
    }
    return keys;
}

// Compares the address text only and ignores the prefix length.
bool has_address(const korvane::testing::SimulatedAdapter& adapter, const QString& ip) {
    for (const auto& address : adapter.addresses) {
        if (address.ip == ip) {
            return true;
        }
    }
    return false;
}

// The session window on the simulated notebook (lab port and uplink).
struct SessionRig {
    LabWindowFixture fx;

    SessionRig() {
        fx.host->add_adapter(korvane::testing::lab_port_adapter());
        fx.host->add_adapter(korvane::testing::uplink_adapter());
    }

    // May be called again once the window has been reset, which acts as the next run of the
    // program on the same files. The two views must be built before any test looks up their
    // widgets by name.
    MainWindow& build() {
        fx.build();
        korvane::testing::build_lab_views(*fx.window, {LAB_VIEW_SESSION, LAB_VIEW_WIZARD});
        return *fx.window;
    }
    DevicesController& devices() const { return fx.window->devices_controller(); }

    // Writes the file directly, past the window. The tests call it before build(), so that the
    // records are there when the window starts.
    void write_sessions(const Json& sessions) const {
        write_bytes(fx.test_env.paths->lab_sessions_path,
                    QByteArray::fromStdString(sessions.dump(2)));
    }
    // Reads the file anew on each call, so a check sees what was really stored and not what the
    // window holds in memory.
    Json stored_sessions() const {
        return Json::parse(read_bytes(fx.test_env.paths->lab_sessions_path).toStdString());
    }

    SessionTarget& target() const { return *fx.widget<SessionTarget>("session_target"); }
    QLineEdit* name_field() const { return fx.widget<QLineEdit>("ed_session_name"); }
    QLineEdit* target_field() const { return fx.widget<QLineEdit>("ed_session_target_ip"); }
    QListWidget* list() const { return fx.widget<QListWidget>("lst_sessions"); }
    QString wizard_text() const { return fx.widget<QTextEdit>("txt_lab_wizard")->toPlainText(); }
    // click() does nothing on a disabled button, so a button wrongly left disabled shows up as a
    // missing effect in the checks that follow.
    void click(const char* name) const { fx.widget<QPushButton>(name)->click(); }
    korvane::testing::ScriptedPrompts& prompts() const { return *fx.test_env.prompts; }
    // Searches the scripts the host was given by substring. An empty result means that no script
    // with that command was run.
    QStringList scripts_with(const QString& text) const { return fx.host->scripts().filter(text); }
    // Compares the name kept in the item's UserRole data, not the text shown in the row. Returns
    // false and leaves the selection alone when no row has it.
    bool select_session(const QString& name) const {
        for (int row = 0; row < list()->count(); ++row) {
            if (list()->item(row)->data(Qt::UserRole).toString() == name) {
                list()->setCurrentRow(row);
                return true;
            }
        }
        return false;
    }
};

// A stored session of the lab port that a lab can start from: DHCP off, so no server is needed.
Json lab_port_session(const QString& alias) {
    return Json{{"adapter_alias", ss(alias)},   {"preset", "Egyéni"},
                {"host_ip", "10.66.66.1"},      {"prefix", 24},
                {"pool_start", "10.66.66.100"}, {"pool_end", "10.66.66.150"},
                {"dhcp_enabled", false},        {"updated_at", "2024-05-01 10:00:00"}};
}

} // namespace

// QTest columns and QFETCH need the type known to Qt's meta-type system. The macro has to stand at
// global scope, after the anonymous namespace is closed.
Q_DECLARE_METATYPE(std::deque<bool>)

class TestMainWindowSessions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Saved on one run, the session comes back on the next with every field the load applies.
    void session_round_trip_between_runs() {
        SessionRig rig;
        rig.build();
        korvane::testing::LabWidgets ui = rig.fx.ui();
        QVERIFY(rig.fx.select_adapter(LAB));
        // The preset is chosen first, so that the values entered after it are the ones that get
        // saved.
        ui.cmb_preset->setCurrentText(u"Raspberry (SSH/SFTP)"_s);
        ui.ed_host_ip->setText(u"10.77.0.1"_s);
        ui.spin_prefix->setValue(25);
        ui.ed_pool_start->setText(u"10.77.0.20"_s);
        ui.ed_pool_end->setText(u"10.77.0.60"_s);
        ui.chk_dhcp_offer_router->setChecked(true);
        ui.ed_dhcp_router->setText(u"10.77.0.126"_s);
        ui.chk_dhcp_offer_dns->setChecked(true);
        ui.ed_dhcp_dns->setText(u"10.77.0.53"_s);
        ui.chk_dhcp->setChecked(false);
        ui.chk_restore->setChecked(false);
        ui.chk_safety_guard->setChecked(false);
        rig.fx.controller().set_lease_seconds(3600);
        rig.target_field()->setText(u"10.77.0.50"_s);
        rig.devices().on_auto_refresh_interval_changed(7);
        rig.devices().on_auto_refresh_toggled(true);
        // The blanks are trimmed on saving: the record is found below under "Szerviz" without
        // them.
        rig.name_field()->setText(u"  Szerviz  "_s);
        rig.click("btn_session_save");

        QVERIFY(rig.fx.log_messages().contains(u"Lab session mentve: Szerviz"_s));
        QVERIFY(rig.prompts().shown.empty());
        const Json record = rig.stored_sessions().at("Szerviz");
        // Comparing the complete list means that a field added to or dropped from the record has
        // to be changed here too.
        QCOMPARE(keys_of(record), QStringList({u"adapter_alias"_s,
                                               u"adapter_label"_s,
                                               u"preset"_s,
                                               u"host_ip"_s,
                                               u"prefix"_s,
                                               u"pool_start"_s,
                                               u"pool_end"_s,
                                               u"target_ip"_s,
                                               u"dhcp_enabled"_s,
                                               u"restore_on_stop"_s,
                                               u"safety_guard"_s,
                                               u"dhcp_offer_router"_s,
                                               u"dhcp_offer_dns"_s,
                                               u"dhcp_router_ip"_s,
                                               u"dhcp_dns_ip"_s,
                                               u"lease_time_seconds"_s,
                                               u"auto_refresh_leases"_s,
                                               u"auto_refresh_seconds"_s,
                                               u"saved_from_version"_s,
                                               u"saved_at"_s,
                                               u"lab_running_at_save"_s,
                                               u"adapter_runtime_state"_s,
                                               u"created_at"_s,
                                               u"updated_at"_s}));
        QCOMPARE(qs(record.at("adapter_alias")), LAB);
        QVERIFY(qs(record.at("adapter_label")).contains(LAB));
        QCOMPARE(record.at("lease_time_seconds").get<int>(), 3600);
        QCOMPARE(record.at("auto_refresh_seconds").get<int>(), 7);
        // The adapter's live state in its map form.
        QCOMPARE(qs(record.at("adapter_runtime_state").at("alias")), LAB);
        QVERIFY(record.at("adapter_runtime_state").at("ips").is_array());

        // The next run starts from the profile's form, on the uplink.
        rig.fx.window.reset();
        rig.build();
        QVERIFY(!rig.devices().auto_refresh_enabled());
        ui = rig.fx.ui();
        // The other adapter is chosen on purpose, so that the load has to move the selection back
        // to the lab port.
        QVERIFY(rig.fx.select_adapter(UPLINK));
        // Proves that the form starts without the saved values. What is checked after the click
        // can then only come from the load.
        QCOMPARE(ui.ed_host_ip->text(), u"10.66.66.1"_s);
        QVERIFY(rig.select_session(u"Szerviz"_s));
        rig.click("btn_session_load");

        QCOMPARE(ui.cmb_preset->currentText(), u"Raspberry (SSH/SFTP)"_s);
        QCOMPARE(ui.ed_host_ip->text(), u"10.77.0.1"_s);
        QCOMPARE(ui.spin_prefix->value(), 25);
        QCOMPARE(ui.ed_pool_start->text(), u"10.77.0.20"_s);
        QCOMPARE(ui.ed_pool_end->text(), u"10.77.0.60"_s);
        QVERIFY(ui.chk_dhcp_offer_router->isChecked());
        QCOMPARE(ui.ed_dhcp_router->text(), u"10.77.0.126"_s);
        // Ticking the offer box has to enable its address field as well, not only fill it in.
        QVERIFY(ui.ed_dhcp_router->isEnabled());
        QVERIFY(ui.chk_dhcp_offer_dns->isChecked());
        QCOMPARE(ui.ed_dhcp_dns->text(), u"10.77.0.53"_s);
        QVERIFY(!ui.chk_dhcp->isChecked());
        QVERIFY(!ui.chk_restore->isChecked());
        QVERIFY(!ui.chk_safety_guard->isChecked());
        QCOMPARE(rig.target_field()->text(), u"10.77.0.50"_s);
        QCOMPARE(rig.target().session_target_ip_text(), u"10.77.0.50"_s);
        QCOMPARE(rig.fx.controller().settings().lease_seconds, 3600);
        QVERIFY(rig.devices().auto_refresh_enabled());
        QCOMPARE(rig.devices().auto_refresh_seconds(), 7);
        // The box and the controller are checked separately, since a load could change what is
        // shown without changing the adapter that the lab would use.
        QCOMPARE(ui.cmb_adapter->currentData().toString(), LAB);
        QCOMPARE(rig.fx.controller().selected_adapter_alias(), LAB);
        QCOMPARE(rig.name_field()->text(), u"Szerviz"_s);
        const QStringList log = rig.fx.log_messages();
        QVERIFY(log.contains(u"Lab session betöltve: Szerviz"_s));
        QVERIFY(log.filter(u"adapter nem található"_s).isEmpty());
        // The load's own handlers ran: the DHCP box's log line and the wizard's text.
        QVERIFY(log.contains(u"DHCP backend opció: KI"_s));
        QVERIFY(rig.wizard_text().contains(u"• Session cél IP: 10.77.0.50"_s));
        QVERIFY(rig.wizard_text().contains(u"• Adapter: Ethernet 2"_s));
    }

    // An adapter missing today: logged, the selection kept, every other field still applied;
    // with "Betölt + Lab indítás" the lab does not start on whatever adapter is selected.
    void session_with_missing_adapter_loads_but_never_starts() {
        SessionRig rig;
        // No adapter with this alias is on the simulated machine, which has only the lab port and
        // the uplink.
        Json old = lab_port_session(u"USB LAN"_s);
        old["host_ip"] = "10.88.0.1";
        old.erase("dhcp_enabled");
        rig.write_sessions(Json{{"Régi", old}});
        rig.build();
        korvane::testing::LabWidgets ui = rig.fx.ui();
        QVERIFY(rig.fx.select_adapter(UPLINK));
        // Unticked first, so that the tick checked after the load is the load's doing and not a
        // leftover of the form.
        ui.chk_dhcp->setChecked(false);

        rig.click("btn_session_load");
        QStringList log = rig.fx.log_messages();
        const qsizetype missing =
            log.indexOf(u"Session betöltés: adapter nem található most (USB LAN)"_s);
        // indexOf() gives -1 for a missing line, which would count as earlier than any other. This
        // check rules that out before the order is compared.
        QVERIFY(missing >= 0);
        QVERIFY(missing < log.indexOf(u"Lab session betöltve: Régi"_s));
        QCOMPARE(rig.fx.controller().selected_adapter_alias(), UPLINK);
        QCOMPARE(ui.ed_host_ip->text(), u"10.88.0.1"_s);
        QVERIFY(ui.chk_dhcp->isChecked()); // no dhcp_enabled: ticked

        rig.click("btn_session_load_start");
        // Two loads have run by now but there is one warning: the plain load only logs the missing
        // adapter, while the load with a start also tells the user why nothing starts.
        QCOMPARE(rig.prompts().texts(u"warning"_s),
                 QStringList{u"Session betöltés: adapter nem található most (USB LAN)"_s});
        QVERIFY(!rig.fx.state().status.lab_running);
        // No script that would set an address was run, so the refusal came before any change to
        // the machine.
        QVERIFY(rig.scripts_with(u"New-NetIPAddress"_s).isEmpty());
        QVERIFY(has_address(rig.fx.host->adapter(UPLINK), u"192.168.1.23"_s));
    }

    void load_and_start_runs_the_lab_on_the_sessions_adapter() {
        SessionRig rig;
        rig.write_sessions(Json{{"Labor", lab_port_session(LAB)}});
        rig.build();
        // The uplink is selected when the button is clicked. The lab must still go to the adapter
        // named in the session and leave the uplink's address as it was.
        QVERIFY(rig.fx.select_adapter(UPLINK));

        rig.click("btn_session_load_start");
        QTRY_VERIFY(rig.fx.state().status.lab_running);
        // Read only once lab_running is true, as running_lab is dereferenced here.
        QCOMPARE(rig.fx.state().running_lab->adapter_alias, LAB);
        QVERIFY(has_address(rig.fx.host->adapter(LAB), u"10.66.66.1"_s));
        QVERIFY(has_address(rig.fx.host->adapter(UPLINK), u"192.168.1.23"_s));
        QVERIFY(rig.prompts().texts(u"warning"_s).isEmpty());
        QVERIFY(rig.prompts().texts(u"critical"_s).isEmpty());
        QVERIFY(rig.wizard_text().contains(u"• Lab fut: igen"_s));
    }

    // The Nmap sweep of a session runs unasked only on the network of the running lab; any
    // other (a session saved on the office LAN) is asked about, No by default.
    void session_sweep_asks_unless_the_lab_runs_on_its_network_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("lab_running");
        QTest::addColumn<std::deque<bool>>("answers");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("swept");
        // An empty answer list means that no reply is scripted. In this row none is needed,
        // because the lab's own network is swept without a question.
        QTest::newRow("the running lab's network")
            << u"10.66.66.1"_s << true << std::deque<bool>{} << false << true;
        QTest::newRow("no lab, declined")
            << u"10.66.66.1"_s << false << std::deque<bool>{} << true << false;
        QTest::newRow("another network than the lab's, declined")
            << u"192.168.1.23"_s << true << std::deque<bool>{} << true << false;
        // The one row with a scripted yes: the question appears and the sweep follows it.
        QTest::newRow("no lab, accepted")
            << u"192.168.1.23"_s << false << std::deque<bool>{true} << true << true;
    }

    void session_sweep_asks_unless_the_lab_runs_on_its_network() {
        QFETCH(QString, host);
        QFETCH(bool, lab_running);
        QFETCH(std::deque<bool>, answers);
        QFETCH(bool, asked);
        QFETCH(bool, swept);
        SessionRig rig;
        Json session = lab_port_session(LAB);
        session["host_ip"] = ss(host);
        rig.write_sessions(Json{{"Labor", session}});
        rig.build();
        const QString nmap = rig.fx.test_env.path(u"bin/nmap.exe"_s);
        write_bytes(nmap, "MZ");
        rig.fx.window->context().tools.set(u"nmap"_s, nmap);
        if (lab_running) {
            QVERIFY(rig.fx.select_adapter(LAB));
            // With DHCP off the lab starts without a server program, and none is registered in
            // this test.
            rig.fx.ui().chk_dhcp->setChecked(false);
            // Waits for the start to call back. Comparing with an optional that holds true fails
            // both for a refused start and for one that never answered.
            QVERIFY(rig.fx.outcome([&rig](ActionDone done) {
                rig.fx.controller().start_lab(std::move(done));
            }) == std::optional(true));
        }
        QVERIFY(rig.select_session(u"Labor"_s));
        // Set after the lab start, so that the sweep's question is the one to use up the answer.
        rig.prompts().answers = answers;

        rig.click("btn_session_nmap");
        const QString network = host.section(u'.', 0, 2) + u".0/24"_s;
        // The question has to name the network, since that is what the user decides on. A question
        // without it would count as not asked.
        QCOMPARE(!rig.prompts().texts(u"question"_s).filter(network).isEmpty(), asked);
        const auto& launches = rig.fx.test_env.launcher->launches;
        QCOMPARE(launches.size(), std::size_t(swept ? 1 : 0));
        if (swept) {
            QVERIFY(launches.front().args.contains(network));
        } else {
            // A declined sweep leaves a line with the session and the network, so the log explains
            // why nothing was started.
            QVERIFY(rig.fx.log_messages().contains(u"Session Nmap sweep kihagyva: Labor -> "_s +
                                                   network));
        }
    }

    // A load logs the lease auto-refresh only when it changes it.
    void loading_logs_the_auto_refresh_only_when_it_changes() {
        SessionRig rig;
        Json session = lab_port_session(LAB);
        session["auto_refresh_leases"] = true;
        rig.write_sessions(Json{{"Labor", session}});
        rig.build();
        QVERIFY(rig.select_session(u"Labor"_s));
        rig.click("btn_session_load");
        // The second load finds the refresh already on, so the count below stays at one.
        rig.click("btn_session_load");
        const auto switched_on = [&rig] {
            return rig.fx.log_messages().filter(u"Auto kiosztás frissítés: BE"_s).size();
        };
        QCOMPARE(switched_on(), 1);
        QVERIFY(rig.devices().auto_refresh_enabled());
        // Also rules out a load that switches the refresh off first and then on again.
        QVERIFY(rig.fx.log_messages().filter(u"Auto kiosztás frissítés: KI"_s).isEmpty());
    }

    // The store cannot be written: the store's text in a warning and the log, no success line;
    // the session stays listed for this run.
    void save_failure_is_reported_not_hidden() {
        SessionRig rig;
        rig.build();
        const QString path = rig.fx.test_env.paths->lab_sessions_path;
        QFile::remove(path);
        // A directory now stands where the file should be, so writing it fails whatever rights the
        // test runs with. Taking away write permission would not stop an administrator.
        QVERIFY(QDir().mkpath(path));
        rig.name_field()->setText(u"Szerviz"_s);

        rig.click("btn_session_save");
        const QStringList warnings = rig.prompts().texts(u"warning"_s);
        QCOMPARE(warnings.size(), 1);
        // Either form of the path will do, as the message may show it with native or with forward
        // slashes.
        QVERIFY2(warnings.first().contains(QDir::toNativeSeparators(path)) ||
                     warnings.first().contains(path),
                 qPrintable(warnings.first()));
        const QStringList log = rig.fx.log_messages();
        // The log must carry the same text as the warning, so that the cause can still be found
        // once the prompt is closed.
        QVERIFY(log.contains(u"Lab session mentés hiba: "_s + warnings.first()));
        QVERIFY(log.filter(u"Lab session mentve"_s).isEmpty());
        // The failed write does not take the session back out of the list that the window keeps in
        // memory.
        QCOMPARE(rig.list()->count(), 1);
        QCOMPARE(rig.list()->item(0)->data(Qt::UserRole).toString(), u"Szerviz"_s);
    }

    // Every target-based launch of the session and wizard rows checks the address first.
    void launches_refuse_an_invalid_target_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("session_target");
        QTest::addColumn<QString>("stored_target");
        QTest::addColumn<QString>("expected_ip"); // empty: refused
        // The blanks around the address show that a valid target is trimmed before it becomes an
        // argument.
        QTest::newRow("wizard valid")
            << u"btn_wizard_ssh"_s << u" 10.66.66.120 "_s << QString() << u"10.66.66.120"_s;
        QTest::newRow("wizard option")
            << u"btn_wizard_ssh"_s << u"-oProxyCommand=calc"_s << QString() << QString();
        QTest::newRow("wizard console")
            << u"btn_wizard_ssh"_s << u"10.0.0.1 & calc"_s << QString() << QString();
        QTest::newRow("session valid")
            << u"btn_session_ssh"_s << QString() << u"10.66.66.121"_s << u"10.66.66.121"_s;
        // PuTTY would read this as its option for the port, not as a host.
        QTest::newRow("session option")
            << u"btn_session_ssh"_s << QString() << u"-P 2222"_s << QString();
        QTest::newRow("session sftp host name")
            << u"btn_session_sftp"_s << QString() << u"router.local"_s << QString();
    }

    // The wizard button takes its target from the field, the session buttons from the stored
    // record. Each row fills only one of the two, which shows which source was used.
    void launches_refuse_an_invalid_target() {
        QFETCH(QString, button);
        QFETCH(QString, session_target);
        QFETCH(QString, stored_target);
        QFETCH(QString, expected_ip);
        SessionRig rig;
        Json session = lab_port_session(LAB);
        session["target_ip"] = ss(stored_target);
        rig.write_sessions(Json{{"Célos", session}});
        const QString putty = rig.fx.test_env.path(u"bin/putty.exe"_s);
        const QString winscp = rig.fx.test_env.path(u"bin/WinSCP.exe"_s);
        write_bytes(putty, "MZ");
        write_bytes(winscp, "MZ");
        rig.build();
        // Both programs are registered, so a refused row cannot owe its missing launch to a
        // missing tool.
        rig.fx.window->context().tools.set(u"putty"_s, putty);
        rig.fx.window->context().tools.set(u"winscp"_s, winscp);
        rig.target_field()->setText(session_target);

        rig.click(qPrintable(button));
        const auto& launches = rig.fx.test_env.launcher->launches;
        if (expected_ip.isEmpty()) {
            QVERIFY(launches.empty());
            // Picks the one source that the row filled in, because the warning quotes the refused
            // text as it was entered.
            const QString shown = session_target.isEmpty() ? stored_target : session_target;
            QCOMPARE(rig.prompts().texts(u"warning"_s), QStringList{invalid_target_message(shown)});
            QVERIFY(rig.fx.log_messages().filter(u"PuTTY"_s).isEmpty());
            return;
        }
        QCOMPARE(launches.size(), std::size_t(1));
        // Both rows with a valid address use an SSH button, so PuTTY is the only program expected
        // here.
        QCOMPARE(launches.front().program, putty);
        QCOMPARE(launches.front().args, QStringList({u"-ssh"_s, expected_ip}));
        QVERIFY(rig.prompts().shown.empty());
    }

    // The wizard text follows the lab, the leases, the preset and the session target.
    void wizard_text_follows_the_lab_state() {
        SessionRig rig;
        rig.build();
        // The wizard's start uses DHCP, so a server program has to be registered before the click.
        rig.fx.window->context().tools.set(u"opendhcpserver"_s, fake_server_path());
        QVERIFY(rig.fx.select_adapter(LAB));
        QVERIFY(rig.wizard_text().contains(u"• Adapter: Ethernet 2"_s));
        QVERIFY(rig.wizard_text().contains(u"• Lab fut: nem"_s));
        QVERIFY(rig.wizard_text().contains(u"2) Host IP beállítás vagy közvetlen Lab indítása."_s));

        rig.click("btn_wizard_start");
        QTRY_VERIFY(rig.fx.state().status.lab_running);
        QVERIFY(rig.wizard_text().contains(u"• Lab fut: igen"_s));
        // While no lease is known, the wizard advises checking the cable and link. The advice has
        // to give way to the lease steps further down.
        QVERIFY(rig.wizard_text().contains(u"• Ha nincs kiosztás: ellenőrizd a kábelt/linket"_s));

        // The stand-in server records its client a moment after the start.
        QTRY_VERIFY(
            read_bytes(rig.fx.controller().running_dhcp()->config_path()).contains("fake-client"));
        // Polled only after the server has written its client. An earlier poll would find no
        // lease, and the count below would stay at zero unless something polled again.
        rig.fx.controller().poll_runtime();
        QTRY_VERIFY(rig.wizard_text().contains(u"• Kiosztások: 1 db"_s));
        QVERIFY(!rig.wizard_text().contains(u"• Ha nincs kiosztás"_s));
        QVERIFY(rig.wizard_text().contains(u"• Válassz ki egy kiosztást és használd"_s));

        rig.target_field()->setText(u"10.66.66.140"_s);
        QVERIFY(rig.wizard_text().contains(u"• Session cél IP: 10.66.66.140"_s));
        // The address entered for the session takes priority and becomes the wizard's target.
        QVERIFY(rig.wizard_text().contains(u"• Varázsló cél IP (prioritás): 10.66.66.140"_s));
        rig.click("btn_session_target_clear");
        // With the field cleared the wizard does not lose its target but falls back to
        // 10.66.66.100.
        QVERIFY(rig.wizard_text().contains(u"• Varázsló cél IP (prioritás): 10.66.66.100"_s));

        rig.click("btn_wizard_preset_router");
        QVERIFY(rig.wizard_text().contains(u"• Preset: Router recovery (DHCP/TFTP)"_s));
        // The rig registers no Tftpd64, so the router preset has to show it as not set up.
        QVERIFY(rig.wizard_text().contains(u"• Tftpd64: nincs beállítva"_s));

        rig.click("btn_wizard_stop");
        QTRY_VERIFY(!rig.fx.state().status.lab_running);
        // The flag drops before the stop's last query; the views redraw when the stop ends.
        QVERIFY(rig.fx.wait_idle());
        QVERIFY(rig.wizard_text().contains(u"• Lab fut: nem"_s));
    }

    // An export read back by the import of another installation: every session arrives, the
    // counts are shown, the list follows; a file that is not JSON changes nothing.
    void export_then_import_elsewhere() {
        // Two rigs are two installations with separate files. The export path is the only thing
        // that passes from one to the other.
        SessionRig source;
        source.write_sessions(
            Json{{"Labor", lab_port_session(LAB)}, {"Régi", lab_port_session(u"USB LAN"_s)}});
        source.build();
        const QString export_path = source.fx.test_env.path(u"exports/sessions.json"_s);
        // Queues the reply to the file dialog, so it has to be there before the click.
        source.prompts().file_answers.push_back(export_path);
        source.click("btn_session_export");
        QCOMPARE(source.prompts().texts(u"info"_s),
                 QStringList{u"Lab session export kész.\n\n"_s + export_path});
        QVERIFY(source.fx.log_messages().contains(u"Lab session export: "_s + export_path));

        SessionRig target;
        target.write_sessions(Json{{"Labor", lab_port_session(LAB)}});
        target.build();
        const QString garbage = target.fx.test_env.path(u"garbage.json"_s);
        write_bytes(garbage, "{ nem json");
        target.prompts().file_answers.push_back(garbage);
        target.click("btn_session_import");
        // Only the start of the message is compared, because what follows is the JSON parser's own
        // wording.
        QCOMPARE(target.prompts().texts(u"warning"_s).size(), 1);
        QVERIFY(target.prompts()
                    .texts(u"warning"_s)
                    .first()
                    .startsWith(u"Import hiba (JSON olvasás)\n"_s));
        // The session that was there before must survive the failed import.
        QCOMPARE(target.list()->count(), 1);

        target.prompts().file_answers.push_back(export_path);
        target.click("btn_session_import");
        // The file holds "Labor" and "Régi". "Labor" exists in the target already and is
        // overwritten, "Régi" is new, and nothing is skipped, which gives 1, 1 and 0.
        QCOMPARE(target.prompts().texts(u"info"_s),
                 QStringList{u"Import kész.\n\nÚj: 1\nFelülírt: 1\nKihagyott: 0"_s});
        QVERIFY(target.fx.log_messages().contains(u"Lab session import: "_s + export_path +
                                                  u" (új: 1, felülírt: 1, kihagyott: 0)"_s));
        QCOMPARE(target.list()->count(), 2);
        const Json stored = target.stored_sessions();
        QCOMPARE(qs(stored.at("Régi").at("imported_from_file")), export_path);
        // The alias is kept as it was, although the target machine has no such adapter. Only a
        // load has to look for it.
        QCOMPARE(qs(stored.at("Régi").at("adapter_alias")), u"USB LAN"_s);
    }

    // The target row: the lease's address comes in only when one is selected.
    void session_target_from_selected_lease() {
        SessionRig rig;
        rig.build();
        // With no lease selected the click gives a hint and leaves the target field empty.
        rig.click("btn_session_target_from_lease");
        QCOMPARE(
            rig.prompts().texts(u"info"_s),
            QStringList{u"Nincs kijelölt kiosztás. A Kiosztások fülön válassz ki egy sort."_s});
        QVERIFY(rig.target_field()->text().isEmpty());

        rig.devices().select_lease({u"10.66.66.105"_s, u"02-4B-56-00-00-05"_s, QString()});
        // The wizard's button is used this time. It fills the same field as the button of the
        // session row, so both lead to one target.
        rig.click("btn_wizard_target_from_lease");
        QCOMPARE(rig.target_field()->text(), u"10.66.66.105"_s);
        QVERIFY(
            rig.fx.log_messages().contains(u"Session cél IP átvéve a kiosztásból: 10.66.66.105"_s));
    }
};

QTEST_MAIN(TestMainWindowSessions)
#include "test_main_window_sessions.moc"
