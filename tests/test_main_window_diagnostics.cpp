/*
 * Tests the diagnostic report, snapshot and ZIP exports of the lab window on a simulated machine,
 * with scripted dialogs and real files in the test's own folder. A DiagRig installs the fakes and
 * then builds the window. A test queues the answers for the dialogs, starts an export and waits
 * for export_finished; after that it checks the written file, the message boxes, the log and the
 * audit list. The answers have to be queued first, since the dialogs open during the call that
 * starts the export. A cancelled or refused export sends no export_finished, so each wait has a
 * time limit.
 */
#include "base/error.h"
#include "devices/session_target.h"
#include "fakes/event_loop_stall_probe.h"
#include "fakes/lab_window_fixture.h"
#include "fakes/test_programs.h"
#include "model/audit.h"
#include "model/diagnostic_export_rules.h"
#include "model/lab_profiles.h"
#include "records/diagnostic_export_actions.h"
#include "services/diagnostic_export_files.h"
#include "services/platform.h"
#include "services/zip_archive.h"
#include "sessions/profiles_page.h"
#include "version.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace korvane;
using namespace korvane::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// NOW and STAMP are the same moment and have to change together. The clock is parsed from NOW,
// which the snapshot also holds; STAMP is the form for file names, without the colons that Windows
// forbids there.
const QString NOW = u"2024-06-01 12:00:00"_s;
const QString STAMP = u"2024-06-01_12-00-00"_s;
const QString UPLINK = u"Wi-Fi"_s;
const QString DIALOG_FAILURE = u"A mentési párbeszéd nem nyílt meg"_s;

// Scripted prompts whose save dialog fails for the captions listed.
class FailingDialogPrompts : public ScriptedPrompts {
public:
    // Compared with the whole caption. While the list is empty the class behaves just like
    // ScriptedPrompts.
    QStringList failing_captions;

    SaveFileChoice save_file_with_filter(const QString& caption, const QString& path,
                                         const QString& filters) override {
        if (failing_captions.contains(caption)) {
            // A failing dialog is recorded too, so quick_zip can check which dialogs were tried
            // and in what order. It takes no scripted answer: the first answer is left for the
            // next dialog.
            save_dialogs.push_back({caption, path, filters});
            throw Error(DIALOG_FAILURE);
        }
        return ScriptedPrompts::save_file_with_filter(caption, path, filters);
    }
};

// What the simulated Windows machine prints for the three network commands.
RunResult network_command_output(const RunRequest& request) {
    // value(0) gives an empty string for an empty argument list, which then falls through to the
    // unknown program.
    const QString program = request.args.value(0);
    // The three answers cover output alone, output with an error text, and a failure with nothing
    // but an error text. zip_export checks how each of them ends up in its archive member.
    if (program.endsWith(u"ipconfig.exe"_s)) {
        return {0, u"Windows IP-konfiguráció\n\n   Állomásnév . . . : MUHELY-PC"_s, {}};
    }
    if (program.endsWith(u"route.exe"_s)) {
        return {0, u"IPv4 útvonaltábla"_s, u"figyelmeztetés"_s};
    }
    if (program.endsWith(u"netsh.exe"_s)) {
        return {1, {}, u"A parancs nem található."_s};
    }
    return {1, {}, u"ismeretlen program"_s};
}

// The lab window on the simulated notebook (lab port and uplink) with a fixed clock, the uplink
// selected and the fake DHCP server configured.
struct DiagRig {
    LabWindowFixture fx;
    std::shared_ptr<FailingDialogPrompts> prompts = std::make_shared<FailingDialogPrompts>();
    // Null until the constructor body has built the window; the pointer does not own it.
    MainWindow* window = nullptr;

    explicit DiagRig(bool windows = true)
        : fx(windows) {
        // Prompts, clock, adapters and command answers are all in place before fx.build(), so the
        // window meets them from its first moment. Replacing the prompts later could leave the
        // window with the old ones.
        fx.test_env.prompts = prompts;
        fx.test_env.clock->now_fn = [] {
            return QDateTime::fromString(NOW, u"yyyy-MM-dd HH:mm:ss"_s);
        };
        fx.host->add_adapter(lab_port_adapter());
        fx.host->add_adapter(uplink_adapter());
        fx.host->other_runs = network_command_output;
        window = &fx.build();
        // The tools belong to the window's context, so this path can be set only once the window
        // exists.
        window->context().tools.set(u"opendhcpserver"_s, fake_server_path());
        // Off the simulated Windows no adapter is selected here. A missing uplink prints a warning
        // and nothing more; the checks of the tests that rely on it then fail.
        if (windows && !fx.select_adapter(UPLINK)) {
            qWarning("DiagRig: the uplink is not listed");
        }
    }

