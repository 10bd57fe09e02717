/*
 * Drives the set-up page inside a main window that runs on a simulated host, and reads it back
 * through its widgets. SetupRig adds the adapters and the admin state to the host; build() then
 * creates the window, selects the lab adapter and opens the page, so anything the host has to
 * answer differently must be scripted before build(). The first-run tests use the fixture without
 * the rig: they seed the wizard's JSON file before the window exists and build a second window on
 * the same environment to stand for the next start.
 */
#include "fakes/lab_window_fixture.h"
#include "fakes/nothing_happens.h"
#include "model/config_archive.h"
#include "services/dnsmasq_backend.h"
#include "tools/setup_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::LabWindowFixture;
using korvane::testing::read_bytes;
using korvane::testing::write_bytes;

namespace {

// A due first-run dialog comes 350 ms after the window is built (the set-up page's timer).
constexpr std::chrono::milliseconds FIRST_RUN_DIALOG_WAIT(500);

// The setup page on the simulated notebook with its lab port selected.
struct SetupRig {
    LabWindowFixture fx;

    // Prepares the host but builds no window, so a test can still script it first, as
    // failed_admin_check_shows_its_error() does with fail_next().
    explicit SetupRig(bool admin = true, bool windows = true)
        : fx(windows) {
        fx.host->add_adapter(korvane::testing::lab_port_adapter());
        fx.host->add_adapter(korvane::testing::uplink_adapter());
        fx.host->set_admin(admin);
    }
    void build() {
        fx.build();
        if (!fx.select_adapter(u"Ethernet 2"_s)) {
            qWarning("lab adapter not listed");
        }
        fx.window->goto_page(u"setup"_s);
    }
    QTableWidget* table() const { return fx.widget<QTableWidget>("tbl_setup"); }
    // "{label}|{status}|{detail}" of the row with this label.
    QString row(const QString& label) const {
        // Rows are found by label, not by position; the first match wins.
        for (int r = 0; r < table()->rowCount(); ++r) {
            if (table()->item(r, 0)->text() == label) {
                return label + u'|' + table()->item(r, 1)->text() + u'|' +
                       table()->item(r, 2)->text();
            }
        }
        // An unknown label gives a null string. It equals none of the expected row texts, so the
        // QCOMPARE in the test reports it.
        return {};
    }
    QString summary() const { return fx.widget<QLabel>("lbl_setup_summary")->text(); }
    QString help() const { return fx.widget<QTextEdit>("txt_setup_help")->toPlainText(); }
    void refresh() { fx.widget<QPushButton>("btn_setup_refresh")->click(); }
    korvane::testing::ScriptedPrompts& prompts() const { return *fx.test_env.prompts; }
};

// Parses the file afresh on each call, so the tests see what reached the disk and not what the
// window holds in memory.
Json setup_state(const LabWindowFixture& fx) {
    return Json::parse(read_bytes(fx.test_env.paths->setup_wizard_path).toStdString());
}

} // namespace

class TestMainWindowSetup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checklist_reads_the_lab_form_and_the_controller() {
        SetupRig rig;
        rig.build();
        QCOMPARE(rig.row(u"Rendszergazda jog"_s), u"Rendszergazda jog|OK|rendszergazda"_s);
        QCOMPARE(rig.row(u"Lab adapter"_s), u"Lab adapter|OK|Ethernet 2"_s);
        QCOMPARE(rig.row(u"Host IP"_s), u"Host IP|OK|10.66.66.1"_s);
        QCOMPARE(rig.row(u"DHCP tartomány"_s), u"DHCP tartomány|OK|10.66.66.100 – 10.66.66.150"_s);
        QCOMPARE(rig.row(u"DHCP backend"_s),
                 u"DHCP backend|Hiányzik|Open DHCP Server nincs beállítva"_s);
        // Four of five: the DHCP backend is the one item not ready. The check stops after "Preset:
        // " and leaves the preset's name open.
        QVERIFY(rig.summary().startsWith(u"Állapot: 4/5 alapfeltétel kész • Preset: "_s));
        // These two checks go by row number, unlike row(), so moving a row of the table breaks
        // them.
        QCOMPARE(rig.table()->item(0, 1)->foreground().color(), QColor(u"#22c55e"_s));
        QCOMPARE(rig.table()->item(4, 1)->foreground().color(), QColor(u"#f59e0b"_s));

