/*
 * Drives a whole main window on simulated adapters and checks what the status panel, the mini
 * tabs, the one-click box, the message boxes, the application log and the saved target file show
 * afterwards. Each test makes its own WorkflowRig, so nothing carries over between tests or data
 * rows. Constructing the rig prepares the adapters and the tool catalog, and building it opens the
 * window; whatever the window has to read at start is written between the two. Starts and wizards
 * end later than the click that begins them, so tests wait on a signal or poll for a closing line
 * before they compare. A test that leaves a lab running stops it at its end.
 */
#include "fakes/lab_view_navigation.h"
#include "fakes/lab_window_fixture.h"
#include "fakes/test_programs.h"
#include "model/presets.h"
#include "sessions/profiles_page.h"
#include "workflows/one_click_view.h"
#include "workflows/quick_actions.h"
#include "workflows/workflow_panel.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::fake_server_path;
using korvane::testing::LabWindowFixture;
using korvane::testing::write_bytes;

namespace {

// The alias given to the simulated lab port and used to select it and look it up again. Expected
// log lines spell "Ethernet" out, so a change here has to be made in those literals too.
const QString LAB = u"Ethernet"_s;
// The preset names must match the combo box entries exactly, and ESP32 is also the key under which
// its saved target stands in the JSON file. A non-editable QComboBox ignores setCurrentText() with
// a text it does not hold, so a misspelt name would leave the old preset selected.
const QString ESP32 = u"ESP32 (Serial/Net)"_s;
const QString ROUTER = u"Router recovery (DHCP/TFTP)"_s;
// Written by a wizard that goes on without a lab. Tests look for it in both directions: present
// when no lab runs, absent when one does.
const QString NO_LAB_LINE = u"✗ Lab nem fut – Nmap/Tftpd64 kihagyva."_s;

// The window on a notebook with the lab port "Ethernet" (DHCP on) and an uplink, the fake DHCP
// server and the tools the workflow starts installed (all but those named in `missing`).
struct WorkflowRig {
    // Its host and test environment can be used before the window is built, which the constructor
    // and some tests rely on to place adapters and files first.
    LabWindowFixture fx;

    // The catalog names just WinSCP and Nmap. A tool outside it is expected under its bare id, as
    // in "Hiányzó tool: esptool".
    WorkflowRig() {
        korvane::testing::SimulatedAdapter lab = korvane::testing::lab_port_adapter();
        lab.alias = LAB;
        fx.host->add_adapter(lab);
        fx.host->add_adapter(korvane::testing::uplink_adapter());
        // The display names the next-step message uses.
        write_bytes(
            fx.test_env.paths->catalog_path,
            R"({"tools": [{"id": "winscp", "name": "WinSCP"}, {"id": "nmap", "name": "Nmap"}]})");
    }

    // Call it once, before any helper that reaches into a view. `missing` takes ids as spelt in
    // the list below, such as "nmap"; another id has no effect, and the DHCP server is set in
    // every case. The returned window belongs to the fixture.
    MainWindow& build(const QStringList& missing = {}) {
        fx.build();
        // Views are otherwise built when first shown, so without this step the widgets that the
        // helpers look up by name would not exist yet.
        korvane::testing::build_lab_views(
            *fx.window, {LAB_VIEW_SESSION, LAB_VIEW_WORKFLOW, LAB_VIEW_ONE_CLICK});
        for (const QString& id : {u"putty"_s, u"winscp"_s, u"nmap"_s, u"tftpd64"_s, u"tcpview"_s,
                                  u"wireshark"_s, u"vlc"_s, u"esptool"_s}) {
            if (!missing.contains(id)) {
                // The file name comes from the id, so "nmap" gives bin/nmap.exe. That ending is
                // what launched() compares with.
                const QString path = fx.test_env.path(u"bin/"_s + id + u".exe"_s);
                write_bytes(path, "MZ");
                fx.window->context().tools.set(id, path);
            }
        }
        fx.window->context().tools.set(u"opendhcpserver"_s, fake_server_path());
        return *fx.window;
    }