    DiagnosticExportActions& exports() const { return window->diagnostics_export(); }
    const AppPaths& paths() const { return *fx.test_env.paths; }
    QString path(const QString& name) const { return fx.test_env.path(name); }

    // Starts an export and waits for its end: its outcome, or none when it never ended.
    std::optional<bool> run(const std::function<void()>& start) const {
        // The spy is attached before start(), so that a signal sent during the call is not lost.
        QSignalSpy finished(&exports(), &DiagnosticExportActions::export_finished);
        start();
        // wait() looks for a further signal, so one that has already come must be noticed first;
        // otherwise the wait would last the full 20 seconds and report a time-out.
        if (finished.isEmpty() && !finished.wait(20000)) {
            // No value keeps "never ended" apart from "ended with false", so a test that expects a
            // failure does not pass on a time-out.
            return std::nullopt;
        }
        return finished.first().first().toBool();
    }

    // Without a kind it gives the boxes of all kinds, so comparing the whole list also proves that
    // no other box came up.
    QStringList shown(const QString& kind = {}) const { return prompts->texts(kind); }
    QStringList log() const { return fx.log_messages(); }
    QStringList audit_actions() const {
        QStringList actions;
        for (const AuditEntry& entry : window->context().audit_log.entries()) {
            actions << entry.action;
        }
        return actions;
    }
};

// A text file's content with CR LF read as LF.
QString text_of(const QString& path) {
    return QString::fromUtf8(read_bytes(path)).replace(u"\r\n"_s, u"\n"_s);
}

// Names come in the order in which the object holds them, so a comparison checks the order of the
// fields as well as their presence.
QStringList keys(const Json& object) {
    QStringList names;
    for (const auto& [key, value] : object.items()) {
        names << qs(key);
    }
    return names;
}

// Writes one audit entry and gives the list as the archive must hold it.
QByteArray audit_with_one_entry(const DiagRig& rig) {
    // Has to run before the export under test: a finished ZIP export adds its own DIAG_EXPORT
    // entry, and the archive must hold the list without it.
    rig.window->context().audit({AUDIT_CLEARED, AUDIT_WARN, Json::object()});
    return QByteArray::fromStdString(dump_document(rig.window->context().audit_log.to_json()));
}

} // namespace

// Both types are used as test data columns, which hold their values by metatype.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::deque<bool>)