        // DHCP off: the page follows the box without a refresh button.
        rig.fx.ui().chk_dhcp->setChecked(false);
        QCOMPARE(rig.row(u"DHCP backend"_s),
                 u"DHCP backend|Opcionális|Kikapcsolva (kézi IP mód)"_s);
        // An optional item counts as done, which lifts the summary from 4/5 to 5/5.
        QVERIFY(rig.summary().startsWith(u"Állapot: 5/5 "_s));
        // No PowerShell for a refresh: the admin state is the controller's.
        const qsizetype scripts = rig.fx.host->scripts().size();
        // A well-formed IPv6 address, yet the Host IP row refuses it and quotes it in the detail.
        rig.fx.ui().ed_host_ip->setText(u"fe80::1"_s);
        rig.refresh();
        QCOMPARE(rig.row(u"Host IP"_s), u"Host IP|Ellenőrizd|Hibás IP: fe80::1"_s);
        QCOMPARE(rig.fx.host->scripts().size(), scripts);
    }

    void not_administrator_is_missing() {
        SetupRig rig(false);
        rig.build();
        QCOMPARE(rig.row(u"Rendszergazda jog"_s),
                 u"Rendszergazda jog|Hiányzik|nem rendszergazda"_s);
        QVERIFY(rig.help().contains(
            u"- Indítsd a programot rendszergazdaként (Host IP / DHCP miatt ajánlott)."_s));
    }

    void failed_admin_check_shows_its_error() {
        SetupRig rig;
        // Queued before build(), because the row already shows the outcome when build() returns.
        // The rig's host is an administrator here, so the missing state comes from the failed
        // check alone.
        rig.fx.host->fail_next(u"New-Object"_s, u"Hozzáférés megtagadva"_s);
        rig.build();
        QCOMPARE(rig.row(u"Rendszergazda jog"_s),
                 u"Rendszergazda jog|Hiányzik|hiba: Hozzáférés megtagadva"_s);
        QVERIFY(rig.help().contains(
            u"- Indítsd a programot rendszergazdaként (Host IP / DHCP miatt ajánlott)."_s));
    }

    // Off Windows the lab serves with dnsmasq: the row shows what the lab would start, and the
    // advice never asks for dhcpsrv.exe.
    void dhcp_backend_off_windows_is_dnsmasq() {
        SetupRig rig(true, false);
        rig.build();
        // Looked up on the machine that runs the test, so the expected row fits with and without
        // dnsmasq installed.
        const std::optional<QString> dnsmasq = find_dnsmasq_executable();
        QCOMPARE(rig.row(u"DHCP backend"_s),
                 dnsmasq ? u"DHCP backend|OK|"_s + *dnsmasq
                         : u"DHCP backend|Hiányzik|dnsmasq nem található"_s);
        QCOMPARE(rig.help().contains(u"sudo apt install dnsmasq-base"_s), !dnsmasq.has_value());
        QVERIFY(!rig.help().contains(u"dhcpsrv.exe"_s));
    }

    void session_target_field_is_the_one_of_the_session_view() {
        SetupRig rig;
        rig.build();
        // The session view is built when it is first shown, so it has to be opened before its
        // target field can be looked up.
        rig.fx.lab().show_view({LAB_VIEW_SESSION, true, true});
        rig.fx.widget<QLineEdit>("ed_session_target_ip")->setText(u"10.66.66.120"_s);
        QCOMPARE(rig.row(u"Session cél IP"_s), u"Session cél IP|OK|10.66.66.120"_s);
        rig.fx.widget<QLineEdit>("ed_session_target_ip")->setText(u"fe80::1"_s);
        // A bad target leaves the row optional, while a bad Host IP asks for a check.
        QCOMPARE(rig.row(u"Session cél IP"_s),
                 u"Session cél IP|Opcionális|Hibás cél IP: fe80::1"_s);
    }

    void lab_buttons_follow_the_lab() {
        SetupRig rig;
        rig.build();
        auto* start = rig.fx.widget<QPushButton>("btn_setup_start");
        auto* stop = rig.fx.widget<QPushButton>("btn_setup_stop");
        QVERIFY(start->isEnabled());
        QVERIFY(!stop->isEnabled());
        // With DHCP off the lab can start although this host has no DHCP backend set up.
        rig.fx.ui().chk_dhcp->setChecked(false);
        start->click();
        // The start may still be under way when click() returns, so the state and the buttons are
        // read only once the lab is idle.
        QVERIFY(rig.fx.wait_idle());
        QVERIFY(rig.fx.state().status.lab_running);
        QVERIFY(!start->isEnabled());
        QVERIFY(stop->isEnabled());
        QCOMPARE(rig.row(u"Lab futás"_s), u"Lab futás|Fut|Lab fut"_s);
        QVERIFY(rig.help().endsWith(u"Tipp: a Kiosztások fülön látod a kapott IP-ket, onnan "
                                    u"gyorsan indítható SSH/SFTP/Ping."_s));
        rig.fx.controller().stop_lab(); // elsewhere: the page follows
        QVERIFY(rig.fx.wait_idle());
        QVERIFY(start->isEnabled());
        QVERIFY(!stop->isEnabled());
    }

    void shortcut_buttons_open_pages_and_the_tools_root() {
        SetupRig rig;
        rig.build();
        rig.fx.widget<QPushButton>("btn_setup_tools")->click();
        QCOMPARE(rig.fx.window->current_page_key(), u"tools"_s);
        // Back to the set-up page, so the next shortcut is seen to change the page itself.
        rig.fx.window->goto_page(u"setup"_s);
        rig.fx.widget<QPushButton>("btn_setup_matrix")->click();
        QCOMPARE(rig.fx.window->current_page_key(), u"matrix"_s);
        rig.fx.window->goto_page(u"setup"_s);
        rig.fx.widget<QPushButton>("btn_setup_tools_folder")->click();
        QCOMPARE(rig.fx.test_env.desktop->paths.back(),
                 rig.fx.window->context().tools.tools_root());
    }

    // Each row is one answer to the dialog: the JSON expected in the file afterwards, and whether
    // the next start asks again.
    void first_run_answers_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("saved"); // empty: the file stays as it was
        QTest::addColumn<int>("shown_next_start");
        QTest::newRow("go") << int(FirstRunAnswer::GoToSetup) << QString() << 1;
        QTest::newRow("closed") << int(FirstRunAnswer::Closed) << QString() << 1;
        QTest::newRow("later") << int(FirstRunAnswer::Later) << u"{\"dismissed_once\":true}"_s << 0;
        QTest::newRow("never") << int(FirstRunAnswer::NeverAgain) << u"{\"completed\":true}"_s << 0;
    }

    void first_run_answers() {
        QFETCH(int, answer);
        QFETCH(QString, saved);
        QFETCH(int, shown_next_start);
        LabWindowFixture fx;
        write_bytes(fx.test_env.paths->setup_wizard_path, "{}");
        // Queued before build(), since the dialog opens by itself from a timer.
        fx.test_env.prompts->first_run_answers = {FirstRunAnswer(answer)};
        fx.build();
        QTRY_COMPARE(fx.test_env.prompts->first_run_dialogs, 1);
        QCOMPARE(qs(setup_state(fx).dump()), saved.isEmpty() ? u"{}"_s : saved);
        QCOMPARE(fx.window->current_page_key() == u"setup"_s,
                 answer == int(FirstRunAnswer::GoToSetup));

        // Only the window goes; the files and the dialog counter stay. The count is 1 by now, so 2
        // means the dialog came again.
        fx.window.reset();
        fx.build();
        if (shown_next_start) {
            QTRY_COMPARE(fx.test_env.prompts->first_run_dialogs, 2);
        } else {
            // QTRY_COMPARE with 1 would pass at once, so the absence is watched for 500 ms, 150 ms
            // longer than the dialog's timer.
            EXPECT_NOTHING_FOR(FIRST_RUN_DIALOG_WAIT, fx.test_env.prompts->first_run_dialogs != 1,
                               "the first-run dialog came back after that answer");
        }
    }

    void factory_reset_brings_the_dialog_back() {
        LabWindowFixture fx;
        write_bytes(fx.test_env.paths->setup_wizard_path, "{\"completed\": true}");
        fx.build();
        EXPECT_NOTHING_FOR(FIRST_RUN_DIALOG_WAIT, fx.test_env.prompts->first_run_dialogs != 0,
                           "the first-run dialog came although the set-up was completed");
        fx.window->goto_page(u"setup"_s);
        fx.test_env.prompts->answers = {true};
        fx.widget<QPushButton>("btn_setup_factory_reset")->click();
        // The flag is set to false, not removed, and the next start must treat that as a set-up
        // still to be done.
        QCOMPARE(qs(setup_state(fx).dump()), u"{\"completed\":false}"_s);
        fx.window.reset();
        fx.build();
        QTRY_COMPARE(fx.test_env.prompts->first_run_dialogs, 1);
    }
};

QTEST_MAIN(TestMainWindowSetup)
#include "test_main_window_setup.moc"