    WorkflowPanel& panel() const { return *fx.widget<WorkflowPanel>("workflow_panel"); }
    OneClickView& one_click() const { return *fx.widget<OneClickView>("one_click_view"); }
    QString status_text() const { return fx.widget<QTextEdit>("txt_workflow")->toPlainText(); }
    // Splitting lets tests compare whole lines: contains() on the list does not accept a line that
    // merely begins with the expected text.
    QStringList status_lines() const { return status_text().split(u'\n'); }
    // Splitting an empty string yields a list with one empty entry, so an empty box is turned into
    // an empty list here. Tests that compare or count the lines depend on this.
    QStringList oneclick_lines() const {
        const QString text = fx.widget<QPlainTextEdit>("txt_oneclick")->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(u'\n');
    }
    // QPushButton::click() does nothing on a disabled button, and directly connected slots have
    // run by the time it returns.
    void click(const char* name) const { fx.widget<QPushButton>(name)->click(); }
    korvane::testing::ScriptedPrompts& prompts() const { return *fx.test_env.prompts; }
    const std::vector<LaunchRequest>& launches() const { return fx.test_env.launcher->launches; }
    // setText() emits textChanged but not textEdited, so the window has to follow the former for
    // these tests to see an effect.
    void set_session_target(const QString& text) const {
        fx.widget<QLineEdit>("ed_session_target_ip")->setText(text);
    }
    // True just when the action reported success. A reported failure and an empty outcome both
    // compare unequal to optional(true) and give false.
    bool start_lab() const {
        return fx.outcome([this](ActionDone done) {
            fx.controller().start_lab(std::move(done));
        }) == std::optional(true);
    }
    bool stop_lab() const {
        return fx.outcome([this](ActionDone done) { fx.controller().stop_lab(std::move(done)); }) ==
               std::optional(true);
    }
    // Presses a one-click button and waits until the start behind it has ended.
    bool run_one_click(const char* button) const {
        // The spy has to exist before the click, because a start that is refused at once may emit
        // its signal while click() is still running. wait() counts only signals that arrive after
        // it is called, hence the second look at the list. A true result says that the start
        // ended, not that it succeeded: a failed preflight gives true as well.
        QSignalSpy finished(&one_click(), &OneClickView::start_finished);
        click(button);
        return finished.wait(20000) || !finished.isEmpty();
    }
    // Compares the end of the program path, so "nmap.exe" matches wherever the test directory
    // lies.
    bool launched(const QString& program_end) const {
        return std::any_of(launches().begin(), launches().end(), [&](const LaunchRequest& launch) {
            return launch.program.endsWith(program_end);
        });
    }
    // Reads the file and not the window's state, so it shows what was really stored. The file must
    // exist and hold valid JSON; mini_save() checks for the file before it calls this on a refused
    // input.
    Json saved_targets() const {
        return Json::parse(
            korvane::testing::read_bytes(fx.test_env.paths->preset_targets_path).toStdString());
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name without the ending, which then runs once per row.
class TestMainWindowWorkflow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every way the status text is reached: the wizard refresh (preset, session target, lab),
    // and the connections of its own.
    void status_text_follows_the_window() {
        WorkflowRig rig;
        rig.build();
        QVERIFY(rig.status_lines().contains(u"• Preset: Egyéni"_s));
        QVERIFY(rig.status_lines().contains(u"• Lab fut: nem"_s));

        rig.fx.ui().cmb_preset->setCurrentText(ESP32);
        QVERIFY(rig.status_lines().contains(u"• Preset: ESP32 (Serial/Net)"_s));
        // No target has been typed or saved yet, so the effective one falls back to the start of
        // the preset's pool, 10.77.77.100.
        QVERIFY(rig.status_lines().contains(u"• Effektív cél IP: 10.77.77.100"_s));
        rig.set_session_target(u"10.77.77.5"_s);
        QVERIFY(rig.status_lines().contains(u"• Session cél IP: 10.77.77.5"_s));

        QVERIFY(rig.fx.select_adapter(LAB));
        QVERIFY(rig.status_lines().contains(u"• Adapter: Ethernet"_s));
        QVERIFY(rig.start_lab());
        QVERIFY(rig.status_lines().contains(u"• Lab fut: igen"_s));

        // A saved target that changed without a refresh of its own shows after each of these.
        ProfilesPage& profiles = *rig.fx.widget<ProfilesPage>("tab_profiles");
        // The signals are emitted straight from the test, so these checks cover the connections to
        // the status text and not the actions on the profiles page that would normally emit them.
        const std::function<void()> triggers[] = {
            [&] { Q_EMIT profiles.profile_applied(); },
            [&] { Q_EMIT profiles.safe_lab_mode_changed(true); },
        };
        // The port differs in each round, 1 and then 2, so the expected line is new every time and
        // cannot be left over from the round before.
        int port = 1;
        for (const auto& trigger : triggers) {
            rig.fx.controller().set_preset_target(ESP32, u"10.77.77.120"_s, port);
            const QString line = u"• Preset cél IP/port: 10.77.77.120/"_s + QString::number(port);
            // Shows that storing the target did not redraw the text by itself. Without this check
            // the test would pass even if the trigger were not connected.
            QVERIFY(!rig.status_lines().contains(line));
            trigger();
            QVERIFY2(rig.status_lines().contains(line), qPrintable(rig.status_text()));
            ++port;
        }
        QVERIFY(rig.stop_lab());
    }

    // The panel is built when it is first shown: what changed before is drawn from the owners
    // then, and later changes reach it as they reach a panel built at start.
    void panel_built_late_shows_what_changed_before() {
        WorkflowRig rig;
        // Builds through the fixture and not through rig.build(), which would create the workflow
        // view at once. The findChild() check below confirms that the panel is not there yet.
        rig.fx.build();
        QVERIFY(!rig.fx.window->findChild<WorkflowPanel*>());
        rig.fx.ui().cmb_preset->setCurrentText(ESP32);
        QVERIFY(rig.fx.select_adapter(LAB));
        const auto& quick = *rig.fx.widget<QuickActions>("quick_actions");

        korvane::testing::show_lab_view(*rig.fx.window, LAB_VIEW_WORKFLOW);
        QVERIFY(rig.status_lines().contains(u"• Preset: ESP32 (Serial/Net)"_s));
        QVERIFY(rig.status_lines().contains(u"• Adapter: Ethernet"_s));
        auto* main_action = rig.fx.widget<QPushButton>("btn_flow_main_action");
        QVERIFY(main_action->text() != u"Preset fő művelet"_s);
        // QuickActions exists before the panel and holds the current button texts, so comparing
        // with it shows that the late panel took over the live text.
        QCOMPARE(main_action->text(), quick.workflow_buttons().main.text);

        const QString esp32_action = main_action->text();
        rig.fx.ui().cmb_preset->setCurrentText(u"Raspberry (SSH/SFTP)"_s);
        QVERIFY(rig.status_lines().contains(u"• Preset: Raspberry (SSH/SFTP)"_s));
        // Equality with QuickActions alone would also hold if both had kept the ESP32 text, so the
        // change itself is checked as well.
        QVERIFY(main_action->text() != esp32_action);
        QCOMPARE(main_action->text(), quick.workflow_buttons().main.text);
    }

    // The rows follow the order in which the message is decided: a missing tool comes before a
    // missing target, and the main action is named only when neither is lacking.
    void next_step_data() {
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QString>("session_target");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing tool first, though a lab runs and a target exists")
            << QStringList{u"winscp"_s} << u"10.66.66.50"_s
            << u"Hiányzó tool: WinSCP  → állítsd be az Eszközkönyvtárban (Tool ellenőrzés / EXE "
               u"útvonal)."_s;
        QTest::newRow("no target, although the pool start is the effective one")
            << QStringList{} << QString()
            << u"Következő lépés: válassz/készíts cél IP-t (Kiosztások vagy Felderítés), majd "
               u"mentsd el presethez."_s;
        QTest::newRow("main action and target")
            << QStringList{} << u"10.66.66.50"_s
            << u"Következő lépés: indítsd: PuTTY SSH  (cél: 10.66.66.50)"_s;
    }
    // With the lab running: the message goes to the clipboard and into one information box.
    void next_step() {
        QFETCH(QStringList, missing);
        QFETCH(QString, session_target);
        QFETCH(QString, message);
        WorkflowRig rig;
        rig.build(missing);
        QVERIFY(rig.fx.select_adapter(LAB));
        QVERIFY(rig.start_lab());
        rig.set_session_target(session_target);
        QVERIFY(rig.status_lines().contains(u"• Effektív cél IP: "_s + (session_target.isEmpty()
                                                                            ? u"10.66.66.100"_s
                                                                            : session_target)));

        rig.click("btn_flow_next_step");
        QCOMPARE(rig.fx.test_env.desktop->clipboard, message);
        // Takes the last box so that one shown during the preparation cannot be mistaken for this
        // one. The note about the clipboard belongs to the box alone; the clipboard gets the bare
        // message.
        QCOMPARE(rig.prompts().texts(u"info"_s).last(),
                 message + u"\n\n(A szöveg vágólapra másolva)"_s);
        QVERIFY(rig.stop_lab());
    }

    void next_step_without_a_lab_and_for_a_mini_tab() {
        WorkflowRig rig;
        // esptool is absent from the start, yet the first press does not mention it and asks for a
        // lab instead. The ESP32 tab then reports the tool although still no lab runs, so a tool
        // that the preset needs is checked before the lab.
        rig.build({u"esptool"_s});
        rig.click("btn_flow_next_step");
        QCOMPARE(rig.prompts().texts(u"info"_s),
                 QStringList{u"Következő lépés: Profil indítása (Host IP + DHCP, ha be van "
                             u"kapcsolva).\n\n(A szöveg vágólapra másolva)"_s});
        // The ESP32 tab asks for its own preset, which needs esptool; the form stays as it is.
        rig.click("btn_mini_next_step_esp32");
        QCOMPARE(rig.fx.test_env.desktop->clipboard,
                 u"Hiányzó tool: esptool  → állítsd be az Eszközkönyvtárban (Tool ellenőrzés / "
                 u"EXE útvonal)."_s);
        // Asking from a mini tab must not select that tab's preset, unlike the tab's action
        // buttons, which do.
        QCOMPARE(rig.fx.ui().cmb_preset->currentText(), u"Egyéni"_s);
    }

    void report_export_carries_the_template_id_data() {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("combo_text"); // empty: as preselected
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("id");
        QTest::newRow("panel, first")
            << u"cmb_flow_report_template"_s << QString() << u"btn_flow_report"_s << u"general"_s;
        QTest::newRow("panel, router")
            << u"cmb_flow_report_template"_s << u"Router recovery riport"_s << u"btn_flow_report"_s
            << u"router_recovery"_s;
        // This tab opens with a template of its own, while the camera tab opens with the general
        // one. Both rows leave the combo box untouched so that the preselection is what gets
        // exported.
        QTest::newRow("esp32 tab, preselected")
            << u"cmb_mini_report_template_esp32"_s << QString() << u"btn_mini_report_esp32"_s
            << u"esp32_net_test"_s;
        QTest::newRow("camera tab, preselected")
            << u"cmb_mini_report_template_camera"_s << QString() << u"btn_mini_report_camera"_s
            << u"general"_s;
        QTest::newRow("openvpn tab, router")
            << u"cmb_mini_report_template_openvpn"_s << u"Router recovery riport"_s
            << u"btn_mini_report_openvpn"_s << u"router_recovery"_s;
    }
    void report_export_carries_the_template_id() {
        QFETCH(QString, combo);
        QFETCH(QString, combo_text);
        QFETCH(QString, button);
        QFETCH(QString, id);
        WorkflowRig rig;
        rig.build();
        // Exports from the mini tabs leave through the same signal of the panel, so one spy serves
        // all rows. The signal carries the id, for example "router_recovery", and not the text
        // shown in the combo box.
        QSignalSpy requested(&rig.panel(), &WorkflowPanel::report_export_requested);
        if (!combo_text.isEmpty()) {
            korvane::testing::find_widget<QComboBox>(*rig.fx.window, combo)
                ->setCurrentText(combo_text);
        }
        korvane::testing::find_widget<QPushButton>(*rig.fx.window, button)->click();
        // The count is checked first because front() on an empty list is undefined; a failed
        // QCOMPARE returns from the test before that line.
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.front().front().toString(), id);
    }