class TestMainWindowDiagnostics : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows pin down how the written name follows from the chosen name and the filter. A .txt
    // or .html ending is kept, a missing one comes from the filter, and .log is replaced:
    // "riport.log" with the text filter becomes "riport.txt". The kind of report follows the final
    // name.
    void report_export_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<std::optional<QString>>("template_id");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("template_name");
        QTest::addColumn<QString>("template_line");

        const QString txt = u"Szöveg riport (*.txt)"_s;
        const QString html = u"HTML riport (*.html)"_s;
        // No value makes the test call the export method that takes no template.
        QTest::newRow("no extension, html filter, no template")
            << u"riport"_s << html << std::optional<QString>() << u"riport.html"_s << true
            << u"Általános"_s << u"Sablon: Általános lab riport"_s;
        QTest::newRow(".log with the text filter becomes .txt")
            << u"riport.log"_s << txt << std::optional<QString>(u"router_recovery"_s)
            << u"riport.txt"_s << false << u"router_recovery"_s
            << u"Sablon: Router recovery riport"_s;
        // The ending wins over the text filter, in capitals too: the name stays as typed and the
        // content is HTML.
        QTest::newRow(".HTML is kept whatever the filter")
            << u"riport.HTML"_s << txt << std::optional<QString>(u"esp32_net_test"_s)
            << u"riport.HTML"_s << true << u"esp32_net_test"_s
            << u"Sablon: ESP32 hálózati teszt riport"_s;
        // Goes through the method with a template, unlike the first row, and must still give the
        // general report.
        QTest::newRow("a blank id is none")
            << u"riport.txt"_s << txt << std::optional<QString>(u"  "_s) << u"riport.txt"_s << false
            << u"Általános"_s << u"Sablon: Általános lab riport"_s;
    }

    void report_export() {
        QFETCH(QString, chosen);
        QFETCH(QString, filter);
        QFETCH(std::optional<QString>, template_id);
        QFETCH(QString, written);
        QFETCH(bool, html);
        QFETCH(QString, template_name);
        QFETCH(QString, template_line);

        DiagRig rig;
        rig.prompts->file_answers = {rig.path(chosen)};
        rig.prompts->filter_answers = {filter};
        const std::optional<bool> ok = rig.run([&] {
            if (template_id) {
                rig.exports().export_lab_diagnostic_report_with_template(*template_id);
            } else {
                rig.exports().export_lab_diagnostic_report();
            }
        });
        QCOMPARE(ok, std::optional<bool>(true));

        // Still one dialog when the rule has changed the name: the user is not sent back to choose
        // again.
        QCOMPARE(rig.prompts->save_dialogs.size(), 1u);
        const SaveDialog& dialog = rig.prompts->save_dialogs[0];
        QCOMPARE(dialog.caption, u"Lab diagnosztikai riport export"_s);
        // Starts in the application's root folder, here with the name
        // lab_diagnostic_2024-06-01_12-00-00.txt.
        QCOMPARE(dialog.path,
                 QDir(rig.paths().app_root).filePath(u"lab_diagnostic_"_s + STAMP + u".txt"_s));
        QCOMPARE(dialog.filters, u"Szöveg riport (*.txt);;HTML riport (*.html)"_s);

        const QString target = rig.path(written);
        const QString kind = html ? u"HTML"_s : u"TXT"_s;
        // The message names the file that was written, not the name that was chosen. All three
        // texts go into one arg() call, which replaces them in a single pass, so a percent sign in
        // the path is not taken for a placeholder.
        QCOMPARE(rig.shown(), QStringList{u"Lab diagnosztikai riport export kész (%1).\nSablon: "
                                          u"%2\n\n%3"_s.arg(kind, template_name, target)});
        QVERIFY(
            rig.log().contains(u"Lab diagnosztikai riport export (%1): %2"_s.arg(kind, target)));
        // The name is changed before anything is written, so no file may be left under the chosen
        // one.
        if (written != chosen) {
            QVERIFY(!QFile::exists(rig.path(chosen)));
        }

        const QString report = text_of(target);
        QCOMPARE(report.startsWith(u"<!doctype html>"_s), html);
        QCOMPARE(report.startsWith(u"Korvane – Lab diagnosztikai riport\n"_s), !html);
        // The window's state, the adapter read afresh on the worker and the log tail.
        for (const QString& line : {template_line, u"Adapter: Wi-Fi"_s, u"Lab fut: nem"_s,
                                    u"DHCP backend PID: -"_s, u"Élő IPv4 címek: 192.168.1.23/24"_s,
                                    u"Átjáró: 192.168.1.1"_s, u"Admin UI állapot: igen"_s,
                                    QString(u"Futtatókörnyezet: "_s + runtime_version_text()),
                                    u"=== TOOL ÁLLAPOT ("_s, u"=== NAPLÓ (utolsó "_s}) {
            // The same pieces are looked for in the text and the HTML report, so no tag may split
            // them in the HTML. The two headings are cut short to leave open what follows in the
            // brackets.
            QVERIFY2(report.contains(line), qPrintable(line));
        }
        // A line from start-up, so the log part of the report has to reach back that far.
        QVERIFY(report.contains(u"Indulás: Korvane "_s));
    }

    void report_of_a_running_lab() {
        DiagRig rig;
        // The rig starts with the uplink selected, but the lab is to run on the lab port.
        QVERIFY(rig.fx.select_adapter(u"Ethernet 2"_s));
        // The report must show this address without the blanks: the line looked for has a single
        // blank after the colon.
        find_widget<SessionTarget>(*rig.window, u"session_target"_s)
            ->set_field_text(u" 10.66.66.50 "_s);
        // The lab may still be starting when start_lab() returns, so its state is read only after
        // wait_idle().
        rig.fx.controller().start_lab();
        QVERIFY(rig.fx.wait_idle());
        QVERIFY(rig.fx.state().status.lab_running);
        // The PID differs from run to run, so it is taken from the running process and put into
        // the expected line.
        const std::optional<qint64> pid = rig.fx.controller().running_dhcp()->pid();
        QVERIFY(pid && *pid > 0);

        rig.prompts->file_answers = {rig.path(u"futo.txt"_s)};
        QCOMPARE(rig.run([&] { rig.exports().export_lab_diagnostic_report(); }),
                 std::optional<bool>(true));
        const QString report = text_of(rig.path(u"futo.txt"_s));
        // Where the report of an idle lab says "nem" and "-", this one has to say "igen" and give
        // the PID of the running server.
        for (const QString& line :
             {u"Lab fut: igen"_s, u"DHCP backend fut: igen"_s, u"DHCP backend PID: %1"_s.arg(*pid),
              u"Adapter: Ethernet 2"_s, u"Host hálózat: 10.66.66.1 / 24"_s,
              u"Élő IPv4 címek: 10.66.66.1/24"_s, u"Session cél IP: 10.66.66.50"_s,
              u"+ Lab állapot: fut"_s}) {
            QVERIFY2(report.contains(line), qPrintable(line));
        }
        // Stopping and waiting here ends the DHCP server process before the rig is torn down.
        rig.fx.controller().stop_lab();
        QVERIFY(rig.fx.wait_idle());
    }

    void report_over_a_file_the_rule_named_data() {
        QTest::addColumn<std::deque<bool>>("answers");
        QTest::addColumn<bool>("replaced");
        // With no answer queued the scripted question counts as No.
        QTest::newRow("No keeps the file") << std::deque<bool>{} << false;
        QTest::newRow("Yes replaces it") << std::deque<bool>{true} << true;
    }

    void report_over_a_file_the_rule_named() {
        QFETCH(std::deque<bool>, answers);
        QFETCH(bool, replaced);
        DiagRig rig;
        const QString existing = rig.path(u"riport.txt"_s);
        write_bytes(existing, "régi riport");
        // The dialog was answered with riport.log, but the rule writes riport.txt. The user has
        // not agreed to replace that file, so the export has to ask before it overwrites it.
        rig.prompts->file_answers = {rig.path(u"riport.log"_s)};
        rig.prompts->answers = answers;
        // run() does not fit here: after a No there is no end to wait for, and it would take its
        // full 20 seconds.
        QSignalSpy finished(&rig.exports(), &DiagnosticExportActions::export_finished);
        rig.exports().export_lab_diagnostic_report();
        QCOMPARE(rig.shown(u"question"_s),
                 QStringList{u"A fájl már létezik:\n%1\n\nFelülírod?"_s.arg(existing)});
        if (replaced) {
            QVERIFY(finished.wait(20000));
            QVERIFY(text_of(existing).startsWith(u"Korvane – Lab diagnosztikai riport"_s));
        } else {
            // That an export did not start can only be seen by waiting; 300 ms without a signal
            // count as proof.
            QVERIFY(!finished.wait(300));
            QCOMPARE(read_bytes(existing), QByteArray("régi riport"));
            QCOMPARE(rig.shown(u"info"_s), QStringList());
        }
    }

    void report_under_its_own_name_asks_nothing() {
        DiagRig rig;
        const QString existing = rig.path(u"riport.html"_s);
        write_bytes(existing, "régi");
        // The rule leaves this name as it is, so the file replaced is the very one picked in the
        // dialog, and the export adds no question of its own.
        rig.prompts->file_answers = {existing};
        QCOMPARE(rig.run([&] { rig.exports().export_lab_diagnostic_report(); }),
                 std::optional<bool>(true));
        QCOMPARE(rig.shown(u"question"_s), QStringList());
        QVERIFY(read_bytes(existing).startsWith("<!doctype html>"));
    }

    void cancelled_dialogs_do_nothing() {
        DiagRig rig;
        QSignalSpy finished(&rig.exports(), &DiagnosticExportActions::export_finished);
        const QStringList log_before = rig.log();
        // No file answer is queued, so each of the three dialogs ends as cancelled.
        rig.exports().export_lab_diagnostic_report();
        rig.exports().export_lab_snapshot_json();
        rig.exports().export_diagnostic_zip();
        QCOMPARE(rig.prompts->save_dialogs.size(), 3u);
        // One wait covers all three exports, as they share the signal.
        QVERIFY(!finished.wait(300));
        QCOMPARE(rig.shown(), QStringList());
        QCOMPARE(rig.log(), log_before);
        // If a cancelled export stayed busy, it would block the next one.
        QVERIFY(!rig.exports().busy());
    }

    // The number picks the export: 0 the report, 1 the snapshot, 2 the ZIP. The folder nincs/ilyen
    // does not exist, so the target cannot be created. The prefix starts the log line and
    // warning_start the box; for the report and the snapshot the box has a line break where the
    // log has a colon and a blank.
    void failed_writes_are_shown_and_logged_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("warning_start");
        QTest::newRow("report") << 0 << u"nincs/ilyen/riport.txt"_s
                                << u"Lab diagnosztikai riport export hiba: "_s
                                << u"Lab diagnosztikai riport export hiba\n"_s;
        QTest::newRow("snapshot") << 1 << u"nincs/ilyen/pillanat.json"_s
                                  << u"Lab pillanatkép export hiba: "_s
                                  << u"Lab pillanatkép export hiba\n"_s;
        QTest::newRow("zip") << 2 << u"nincs/ilyen/diag.zip"_s << u"Diagnosztika export hiba: "_s
                             << u"Diagnosztika export hiba: "_s;
        // A folder where the archive should go.
        QTest::newRow("zip over a folder") << 2 << u"mappa.zip"_s << u"Diagnosztika export hiba: "_s
                                           << u"Diagnosztika export hiba: "_s;
    }

    void failed_writes_are_shown_and_logged() {
        QFETCH(int, which);
        QFETCH(QString, chosen);
        QFETCH(QString, prefix);
        QFETCH(QString, warning_start);
        DiagRig rig;
        // Made for all rows, though only the last one has it as its target.
        QVERIFY(QDir().mkpath(rig.path(u"mappa.zip"_s)));
        const QString target = rig.path(chosen);
        rig.prompts->file_answers = {target};
        const std::optional<bool> ok = rig.run([&] {
            switch (which) {
            case 0:
                return rig.exports().export_lab_diagnostic_report();
            case 1:
                return rig.exports().export_lab_snapshot_json();
            default:
                return rig.exports().export_diagnostic_zip();
            }
        });
        QCOMPARE(ok, std::optional<bool>(false));
        const QStringList warnings = rig.shown(u"warning"_s);
        QCOMPARE(rig.shown(), warnings); // no success box
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].startsWith(warning_start), qPrintable(warnings[0]));
        // The error names the file.
        QVERIFY2(warnings[0].contains(QFileInfo(target).fileName()), qPrintable(warnings[0]));
        // Box and log have to carry the same error text: what follows warning_start in the box is
        // cut out and must follow the prefix in the log.
        QVERIFY(rig.log().contains(prefix + warnings[0].mid(warning_start.size())));
        // The audit list records an export as done, so a failed one must leave no DIAG_EXPORT
        // entry.
        QVERIFY(!rig.audit_actions().contains(DIAG_EXPORT));
        QVERIFY(!rig.exports().busy());
    }

    void snapshot_export() {
        DiagRig rig;
        LabWidgets ui = rig.fx.ui();
        // Not a valid address: the snapshot takes over what the field holds without checking it.
        ui.ed_host_ip->setText(u" 10.66.66.x "_s); // kept as typed, trimmed
        ui.ed_pool_start->setText(u"10.66.66.100"_s);
        const QString target = rig.path(u"pillanat.json"_s);
        rig.prompts->file_answers = {target};
        QCOMPARE(rig.run([&] { rig.exports().export_lab_snapshot_json(); }),
                 std::optional<bool>(true));

        const SaveDialog& dialog = rig.prompts->save_dialogs.at(0);
        QCOMPARE(dialog.caption, u"Lab pillanatkép export"_s);
        QCOMPARE(dialog.path,
                 QDir(rig.paths().app_root).filePath(u"lab_snapshot_"_s + STAMP + u".json"_s));
        QCOMPARE(dialog.filters, u"JSON fájl (*.json)"_s);
        QCOMPARE(rig.shown(), QStringList{u"Lab pillanatkép export kész.\n\n"_s + target});
        QVERIFY(rig.log().contains(u"Lab pillanatkép export: "_s + target));

        const QByteArray bytes = read_bytes(target);
        QVERIFY(!bytes.endsWith('\n'));
        const Json snapshot = Json::parse(bytes.toStdString());
        // Compares the names and the order of the top-level fields, so a new field has to be added
        // here in its place.
        QCOMPARE(keys(snapshot),
                 QString(u"app exported_at lab_running preset adapter_alias link host_ip prefix "
                         u"pool_start pool_end dhcp_backend_enabled dhcp_offer_router "
                         u"dhcp_router_ip dhcp_offer_dns dhcp_dns_ip target_ip_effective "
                         u"target_ip_manual selected_lease_ip selected_lease_mac leases "
                         u"discovery reservations runtime_panel_text"_s)
                     .split(u' '));
        QCOMPARE(qs(snapshot["host_ip"].get<std::string>()), u"10.66.66.x"_s);
        QCOMPARE(qs(snapshot["adapter_alias"].get<std::string>()), UPLINK);
        QCOMPARE(qs(snapshot["exported_at"].get<std::string>()), NOW);
        QCOMPARE(qs(snapshot["app"]["version"].get<std::string>()), APP_VERSION);
        QCOMPARE(qs(snapshot["runtime_panel_text"].get<std::string>()),
                 rig.fx.ui().txt_runtime->toPlainText());
    }

    void zip_export_data() {
        QTest::addColumn<bool>("windows");
        QTest::newRow("windows") << true;
        QTest::newRow("elsewhere") << false;
    }

    void zip_export() {
        QFETCH(bool, windows);
        DiagRig rig(windows);
        const AppPaths& paths = rig.paths();
        // The CR LF makes a copy in text mode show up, since the archive must hold the file byte
        // for byte.
        write_bytes(paths.lab_profiles_path, "{\"profiles\": {}}\r\n");
        write_bytes(paths.adapter_backup_path, "{}"); // never copied
        const QByteArray audit_before_export = audit_with_one_entry(rig);
        // Each command takes a while: the window keeps running meanwhile.
        rig.fx.host->set_latency(150ms);

        const QString target = rig.path(u"ki/diag.zip"_s);
        // The export does not create a missing folder, as the failing rows of the write test show,
        // so the test makes it.
        QVERIFY(QDir().mkpath(rig.path(u"ki"_s)));
        rig.prompts->file_answers = {target};
        rig.window->goto_page(u"profiles"_s);
        auto* button = find_widget<QPushButton>(*rig.window, u"btn_diag_export"_s);
        QVERIFY(button->isEnabled());
        EventLoopStallProbe probe;
        QCOMPARE(rig.run([&] { button->click(); }), std::optional<bool>(true));
        // A single command run on the window's own thread would stop the event loop for at least
        // its 150 ms, so a longest gap below that shows the commands ran elsewhere.
        QVERIFY2(probe.longest_gap() < 150ms,
                 qPrintable(QString::number(probe.longest_gap().count())));

        const SaveDialog& dialog = rig.prompts->save_dialogs.at(0);
        QCOMPARE(dialog.caption, u"Diagnosztika export (ZIP)"_s);
        // A bare file name, while the report and the snapshot propose a full path in the
        // application's root folder.
        QCOMPARE(dialog.path, u"korvane_diagnostic_"_s + STAMP + u".zip"_s);
        QCOMPARE(dialog.filters, u"ZIP (*.zip)"_s);
        QCOMPARE(rig.shown(), QStringList{u"Diagnosztika export elkészült:\n"_s + target});
        // The newest entry is the last one, added by this export after the list for the archive
        // had been taken.
        const AuditEntry& last = rig.window->context().audit_log.entries().back();
        QCOMPARE(last.action, DIAG_EXPORT);
        QCOMPARE(last.level, AUDIT_INFO);
        QCOMPARE(qs(last.details["path"].get<std::string>()), target);

        // Flat members, the sources byte for byte; the audit list as it was before this entry.
        QStringList expected{u"snapshot.json"_s, u"app_version.txt"_s, u"audit_log.json"_s,
                             u"app.log"_s};
        // Runs parallel to the expected names: bytes[i] is the content of expected[i], so a new
        // member goes into both lists at the same position. The log is read after the export, so
        // the comparison holds only as long as a finished ZIP export writes no log line of its
        // own.
        QList<QByteArray> bytes{QByteArray::fromStdString(dump_document(profile_snapshot_to_json(
                                    find_widget<ProfilesPage>(*rig.window, u"tab_profiles"_s)
                                        ->current_profile_snapshot()))),
                                APP_VERSION.toUtf8(), audit_before_export,
                                read_bytes(paths.log_path)};
        // Configuration files that do not exist are left out here, so the export has to pass over
        // them without failing.
        for (const QString& file : diagnostic_config_files(paths)) {
            if (QFile::exists(file)) {
                expected << QFileInfo(file).fileName();
                bytes << read_bytes(file);
            }
        }
        // The loop skips missing files without a word; this check makes sure that at least one
        // configuration file is really compared.
        QVERIFY(expected.contains(u"lab_profiles.json"_s));
        if (windows) {
            expected << u"ipconfig_all.txt"_s << u"route_print.txt"_s
                     << u"netsh_ipv4_interfaces.txt"_s;
            // Output and error text are joined with one line feed between them, even when either
            // is empty: output alone ends with the line feed, an error text alone starts with it.
            // The failed netsh still gets its member.
            bytes << u"Windows IP-konfiguráció\n\n   Állomásnév . . . : MUHELY-PC\n"_s.toUtf8()
                  << u"IPv4 útvonaltábla\nfigyelmeztetés"_s.toUtf8()
                  << u"\nA parancs nem található."_s.toUtf8();
        }
        ZipArchive zip(target, ZipArchive::Mode::Read);
        // Compared as a list, so the order of the members counts as well.
        QCOMPARE(zip.names(), expected);
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(zip.read(expected[i]), bytes[i]);
        }

        // The commands ran from the system folder with their time-out, decoded as console text.
        // The adapter queries (PowerShell, or iproute2's "ip" off Windows) are not among them.
        QStringList commands;
        for (const RunRequest& request : rig.fx.host->requests) {
            const QString program = request.args.value(0);
            if (!program.contains(u"powershell"_s, Qt::CaseInsensitive) && program != u"ip"_s) {
                commands << request.args.join(u' ');
                QCOMPARE(request.timeout_s, 20);
                QVERIFY(request.decoding == OutputDecoding::Console);
            }
        }
        const Platform& platform = *rig.fx.test_env.platform;
        // Off Windows the archive has no command members, and none of these programs may have been
        // started.
        const QStringList expected_commands =
            windows ? QStringList{platform.system_program(u"ipconfig.exe"_s) + u" /all"_s,
                                  platform.system_program(u"route.exe"_s) + u" print"_s,
                                  platform.system_program(u"netsh.exe"_s) +
                                      u" interface ipv4 show interfaces"_s}
                    : QStringList();
        QCOMPARE(commands, expected_commands);
    }

    void zip_with_this_machines_commands() {
#ifndef Q_OS_WIN
        QSKIP("ipconfig, route and netsh are Windows programs");
#else
        DiagRig rig;
        // PowerShell stays simulated; the three commands are this machine's (Wine's under Wine).
        auto machine = std::make_shared<ProcessRunner>(rig.fx.test_env.platform);
        // The handler holds its own share of the runner, which therefore lives as long as the
        // handler does.
        rig.fx.host->other_runs = [machine](const RunRequest& request) {
            return machine->run(request);
        };
        const QString target = rig.path(u"gep.zip"_s);
        rig.prompts->file_answers = {target};
        QCOMPARE(rig.run([&] { rig.exports().export_diagnostic_zip(); }),
                 std::optional<bool>(true));
        QStringList installed;
        // A machine may lack one of the programs. Such a command gets no member at all, whereas
        // one that runs and fails does, as netsh does in zip_export.
        for (const DiagnosticCommand& command : diagnostic_commands()) {
            if (QFileInfo::exists(rig.fx.test_env.platform->system_program(command.program))) {
                installed << command.member;
            }
        }
        // Without this check an archive with no command output would match an empty list, and the
        // test would prove nothing.
        QVERIFY(installed.contains(u"ipconfig_all.txt"_s));
        ZipArchive zip(target, ZipArchive::Mode::Read);
        QStringList members = zip.names();
        // Keeps the command members: what ends in .txt, less the version file that is removed
        // next.
        members.removeIf([](const QString& name) { return !name.endsWith(u".txt"_s); });
        members.removeOne(u"app_version.txt"_s);
        QCOMPARE(members, installed);
        // The text depends on the machine, so the test asks only that there is some.
        QVERIFY(!zip.read(u"ipconfig_all.txt"_s).trimmed().isEmpty());
#endif
    }

    // The first column names the dialogs that throw, the second those that have to be tried, in
    // order. An empty written name means that no file is expected; %1 in the shown text is filled
    // in with the target by the test.
    void quick_zip_data() {
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QStringList>("shown");

        const QString zip = u"Diagnosztika export (ZIP)"_s;
        const QString report = u"Lab diagnosztikai riport export"_s;
        QTest::newRow("the ZIP") << QStringList() << QStringList{zip} << u"gyors.zip"_s
                                 << QStringList{u"Diagnosztika export elkészült:\n%1"_s};
        // When the ZIP's dialog fails, the report is offered in its place. Its message names the
        // template by the id "general", while a report exported without a template says
        // "Általános".
        QTest::newRow("its dialog fails: the general report")
            << QStringList{zip} << QStringList{zip, report} << u"gyors.txt"_s
            << QStringList{u"Lab diagnosztikai riport export kész (TXT).\nSablon: "
                           u"general\n\n%1"_s};
        // Two failures give a single box, under the ZIP export's heading, and the log gets the
        // same text.
        QTest::newRow("both fail")
            << QStringList{zip, report} << QStringList{zip, report} << QString()
            << QStringList{u"Diagnosztika export hiba: "_s + DIALOG_FAILURE};
    }

    void quick_zip() {
        QFETCH(QStringList, failing);
        QFETCH(QStringList, captions);
        QFETCH(QString, written);
        QFETCH(QStringList, shown);
        DiagRig rig;
        rig.prompts->failing_captions = failing;
        const QString target = written.isEmpty() ? QString() : rig.path(written);
        // The first dialog that does not throw gets this answer, be it the one for the ZIP or the
        // one for the report. When both throw it stays unused.
        rig.prompts->file_answers = {target};
        QSignalSpy finished(&rig.exports(), &DiagnosticExportActions::export_finished);
        rig.exports().export_diagnostic_zip_quick();
        if (!written.isEmpty()) {
            // The wait is made only where a file is due; in the row where both dialogs fail, the
            // box is checked right after the call.
            QVERIFY(finished.wait(20000));
            QVERIFY(QFile::exists(target));
            shown[0] = shown[0].arg(target);
        }
        QStringList opened;
        for (const SaveDialog& dialog : rig.prompts->save_dialogs) {
            opened << dialog.caption;
        }
        QCOMPARE(opened, captions);
        QCOMPARE(rig.shown(), shown);
        if (written.isEmpty()) {
            QVERIFY(rig.log().contains(shown[0]));
        }
    }

    void one_export_at_a_time() {
        DiagRig rig;
        // The slow commands keep the first export running while the next two are requested.
        rig.fx.host->set_latency(300ms);
        const QString target = rig.path(u"elso.zip"_s);
        // The second name is there so that a report started by mistake would have a file to write;
        // the test checks further down that this file does not exist.
        rig.prompts->file_answers = {target, rig.path(u"masodik.txt"_s)};
        QSignalSpy finished(&rig.exports(), &DiagnosticExportActions::export_finished);
        rig.exports().export_diagnostic_zip();
        QVERIFY(rig.exports().busy());
        rig.exports().export_lab_diagnostic_report();
        rig.exports().export_diagnostic_zip_quick();
        // One message for each of the two refused calls. They are refused before a dialog opens,
        // so the number of save dialogs stays at one.
        QCOMPARE(rig.shown(), QStringList(2, diagnostic_export_busy_message()));
        QCOMPARE(rig.prompts->save_dialogs.size(), 1u);
        QVERIFY(finished.wait(20000));
        // The refused calls send no signal of their own; the one counted here belongs to the first
        // export.
        QCOMPARE(finished.size(), 1);
        QVERIFY(!rig.exports().busy());
        QVERIFY(!QFile::exists(rig.path(u"masodik.txt"_s)));
        // The two busy messages came earlier, so the success box of the first export is the last.
        QCOMPARE(rig.shown().last(), u"Diagnosztika export elkészült:\n"_s + target);
    }
};

QTEST_MAIN(TestMainWindowDiagnostics)
#include "test_main_window_diagnostics.moc"