    void mini_tabs_in_order() {
        WorkflowRig rig;
        rig.build();
        auto* tabs = rig.fx.widget<QTabWidget>("flow_mini_tabs");
        QStringList titles;
        for (int index = 0; index < tabs->count(); ++index) {
            titles << tabs->tabText(index);
        }
        // The inner parentheses are needed: the preprocessor would otherwise split the macro's
        // arguments at the commas inside the braces.
        QCOMPARE(titles, (QStringList{u"ESP32"_s, u"Proxmox"_s, u"Kamera"_s, u"OpenVPN"_s}));
        // The form still holds its default preset here, so these texts must come from the tab's
        // own preset.
        QCOMPARE(rig.fx.widget<QPushButton>("btn_mini_main_action_esp32")->text(),
                 u"Web UI (HTTP)"_s);
        QCOMPARE(rig.fx.widget<QPushButton>("btn_mini_aux_action_esp32")->text(), u"esptool"_s);
    }

    void mini_wireshark_switches_the_preset_first() {
        WorkflowRig rig;
        rig.build();
        QVERIFY(rig.fx.select_adapter(LAB));
        QCOMPARE(rig.fx.ui().cmb_preset->currentText(), u"Egyéni"_s);
        // The preset and the host IP are compared right after the click, so the switch has to
        // happen within it. The Wireshark log line may come later and is polled for.
        rig.click("btn_mini_wireshark_esp32");
        QCOMPARE(rig.fx.ui().cmb_preset->currentText(), ESP32);
        QCOMPARE(rig.fx.ui().ed_host_ip->text(), u"10.77.77.1"_s);
        // The ESP32 profile's ports against the ESP32 pool start.
        QTRY_VERIFY(!rig.fx.log_messages()
                         .filter(u"Wireshark indítva preset szűrővel: 10.77.77.100  ["_s)
                         .filter(u"port 5353"_s)
                         .isEmpty());
    }

    void mini_actions_run_under_their_tab() {
        WorkflowRig rig;
        rig.build();
        rig.set_session_target(u"10.77.77.5"_s);
        rig.click("btn_mini_main_action_esp32");
        QCOMPARE(rig.fx.ui().cmb_preset->currentText(), ESP32);
        QVERIFY(
            rig.fx.log_messages().contains(u"Mini/ESP32 (Serial/Net) Web UI (HTTP): 10.77.77.5"_s));
        rig.click("btn_mini_aux_action_proxmox");
        QCOMPARE(rig.fx.ui().cmb_preset->currentText(), u"Proxmox host (SSH/Web)"_s);
        // filter() looks for a substring, so this check fixes the tab's prefix and leaves open
        // which action and target follow it.
        QVERIFY(!rig.fx.log_messages().filter(u"Mini/Proxmox host (SSH/Web) "_s).isEmpty());
    }

    void mini_save_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("warning"); // empty: saved
        QTest::addColumn<QString>("saved_ip");
        QTest::newRow("address and port")
            << u" 10.77.77.120 "_s << 8080 << QString() << u"10.77.77.120"_s;
        QTest::newRow("empty") << QString() << 0 << QString() << QString();
        QTest::newRow("not an address")
            << u"10.77.77"_s << 0 << u"Érvénytelen cél IP: 10.77.77"_s << QString();
        QTest::newRow("an option")
            << u"-oN x"_s << 22 << u"Érvénytelen cél IP: -oN x"_s << QString();
    }
    void mini_save() {
        QFETCH(QString, text);
        QFETCH(int, port);
        QFETCH(QString, warning);
        QFETCH(QString, saved_ip);
        WorkflowRig rig;
        rig.build();
        // The status text shows the saved target of the selected preset, so ESP32 has to be
        // selected for the last check to see what its tab saved.
        rig.fx.ui().cmb_preset->setCurrentText(ESP32);
        rig.fx.widget<QLineEdit>("ed_mini_target_esp32")->setText(text);
        rig.fx.widget<QSpinBox>("spin_mini_port_esp32")->setValue(port);
        rig.click("btn_mini_save_esp32");

        const QStringList log = rig.fx.log_messages();
        // A refused input may leave no target file at all or one without an ESP32 entry. Existence
        // is tested first because saved_targets() parses the file.
        if (!warning.isEmpty()) {
            QCOMPARE(rig.prompts().texts(u"warning"_s), QStringList{warning});
            QVERIFY(log.filter(u"Preset cél mentve"_s).isEmpty());
            QVERIFY(!QFile::exists(rig.fx.test_env.paths->preset_targets_path) ||
                    !rig.saved_targets().contains(ESP32.toStdString()));
            return;
        }
        QVERIFY(rig.prompts().texts(u"warning"_s).isEmpty());
        QVERIFY(log.contains(u"Preset cél mentve: ESP32 (Serial/Net) -> %1:%2"_s.arg(
            saved_ip, QString::number(port))));
        QCOMPARE(get_preset_target(rig.saved_targets(), ESP32), (PresetTarget{saved_ip, port}));
        const QString line = saved_ip.isEmpty() ? u"• Preset cél IP/port: (nincs)"_s
                                                : u"• Preset cél IP/port: 10.77.77.120/8080"_s;
        QVERIFY2(rig.status_lines().contains(line), qPrintable(rig.status_text()));
    }

    void mini_save_that_cannot_be_written_says_why() {
        WorkflowRig rig;
        rig.build();
        const QString path = rig.fx.test_env.paths->preset_targets_path;
        // mkpath() cannot create a folder where a file of that name stands, so a file already
        // there has to go first. With nothing to remove the call just returns false, which does
        // not matter here.
        QFile::remove(path);
        QVERIFY(QDir().mkpath(path)); // a folder where the file should go
        rig.fx.widget<QLineEdit>("ed_mini_target_esp32")->setText(u"10.77.77.120"_s);
        rig.click("btn_mini_save_esp32");
        const QStringList warnings = rig.prompts().texts(u"warning"_s);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.front().startsWith(u"Preset cél mentési hiba: "_s) &&
                     warnings.front().contains(path),
                 qPrintable(warnings.front()));
        const QStringList log = rig.fx.log_messages();
        QVERIFY(log.filter(u"Preset cél mentve"_s).isEmpty());
        QVERIFY(!log.filter(u"Preset cél mentési hiba: "_s).isEmpty());
    }

    void mini_tab_starts_with_the_saved_target_and_clears_it() {
        WorkflowRig rig;
        // Has to be written before build(), since the tab's fields are filled from the file when
        // the view is built.
        write_bytes(rig.fx.test_env.paths->preset_targets_path,
                    R"json({"Proxmox host (SSH/Web)": {"ip": "10.88.88.5", "port": 8006}})json");
        rig.build();
        auto* field = rig.fx.widget<QLineEdit>("ed_mini_target_proxmox");
        auto* port = rig.fx.widget<QSpinBox>("spin_mini_port_proxmox");
        QCOMPARE(field->text(), u"10.88.88.5"_s);
        QCOMPARE(port->value(), 8006);
        rig.click("btn_mini_clear_proxmox");
        QCOMPARE(field->text(), QString());
        QCOMPARE(port->value(), 0);
        // Compared through get_preset_target(), so the test demands an empty target without fixing
        // how a cleared entry looks in the file.
        QCOMPARE(get_preset_target(rig.saved_targets(), u"Proxmox host (SSH/Web)"_s),
                 PresetTarget{});
    }

    // ---- One-click ----

    void one_click_with_preflight_errors_changes_nothing() {
        WorkflowRig rig;
        rig.build();
        QVERIFY(rig.fx.select_adapter(LAB));
        rig.fx.ui().ed_pool_start->setText(u"10.99.99.100"_s); // outside the lab network
        // A copy on purpose: a reference would show the adapter's later state, and the comparison
        // below would then compare the list with itself.
        const std::vector<korvane::testing::SimulatedAddress> before =
            rig.fx.host->adapter(LAB).addresses;
        // True although the preflight fails, since the helper reports just the end of the start.
        // The failure shows in the single box and the two lines checked next.
        QVERIFY(rig.run_one_click("btn_oneclick_start"));
        QCOMPARE(rig.prompts().shown.size(), std::size_t(1));
        QVERIFY(rig.prompts().shown.front().text.startsWith(u"Az előellenőrzés hibát talált."_s));
        QCOMPARE(rig.oneclick_lines(), (QStringList{u"— One-Click indítás…"_s,
                                                    u"✗ Előellenőrzés megszakítva / hibás."_s}));
        const korvane::testing::SimulatedAdapter& after = rig.fx.host->adapter(LAB);
        QCOMPARE(after.dhcp, u"Enabled"_s);
        QCOMPARE(after.addresses.size(), before.size());
        QVERIFY(rig.fx.log_messages().filter(u"Host IP beállítva"_s).isEmpty());
    }

    // The backup rule: a one-click lab, and one from "Profil indítása", stopped with the restore
    // on, leave the adapter in DHCP mode as it was.
    void lab_started_here_stops_back_to_dhcp_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("one-click") << u"btn_oneclick_start"_s;
        QTest::newRow("profile start") << u"btn_flow_profile"_s;
    }
    void lab_started_here_stops_back_to_dhcp() {
        QFETCH(QString, button);
        WorkflowRig rig;
        rig.build();
        QVERIFY(rig.fx.select_adapter(LAB));
        korvane::testing::find_widget<QPushButton>(*rig.fx.window, button)->click();
        // The lab can be reported as running before the action that started it has ended. Waiting
        // until the controller is idle keeps stop_lab() from meeting an action still in progress.
        QTRY_VERIFY_WITH_TIMEOUT(rig.fx.state().status.lab_running, 20000);
        QVERIFY(rig.fx.wait_idle());
        // Shows that the start really switched the adapter to a static address. Without it the
        // return to "Enabled" below would prove nothing.
        QCOMPARE(rig.fx.host->adapter(LAB).dhcp, u"Disabled"_s);

        QVERIFY(rig.stop_lab());
        QCOMPARE(rig.fx.host->adapter(LAB).dhcp, u"Enabled"_s);
        QVERIFY(rig.fx.log_messages().contains(u"Adapter visszaállítva: Ethernet"_s));
    }

    void one_click_logs_its_steps() {
        WorkflowRig rig;
        rig.build();
        QVERIFY(rig.fx.select_adapter(LAB));
        QVERIFY(rig.run_one_click("btn_oneclick_start"));
        QVERIFY(rig.fx.state().status.lab_running);
        QCOMPARE(rig.oneclick_lines(),
                 (QStringList{u"— One-Click indítás…"_s, u"✓ Lab indítás kérése elküldve."_s}));
        const QStringList log = rig.fx.log_messages();
        // Fixes the order: start line, host IP applied, adapter prepared, closing line. indexOf()
        // gives -1 for an absent line, so a missing host IP, preparation or closing line fails
        // these comparisons too.
        const qsizetype applied = log.indexOf(u"Host IP beállítva: Ethernet -> 10.66.66.1/24"_s);
        QVERIFY(applied > log.indexOf(u"— One-Click indítás…"_s));
        QVERIFY(applied < log.indexOf(u"Lab adapter előkészítve: Ethernet (10.66.66.1/24)"_s));
        QVERIFY(log.indexOf(u"✓ Lab indítás kérése elküldve."_s) > applied);
        QCOMPARE(rig.prompts().texts(u"info"_s),
                 QStringList{u"Előellenőrzés rendben – a lab indítható."_s});
        QVERIFY(rig.stop_lab());
    }

    // Pressed while the adapter's state is still being read: the start waits for it instead of
    // being refused beside it, and its buttons stay disabled until it has ended.
    void one_click_waits_for_a_running_lab_action() {
        WorkflowRig rig;
        rig.build();
        // Goes to the controller directly, so the call returns while the adapter is still being
        // read; the busy() check confirms that. The fixture's select_adapter() is not used here
        // because this test needs the overlap.
        QVERIFY(rig.fx.controller().select_adapter(LAB));
        QVERIFY(rig.fx.controller().busy());
        QSignalSpy finished(&rig.one_click(), &OneClickView::start_finished);
        rig.click("btn_oneclick_start");
        QVERIFY(!rig.fx.widget<QPushButton>("btn_oneclick_start")->isEnabled());
        QVERIFY(!rig.fx.widget<QPushButton>("btn_oneclick_esp32")->isEnabled());
        QVERIFY(!rig.fx.widget<QPushButton>("btn_oneclick_stop")->isEnabled());
        // A plain wait() is enough here: the start is held back by the running action, so its
        // signal cannot have been emitted during the click.
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.front().front().toBool(), true);
        QCOMPARE(rig.oneclick_lines().last(), u"✓ Lab indítás kérése elküldve."_s);
        QVERIFY(rig.fx.widget<QPushButton>("btn_oneclick_start")->isEnabled());
        QVERIFY(rig.fx.widget<QPushButton>("btn_oneclick_stop")->isEnabled());
        QVERIFY(rig.stop_lab());
    }

    void one_click_on_a_running_lab_applies_again_only() {
        WorkflowRig rig;
        rig.build();
        QVERIFY(rig.fx.select_adapter(LAB));
        QVERIFY(rig.start_lab());
        QVERIFY(rig.run_one_click("btn_oneclick_start"));
        const QStringList log = rig.fx.log_messages();
        // The first start goes through the controller and logs the preparation but not the host IP
        // line. One of each therefore means that the click applied the address and did not start
        // the lab again, which is also why the order is the reverse of a fresh one-click start.
        QCOMPARE(log.count(u"Host IP beállítva: Ethernet -> 10.66.66.1/24"_s), 1);
        QCOMPARE(log.count(u"Lab adapter előkészítve: Ethernet (10.66.66.1/24)"_s), 1);
        QVERIFY(log.indexOf(u"Host IP beállítva: Ethernet -> 10.66.66.1/24"_s) >
                log.indexOf(u"Lab adapter előkészítve: Ethernet (10.66.66.1/24)"_s));
        QCOMPARE(rig.oneclick_lines().last(), u"✓ Lab indítás kérése elküldve."_s);
        QVERIFY(rig.stop_lab());
        // Applying the address a second time must not replace the remembered DHCP state with the
        // lab's own static one, or the stop would restore the wrong mode.
        QCOMPARE(rig.fx.host->adapter(LAB).dhcp, u"Enabled"_s);
    }

    // A preset wizard on a running lab of another network starts that lab again with the new
    // settings: the server serves the new pool, not the old one beside the moved adapter.
    void preset_wizard_on_a_running_lab_of_another_network_restarts_it() {
        WorkflowRig rig;
        rig.build();
        QVERIFY(rig.fx.select_adapter(LAB));
        QVERIFY(rig.start_lab());
        // Confirms that the first lab wrote the old pool into the server's file, so its absence
        // after the wizard is a real change.
        QVERIFY(korvane::testing::read_bytes(rig.fx.test_env.paths->dhcp_ini_path)
                    .contains("10.66.66.100"));

        rig.click("btn_oneclick_esp32");
        QTRY_VERIFY_WITH_TIMEOUT(rig.oneclick_lines().contains(
                                     u"✓ ESP32 wizard kész (Nmap sweep indítva, ha elérhető)."_s),
                                 20000);
        QVERIFY(rig.fx.wait_idle());
        QVERIFY(rig.fx.state().status.lab_running);
        const QByteArray ini = korvane::testing::read_bytes(rig.fx.test_env.paths->dhcp_ini_path);
        QVERIFY2(ini.contains("10.77.77.100") && !ini.contains("10.66.66.100"), ini.constData());
        QVERIFY(rig.fx.controller().running_lab_matches_settings());
        QCOMPARE(rig.fx.state().running_lab->form.host_ip, u"10.77.77.1"_s);
        QVERIFY(rig.fx.log_messages().contains(
            u"Lab újraindítva az új beállításokkal: Ethernet (10.77.77.1/24)"_s));
        QVERIFY(rig.stop_lab());
        QCOMPARE(rig.fx.host->adapter(LAB).dhcp, u"Enabled"_s);
    }

    // "Profil indítása" pressed while the adapter's state is still being read waits for it.
    void profile_start_waits_for_a_running_lab_action() {
        WorkflowRig rig;
        rig.build();
        // Called on the controller itself, so that the button is pressed while this action is
        // still running.
        QVERIFY(rig.fx.controller().select_adapter(LAB));
        QVERIFY(rig.fx.controller().busy());
        QSignalSpy finished(rig.fx.widget<QuickActions>("quick_actions"),
                            &QuickActions::profile_start_finished);
        rig.click("btn_flow_profile");
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.front().front().toBool(), true);
        QVERIFY(rig.fx.state().status.lab_running);
        QVERIFY(rig.fx.log_messages().contains(u"Workflow: profil indítás végrehajtva"_s));
        QVERIFY(rig.stop_lab());
    }

    void one_click_refused_later_says_so() {
        WorkflowRig rig;
        rig.build();
        QVERIFY(rig.fx.select_adapter(LAB));
        // Rights are taken away after the adapter has been selected. The preflight does not stop
        // on this; the refusal comes from the lab start, so the closing line names the start and
        // not the preflight.
        rig.fx.host->set_admin(false);
        QVERIFY(rig.run_one_click("btn_oneclick_start"));
        QVERIFY(!rig.fx.state().status.lab_running);
        QCOMPARE(rig.oneclick_lines().last(), u"✗ Lab indítás megszakítva / sikertelen."_s);
        QCOMPARE(rig.prompts().texts(u"warning"_s),
                 QStringList{u"Indítsd a programot rendszergazdaként."_s});
    }

    // ---- Wizards ----

    void esp32_wizard_fills_the_preset_before_the_preflight() {
        WorkflowRig rig;
        rig.build();
        QVERIFY(rig.fx.select_adapter(LAB));
        std::optional<LabFormValues> at_preflight;
        // Copies the form at the moment the controller first becomes busy with a preflight.
        // Reading the settings after the wizard would not do, since they would hold the preset's
        // values whichever of the two steps came first.
        connect(&rig.fx.controller(), &LabController::busy_changed, this, [&](bool busy) {
            if (busy && !at_preflight &&
                rig.fx.controller().current_action() == LabAction::Preflight) {
                at_preflight = rig.fx.controller().settings().form;
            }
        });
        rig.click("btn_oneclick_esp32");
        // The stop button is locked for the whole wizard, from the click until the closing line
        // has appeared.
        QVERIFY(!rig.fx.widget<QPushButton>("btn_oneclick_stop")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(rig.oneclick_lines().contains(
                                     u"✓ ESP32 wizard kész (Nmap sweep indítva, ha elérhető)."_s),
                                 20000);
        QVERIFY(rig.fx.widget<QPushButton>("btn_oneclick_stop")->isEnabled());
        QVERIFY(at_preflight.has_value());
        QCOMPARE(at_preflight->host_ip, u"10.77.77.1"_s);
        QCOMPARE(at_preflight->prefix, 24);
        QCOMPARE(at_preflight->pool_start, u"10.77.77.100"_s);
        QCOMPARE(at_preflight->pool_end, u"10.77.77.150"_s);
        QCOMPARE(rig.oneclick_lines(),
                 (QStringList{u"— ESP32 provisioning wizard…"_s, u"— One-Click indítás…"_s,
                              u"✓ Lab indítás kérése elküldve."_s,
                              u"Következő lépés: válassz/készíts cél IP-t (Kiosztások vagy "
                              u"Felderítés), majd mentsd el presethez."_s,
                              u"✓ ESP32 wizard kész (Nmap sweep indítva, ha elérhető)."_s}));
        QVERIFY(rig.fx.log_messages().contains(u"Nmap sweep: 10.77.77.0/24"_s));
        QVERIFY(rig.stop_lab());
    }

    // Nmap and Tftpd64 would put traffic on the network, so both are left out without a lab. A
    // Wireshark capture only listens, so the router wizard still starts it; the ESP32 wizard
    // starts none, hence the differing flag.
    void wizards_without_a_lab_send_nothing_onto_the_uplink_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<QString>("skipped"); // the log line of the start left out
        QTest::addColumn<bool>("wireshark");
        QTest::newRow("esp32") << u"btn_oneclick_esp32"_s
                               << u"✓ ESP32 wizard kész (Nmap sweep indítva, ha elérhető)."_s
                               << u"Nmap sweep: "_s << false;
        QTest::newRow("router")
            << u"btn_oneclick_router"_s
            << u"✓ Router recovery wizard kész (TFTP/Wireshark indítva, ha be vannak állítva)."_s
            << u"Tftpd64 indítva"_s << true;
    }
    // No adapter chosen: the preflight refuses, the wizard goes on without the uplink traffic.
    void wizards_without_a_lab_send_nothing_onto_the_uplink() {
        QFETCH(QString, button);
        QFETCH(QString, closing);
        QFETCH(QString, skipped);
        QFETCH(bool, wireshark);
        WorkflowRig rig;
        rig.build();
        korvane::testing::find_widget<QPushButton>(*rig.fx.window, button)->click();
        QTRY_VERIFY_WITH_TIMEOUT(rig.oneclick_lines().contains(closing), 20000);
        const QStringList lines = rig.oneclick_lines();
        QVERIFY(lines.contains(u"✗ Előellenőrzés megszakítva / hibás."_s));
        QVERIFY(lines.contains(NO_LAB_LINE));
        QVERIFY(lines.contains(u"Következő lépés: Profil indítása (Host IP + DHCP, ha be van "
                               u"kapcsolva)."_s));
        const QStringList log = rig.fx.log_messages();
        QVERIFY(log.filter(skipped).isEmpty());
        // Checks the recorded launches besides the log, so a program started without a log line
        // would be noticed as well.
        QVERIFY(!rig.launched(u"nmap.exe"_s) && !rig.launched(u"tftpd64.exe"_s));
        QCOMPARE(!log.filter(u"Wireshark indítva"_s).isEmpty(), wireshark);
    }

    void router_wizard_without_tftpd64_still_captures() {
        WorkflowRig rig;
        rig.build({u"tftpd64"_s});
        QVERIFY(rig.fx.select_adapter(LAB));
        rig.click("btn_oneclick_router");
        const QString closing =
            u"✓ Router recovery wizard kész (TFTP/Wireshark indítva, ha be vannak állítva)."_s;
        QTRY_VERIFY_WITH_TIMEOUT(rig.oneclick_lines().contains(closing), 20000);
        QVERIFY(rig.fx.state().status.lab_running);
        // The missing tool gives one warning, naming its id, and the wizard carries on to the
        // capture and its closing line.
        QCOMPARE(rig.prompts().texts(u"warning"_s),
                 QStringList{u"Nincs beállított útvonal: tftpd64"_s});
        // Polled because the launch may be recorded after the closing line has been written.
        QTRY_VERIFY(rig.launched(u"wireshark.exe"_s));
        QCOMPARE(rig.fx.ui().cmb_preset->currentText(), ROUTER);
        QVERIFY(rig.oneclick_lines().contains(u"✓ Lab indítás kérése elküldve."_s));
        QVERIFY(!rig.oneclick_lines().contains(NO_LAB_LINE));
        QVERIFY(rig.stop_lab());
    }

    // Each line of a wizard run, in its order, is in the application log too.
    void wizard_lines_reach_the_application_log() {
        WorkflowRig rig;
        rig.build();
        QVERIFY(rig.fx.select_adapter(LAB));
        rig.click("btn_oneclick_router");
        // A full run writes five lines: the wizard's title, the one-click start, its result, the
        // next step and the closing line. Waiting for the count and then checking the last one
        // ensures that the loop below sees the finished run.
        QTRY_VERIFY_WITH_TIMEOUT(rig.oneclick_lines().size() == 5, 20000);
        QCOMPARE(
            rig.oneclick_lines().last(),
            u"✓ Router recovery wizard kész (TFTP/Wireshark indítva, ha be vannak állítva)."_s);
        QVERIFY(rig.launched(u"tftpd64.exe"_s));
        const QStringList log = rig.fx.log_messages();
        // Each search begins just after the previous hit, so the lines must appear in the same
        // order, with other log entries allowed between them. Starting at -1 makes the first
        // search begin at index 0, and a line that is not found gives -1, which is never greater
        // than `at`.
        qsizetype at = -1;
        for (const QString& line : rig.oneclick_lines()) {
            const qsizetype found = log.indexOf(line, at + 1);
            QVERIFY2(found > at, qPrintable(line));
            at = found;
        }
        QVERIFY(rig.stop_lab());
    }

    void log_box_shows_markup_as_typed() {
        WorkflowRig rig;
        rig.build();
        // Text with tags and an ampersand must come back unchanged from both the box and the
        // application log. Had it been inserted as HTML, toPlainText() would return it without the
        // tags.
        rig.one_click().oneclick_log(u"<b>10.0.0.1</b> & <i>x</i>"_s);
        QCOMPARE(rig.oneclick_lines(), QStringList{u"<b>10.0.0.1</b> & <i>x</i>"_s});
        QVERIFY(rig.fx.log_messages().contains(u"<b>10.0.0.1</b> & <i>x</i>"_s));
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestMainWindowWorkflow)
#include "test_main_window_workflow.moc"
