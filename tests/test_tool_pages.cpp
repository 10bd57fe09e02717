/*
 * Drives the tool library, the install wizard, the status matrix and the pack manager through a
 * real main window, with the desktop, launcher, prompts, clock and program runner replaced by
 * fakes. A ToolPages fixture writes the catalog and pack files, starts the window and waits until
 * the background checks have ended. Tests then click widgets found by object name and compare
 * texts, log lines, recorded requests and saved JSON. Files, runners and answers have to be in
 * place before the step that uses them, and most actions need a settle() before their result can
 * be read.
 */
#include "fakes/fake_windows_host.h"
#include "fakes/find_widget.h"
#include "fakes/test_environment.h"
#include "fakes/test_programs.h"
#include "lab/lab_page.h"
#include "main_window.h"
#include "model/tool_meta.h"
#include "model/tool_packs.h"
#include "model/tool_smoke.h"
#include "sessions/profiles_page.h"
#include "tools/tool_install_wizard.h"
#include "tools/tool_library_page.h"
#include "tools/tool_matrix_panel.h"
#include "tools/tool_pack_choice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <memory>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::FakeWindowsHost;
using korvane::testing::find_widget;
using korvane::testing::helper_program;
using korvane::testing::read_bytes;
using korvane::testing::TestEnvironment;
using korvane::testing::write_bytes;

using StepList = QList<std::pair<QString, int>>;

namespace {

// Builds a catalog entry from its five basic fields. Optional ones, such as homepage or level, are
// added by the caller. The strings are copied into the JSON value, so temporaries may be passed.
Json tool(const char* id, const char* name, const char* exe, const char* category,
          const char* description) {
    return {{"id", id},
            {"name", name},
            {"exe_name", exe},
            {"category", category},
            {"description", description}};
}

// Four tools with an id and one without: PuTTY found and genuine, WinSCP under another file
// name (a warning), Nmap a text file named .exe (invalid), VLC missing with a file: home page.
Json library_catalog() {
    Json putty = tool("putty", "PuTTY", "putty.exe", "SSH", "SSH kliens soros vonalra");
    putty["homepage"] = "https://www.putty.org";
    putty["download_page"] = "https://www.putty.org/dl";
    Json nmap = tool("nmap", "Nmap", "nmap.exe", "Hálózat", "portszkenner");
    // This is the one tool with a level. The matrix test relies on it: the "Haladó" filter must
    // leave nmap alone, and "Ajánlott" must hide it.
    nmap["level"] = "advanced";
    Json vlc = tool("vlc", "VLC", "vlc.exe", "Média", "RTSP kamerakép");
    vlc["homepage"] = "file:///etc/passwd";
    return Json::array({putty,
                        tool("winscp", "WinSCP", "WinSCP.exe", "Fájl", "SFTP másolás"),
                        nmap,
                        vlc,
                        {{"name", "Azonosító nélkül"}}});
}

// The main window on a tools folder fixture.
struct ToolPages {
    // Declared before the window so that it is destroyed after it. The window is built from this
    // environment and may still use its paths and fakes while closing.
    TestEnvironment te;
    std::unique_ptr<MainWindow> window;

    // The flag chooses the simulated platform, whatever system the tests themselves run on.
    explicit ToolPages(bool windows = false)
        : te(windows) {}

    // Turns a path such as putty/putty.exe into one inside the temporary tools folder. It creates
    // nothing.
    QString tool_file(const QString& relative) const { return te.path(u"tools/"_s + relative); }
    // Writes a file and returns its full path. The default two bytes "MZ" are enough for the
    // fixture's PuTTY to pass as a genuine program, while other contents such as plain text make
    // an .exe count as invalid.
    QString install(const QString& relative, const QByteArray& bytes = "MZ") const {
        const QString path = tool_file(relative);
        write_bytes(path, bytes);
        return path;
    }
    // Leaves VLC out on purpose. Together with library_catalog this gives one tool in each state:
    // fine, warning, invalid and missing.
    void install_library_files() const {
        install(u"putty/putty.exe"_s);
        install(u"winscp/other.exe"_s);
        install(u"nmap/nmap.exe"_s, "plain text");
    }

    // As after a first start, with the pack file the first start writes.
    void start(const Json& tools) {
        // Both files have to exist before the window is made, because it loads them while
        // starting. The empty pack list is what makes the default packs appear.
        write_bytes(te.paths->tool_packs_path, R"({"version":"4.2.9","packs":[]})");
        write_bytes(te.paths->catalog_path,
                    QByteArray::fromStdString(dump_document({{"tools", tools}})));
        window = std::make_unique<MainWindow>(te.env());
        window->resize(1280, 720);
        QTRY_VERIFY_WITH_TIMEOUT(window->start_up_finished(), 20000);
        // Waits twice: first for the checks begun at start-up, then for the work that showing the
        // library page sets off. Without the second wait a test could read a list that is still
        // being filled.
        settle();
        window->goto_page(u"tools"_s);
        settle();
    }

    // Looks the page up anew on each call. It must be findable before the library page is first
    // shown, because settle() calls it already during start().
    ToolLibraryPage& page() const { return *find_widget<ToolLibraryPage>(*window, u"tab_tools"_s); }
    ToolMatrixPanel& matrix() const { return *page().matrix_panel(); }
    template <class T> T* widget(const QString& name) const {
        return find_widget<T>(*window, name);
    }
    QListWidget* list() const { return widget<QListWidget>(u"lst_tools"_s); }
    QTableWidget* table() const { return widget<QTableWidget>(u"tbl_tools_batch"_s); }
    // Triggers the button directly, without a mouse event. A disabled button ignores it, as it
    // would ignore the user.
    void click(const QString& button) const { widget<QPushButton>(button)->click(); }

    // All three kinds of background work have to be over, because one may still be running when
    // another has ended.
    bool idle() const {
        return !page().tool_check_running() && !matrix().scan_running() &&
               !matrix().smoke_batch_running();
    }
    // Until the tool check, the scans and the smoke tests have ended.
    void settle() const {
        // Work asked for through queued events has not begun when a click returns. Handling those
        // events first lets it start, since otherwise idle() could be true at once and the wait
        // would end too early.
        QCoreApplication::processEvents();
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 20000);
    }
    // Changes the current row and waits, so the details, buttons and table have followed before
    // the test goes on.
    void select(int row) const {
        list()->setCurrentRow(row);
        settle();
    }

    // Reads the log file afresh each time, so a log check covers lines that were really written
    // and not just shown.
    QString log() const { return QString::fromUtf8(read_bytes(te.paths->log_path)); }
    // Returns the recorded texts of one kind of message, such as "info", "warning" or
    // "warning_question".
    QStringList shown(const QString& kind) const { return te.prompts->texts(kind); }
    // Reads the record from the open window's memory. Tests that care about the saved file load it
    // separately.
    Json meta(const QString& id) const {
        return tool_meta_for(window->context().documents.tool_meta, id);
    }
};

// Turns the recorded signals into pairs of tool id and step number, in the order in which they
// were sent.
StepList steps_of(const QSignalSpy& spy) {
    StepList steps;
    for (const QList<QVariant>& call : spy) {
        steps.append({call.at(0).toString(), call.at(1).toInt()});
    }
    return steps;
}

// The program paths of the runs that started a file of the tools folder.
QStringList tool_runs(const std::vector<RunRequest>& requests, const QString& tools_root) {
    QStringList programs;
    for (const RunRequest& request : requests) {
        // An empty argument list gives an empty string here, which does not begin with the folder,
        // so such a request is passed over without a failure.
        if (request.args.value(0).startsWith(tools_root)) {
            programs << QFileInfo(request.args.value(0)).fileName();
        }
    }
    return programs;
}

// Tests address these tools by row: putty 0, opendhcpserver 1, tftpd64 2, nmap 3. The two in the
// middle are the ones treated as network servers.
Json smoke_catalog() {
    return Json::array({tool("putty", "PuTTY", "putty.exe", "SSH", "ssh"),
                        tool("opendhcpserver", "Open DHCP Server", "dhcpsrv.exe", "DHCP", "dhcp"),
                        tool("tftpd64", "Tftpd64", "tftpd64.exe", "TFTP", "tftp"),
                        tool("nmap", "Nmap", "nmap.exe", "Hálózat", "scan")});
}

// The paths must match the ids and exe names of smoke_catalog, since each tool is looked for in
// the folder named after its id.
void install_smoke_files(const ToolPages& f) {
    for (const char* file : {"putty/putty.exe", "opendhcpserver/dhcpsrv.exe", "tftpd64/tftpd64.exe",
                             "nmap/nmap.exe"}) {
        f.install(QString::fromLatin1(file));
    }
}

// PuTTY prints its version, Nmap exits 1 without a word, anything else exits 0 silently.
RunResult smoke_answer(const RunRequest& request) {
    // The runner asks this for each request, so the answer is chosen by the file name of the
    // started program. Exit code 1 without output is the failing case; the test with a real
    // program shows that exit code 1 with output passes.
    const QString program = QFileInfo(request.args.value(0)).fileName();
    if (program == u"putty.exe"_s) {
        return {0, u"PuTTY 0.81"_s, QString()};
    }
    return {program == u"nmap.exe"_s ? 1 : 0, QString(), QString()};
}

} // namespace

// Every test builds its own ToolPages, and with it a new window and environment, so no state
// passes from one test or data row to the next.
class TestToolPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Covers four of the five rows. The tooltips are written with a short "tools/" path, which the
    // test replaces by the real folder, as that is known only at run time.
    void list_rows_carry_marks_colours_and_tooltips_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("found") << 0 << u"✓  PuTTY    [SSH]"_s << u"#22c55e"_s
                               << u"Állapot: Elérhető\nÚtvonal: tools/putty/putty.exe"_s;
        // The mark depends on whether a file is found, not on whether it is a genuine program. The
        // text file named nmap.exe is therefore green here although the matrix calls it invalid.
        QTest::newRow("invalid file still resolves")
            << 2 << u"✓  Nmap    [Hálózat]"_s << u"#22c55e"_s
            << u"Állapot: Elérhető\nÚtvonal: tools/nmap/nmap.exe"_s;
        QTest::newRow("missing") << 3 << u"✗  VLC    [Média]"_s << u"#ef4444"_s
                                 << u"Állapot: Hiányzik\nVárt hely: tools/vlc"_s;
        // Without an id there is no folder to expect, so the tooltip has no second line. The
        // missing category also leaves out the square brackets.
        QTest::newRow("no id") << 4 << u"✗  Azonosító nélkül"_s << u"#ef4444"_s
                               << u"Állapot: Hiányzik"_s;
    }
    void list_rows_carry_marks_colours_and_tooltips() {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(QString, colour);
        QFETCH(QString, tooltip);
        ToolPages f;
        f.install_library_files();
        f.start(library_catalog());
        const QListWidgetItem* item = f.list()->item(row);
        QCOMPARE(f.list()->count(), 5);
        QCOMPARE(item->text(), text);
        QCOMPARE(item->foreground().color().name(), colour);
        // Works on a copy because replace changes the string in place and the fetched value is
        // const.
        QCOMPARE(item->toolTip(), QString(tooltip).replace(u"tools/"_s, f.te.path(u"tools/"_s)));
    }

    // The first tool is selected without any click, so its texts must be filled in after start().
    // Moving to VLC then has to replace them with those of a tool that has no path.
    void selection_fills_the_details_and_install_texts() {
        ToolPages f;
        f.install_library_files();
        f.start(library_catalog());
        QCOMPARE(f.list()->currentRow(), 0);
        const QString putty = f.tool_file(u"putty/putty.exe"_s);
        const QString details = f.widget<QTextEdit>(u"txt_tool"_s)->toPlainText();
        QVERIFY2(details.startsWith(u"Név: PuTTY\nID: putty\nEXE: putty.exe\nKategória: SSH\n"_s),
                 qPrintable(details));
        QVERIFY(details.contains(u"Beállított útvonal: "_s + putty));
        QVERIFY(details.endsWith(u"Leírás / használat\nSSH kliens soros vonalra"_s));
        const QString install = f.widget<QTextEdit>(u"txt_tool_install"_s)->toPlainText();
        QVERIFY(install.contains(u"Állapot: Telepítve / elérhető"_s));
        QVERIFY(install.endsWith(u"Aktuális útvonal: "_s + putty));

        // VLC has no file, so the path, the version and the quick test mark all show their values
        // for nothing known.
        f.select(3);
        QVERIFY(f.widget<QTextEdit>(u"txt_tool"_s)
                    ->toPlainText()
                    .contains(u"Beállított útvonal: (nincs)\nVerzió: -\nGyors teszt jelölés: "
                              u"unknown"_s));
    }

    // A warning counts as available in the check, as missing in the summary; every tool with a
    // path reaches the wizard's steps 3 and 4.
    void tool_check_counts_by_validation() {
        ToolPages f;
        f.install_library_files();
        f.start(library_catalog());
        // The spy is set up after start(), so the steps reported by the start-up check are not in
        // the list and only those of the clicked check are counted.
        QSignalSpy steps(&f.page(), &ToolLibraryPage::wizard_step_reached);
        f.click(u"btn_tool_check"_s);
        f.settle();

        // PuTTY and WinSCP make the 2, Nmap and VLC the 2 missing, and the entry without an id is
        // left out of the 4. Nothing was auto-detected, because the found files lie where they
        // were expected.
        QVERIFY2(f.log().contains(u"Tool ellenőrzés kész: 2/4 OK, hiányzó: 2, auto: 0"_s),
                 qPrintable(f.log()));
        // Steps 3 and 4 come in pairs per tool, in catalog order. Nmap is included although its
        // file is invalid, and VLC is not, because it has no path.
        QCOMPARE(steps_of(steps), (StepList{{u"putty"_s, 3},
                                            {u"putty"_s, 4},
                                            {u"winscp"_s, 3},
                                            {u"winscp"_s, 4},
                                            {u"nmap"_s, 3},
                                            {u"nmap"_s, 4}}));
        // The summary is stricter than the log line: PuTTY alone is available, so the share is 1
        // of 4, or 25%. The warning on WinSCP counts as missing here.
        const QString summary =
            u"Státusz összesítés: Összes 4db - Elérhető 1db - Hiányzik 3db - Készültség 25%"_s;
        QCOMPARE(f.widget<QLabel>(u"headerToolSummary"_s)->text(), summary);
        // The table and its rows are made only once the Status matrix page shows them.
        QVERIFY(!f.window->findChild<QTableWidget*>(u"tbl_tools_batch"_s));
        f.window->goto_page(u"matrix"_s);
        QCOMPARE(f.widget<QLabel>(u"lbl_tool_matrix_summary"_s)->text(), summary);
        QCOMPARE(f.table()->rowCount(), 4);
        // Table rows follow the catalog without the id-less entry. Column 3 holds the state, and
        // column 7 names the expected file when there is no path.
        QCOMPARE(f.table()->item(1, 3)->text(), u"Figyelmeztetés"_s);
        QCOMPARE(f.table()->item(2, 3)->text(), u"Hibás"_s);
        QCOMPARE(f.table()->item(2, 3)->foreground().color().name(), u"#ef4444"_s);
        QCOMPARE(f.table()->item(3, 7)->text(), u"(várt: vlc.exe)"_s);
    }

    // The window connects the library to the install wizard: the actions tick the selected
    // tool's steps in the wizard tab, which sits in the library page, and a failed one does not.
    void library_actions_tick_the_install_wizard() {
        ToolPages f;
        f.install_library_files();
        f.start(library_catalog());
        auto* wizard = find_widget<ToolInstallWizard>(*f.window, u"tool_install_wizard"_s);
        QVERIFY(f.page().isAncestorOf(wizard));
        // Both clicks act on PuTTY, which start() left selected. The folder button is not clicked,
        // so its step must stay unticked while the other two are set.
        f.click(u"btn_download_page"_s);
        f.click(u"btn_launch_tool"_s);
        const Json record = wizard->wizard_state_for(u"putty"_s);
        QCOMPARE(record.value("opened_download", false), true);
        QCOMPARE(record.value("launch_tested", false), true);
        QCOMPARE(record.value("opened_folder", false), false);
        QCOMPARE(wizard->current_tool_id(), u"putty"_s);
    }

    // The start-up check marks the install steps of every tool it finds before the library page
    // and its wizard are built; the wizard, built with the page, shows them.
    void steps_reached_before_the_library_is_built_show_in_its_wizard() {
        ToolPages f;
        f.install_library_files();
        // Repeats the first part of start() but stops before the library page is opened. This is
        // the moment the test is about, and start() would pass over it.
        write_bytes(f.te.paths->tool_packs_path, R"({"version":"4.2.9","packs":[]})");
        write_bytes(f.te.paths->catalog_path,
                    QByteArray::fromStdString(dump_document({{"tools", library_catalog()}})));
        f.window = std::make_unique<MainWindow>(f.te.env());
        QTRY_VERIFY_WITH_TIMEOUT(f.window->start_up_finished(), 20000);
        f.settle();
        // The check box does not exist yet, although the wizard object does. The record read below
        // therefore comes from the wizard's stored state and not from a widget.
        QVERIFY(!f.window->findChild<QCheckBox*>(u"chk_wiz_checked"_s));
        auto* wizard = find_widget<ToolInstallWizard>(*f.window, u"tool_install_wizard"_s);
        QCOMPARE(wizard->wizard_state_for(u"putty"_s).value("checked_tool", false), true);

        f.window->goto_page(u"tools"_s);
        f.settle();
        QCOMPARE(wizard->current_tool_id(), u"putty"_s);
        // A found file accounts for the copied and checked steps. The launch step stays open,
        // because a check does not start the tool.
        QVERIFY(f.widget<QCheckBox>(u"chk_wiz_copied"_s)->isChecked());
        QVERIFY(f.widget<QCheckBox>(u"chk_wiz_checked"_s)->isChecked());
        QVERIFY(!f.widget<QCheckBox>(u"chk_wiz_launch"_s)->isChecked());
    }

    // Clicks the five buttons for a tool that resolves and then compares the fakes' records, the
    // signals and the log. Nothing is really opened or started.
    void actions_on_a_found_tool() {
        ToolPages f;
        f.install_library_files();
        f.start(library_catalog());
        QSignalSpy steps(&f.page(), &ToolLibraryPage::wizard_step_reached);
        const QString folder = f.te.path(u"tools/putty"_s);

        f.click(u"btn_home"_s);
        f.click(u"btn_download_page"_s);
        f.click(u"btn_tool_folder"_s);
        f.click(u"btn_copy_tool_dir"_s);
        f.click(u"btn_launch_tool"_s);

        // Copying the folder path opens nothing, so five clicks give three addresses. The folder
        // goes out as a local file URL and to the clipboard as a plain path.
        QCOMPARE(f.te.desktop->urls, (std::vector<QUrl>{QUrl(u"https://www.putty.org"_s),
                                                        QUrl(u"https://www.putty.org/dl"_s),
                                                        QUrl::fromLocalFile(folder)}));
        QCOMPARE(f.te.desktop->clipboard, folder);
        QCOMPARE(f.te.launcher->launches.size(), size_t(1));
        QCOMPARE(f.te.launcher->launches[0].program, f.tool_file(u"putty/putty.exe"_s));
        // Five clicks reach just three wizard steps, 1, 2 and 5. Steps 3 and 4 belong to the tool
        // check, which does not run here.
        QCOMPARE(steps_of(steps), (StepList{{u"putty"_s, 1}, {u"putty"_s, 2}, {u"putty"_s, 5}}));
        for (const QString& line : QStringList{
                 u"Hivatalos oldal megnyitva: PuTTY"_s, u"Letöltési oldal megnyitva: PuTTY"_s,
                 u"Tool mappa megnyitva: PuTTY -> "_s + folder,
                 u"Tool mappa útvonal vágólapra másolva: PuTTY -> "_s + folder,
                 u"Eszköz indítva: PuTTY"_s}) {
            QVERIFY2(f.log().contains(line), qPrintable(line));
        }
        QVERIFY(f.shown(u"info"_s).isEmpty());
    }

    // VLC has only a file: home page, which counts as no address; it does not resolve.
    void actions_on_a_missing_tool() {
        ToolPages f;
        f.start(library_catalog());
        f.select(3);
        QSignalSpy steps(&f.page(), &ToolLibraryPage::wizard_step_reached);

        // First come four actions that have nothing to work with, then a successful pick for the
        // same tool. None of the four may report a wizard step or log a success.
        f.click(u"btn_home"_s);
        f.click(u"btn_download_page"_s);
        f.click(u"btn_launch_tool"_s);
        f.click(u"btn_pick"_s); // cancelled

        QVERIFY(f.te.desktop->urls.empty());
        // The home page and download page clicks together give a single message, and neither opens
        // an address.
        QCOMPARE(f.shown(u"info"_s),
                 QStringList{u"Ehhez az eszközhöz nincs letöltési oldal megadva."_s});
        QCOMPARE(f.shown(u"warning"_s), QStringList{u"Nincs beállított útvonal: vlc"_s});
        QVERIFY(f.log().contains(u"Eszköz indítás hiba: Nincs beállított útvonal: vlc"_s));
        QVERIFY(!f.log().contains(u"Hivatalos oldal megnyitva"_s));
        QVERIFY(!f.log().contains(u"EXE útvonal mentve"_s));
        QVERIFY(steps.isEmpty());

        const QString chosen = f.te.path(u"Programs/VideoLAN/vlc.exe"_s);
        write_bytes(chosen, "MZ");
        // Queues the answer for the next file dialog. For the click above the queue was empty,
        // which the fake treats as a cancelled dialog.
        f.te.prompts->file_answers = {chosen};
        f.click(u"btn_pick"_s);
        f.settle();
        // The chosen file lies outside the tools folder and is accepted all the same.
        QCOMPARE(f.window->context().tools.get(u"vlc"_s).value_or(QString()), chosen);
        // Picking a path is followed by a check, which is where steps 3 and 4 come from. The row's
        // mark turns from ✗ to ✓ without the list being reopened.
        QCOMPARE(steps_of(steps), (StepList{{u"vlc"_s, 3}, {u"vlc"_s, 4}}));
        QVERIFY(f.log().contains(u"EXE útvonal mentve: VLC -> "_s + chosen));
        QCOMPARE(f.list()->item(3)->text(), u"✓  VLC    [Média]"_s);
    }

    // Programs off Windows have no extension, which "*.*" hides: both pickers offer every file.
    void exe_pickers_filter_by_platform_data() {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<bool>("for_id");
        QTest::addColumn<QString>("filter");
        QTest::newRow("linux, EXE útvonal") << false << false << u"Minden fájl (*)"_s;
        QTest::newRow("linux, for a tool id") << false << true << u"Minden fájl (*)"_s;
        QTest::newRow("windows, EXE útvonal")
            << true << false << u"Programok (*.exe *.bat);;Minden fájl (*.*)"_s;
        QTest::newRow("windows, for a tool id")
            << true << true << u"Futtatható fájlok (*.exe *.bat *.cmd);;Minden fájl (*.*)"_s;
    }
    void exe_pickers_filter_by_platform() {
        QFETCH(bool, windows);
        QFETCH(bool, for_id);
        QFETCH(QString, filter);
        // The platform has to be set when the fixture is built, because the window gets its
        // environment then.
        ToolPages f(windows);
        f.start(library_catalog());
        // The name has no extension, as is usual off Windows. The saved path must be exactly the
        // chosen one in all four rows.
        const QString chosen = f.te.path(u"bin/putty"_s);
        write_bytes(chosen, "#!/bin/sh\n");
        f.te.prompts->file_answers = {chosen};
        // One picker is reached by its button and works on the selected tool, the other is called
        // directly with an id. PuTTY is selected after start(), so both end up at the same tool.
        if (for_id) {
            f.page().pick_tool_path_for_id(u"putty"_s);
        } else {
            f.click(u"btn_pick"_s);
        }
        f.settle();
        QCOMPARE(f.te.prompts->open_dialogs.size(), size_t(1));
        QCOMPARE(f.te.prompts->open_dialogs[0].caption, u"EXE kiválasztása"_s);
        QCOMPARE(f.te.prompts->open_dialogs[0].filter, filter);
        QCOMPARE(f.window->context().tools.get(u"putty"_s).value_or(QString()), chosen);
    }

    // Entries without an id show their texts, but their actions do nothing.
    void actions_on_an_entry_without_id_do_nothing() {
        ToolPages f;
        f.start(library_catalog());
        f.select(4);
        // These are the actions that need a tool id. None may open an address, fill the clipboard,
        // start a program or show a message.
        for (const QString& button : {u"btn_tool_folder"_s, u"btn_copy_tool_dir"_s, u"btn_auto"_s,
                                      u"btn_pick"_s, u"btn_launch_tool"_s}) {
            f.click(button);
        }
        f.settle();
        QVERIFY(f.te.desktop->urls.empty());
        QVERIFY(f.te.desktop->clipboard.isEmpty());
        QVERIFY(f.te.launcher->launches.empty());
        QVERIFY(f.shown(QString()).isEmpty());
        QVERIFY(f.widget<QTextEdit>(u"txt_tool"_s)
                    ->toPlainText()
                    .startsWith(u"Név: Azonosító nélkül\nID: \n"_s));
    }

    // The silent check after the first paint finds a tool deeper in its folder and saves its
    // path without a log line; so does the one after a path chosen for a given tool id.
    void silent_checks_auto_detect_and_save() {
        ToolPages f(true);
        // The file lies one folder deeper than expected and is installed before start(), so the
        // check at start-up is the one that must find it.
        const QString putty = f.install(u"putty/bin/putty.exe"_s);
        f.start(library_catalog());
        QCOMPARE(f.window->context().tools.get(u"putty"_s).value_or(QString()), putty);
        // The file holds PuTTY alone. Tools that were looked for and not found leave no entry
        // behind.
        QVERIFY(JsonStore(f.te.paths->tool_paths_path).load(Json()) ==
                Json({{"putty", putty.toStdString()}}));
        QVERIFY(!f.log().contains(u"Tool ellenőrzés kész"_s));
        QCOMPARE(f.list()->item(0)->text(), u"✓  PuTTY    [SSH]"_s);

        // VLC is put in place but not picked. It can be found only because the check after picking
        // WinSCP covers the whole catalog and not just the picked tool.
        const QString vlc = f.install(u"vlc/sub/vlc.exe"_s);
        const QString winscp = f.install(u"winscp/WinSCP.exe"_s);
        f.te.prompts->file_answers = {winscp};
        f.page().pick_tool_path_for_id(u"winscp"_s);
        f.settle();
        QCOMPARE(f.window->context().tools.get(u"vlc"_s).value_or(QString()), vlc);
        QVERIFY(!f.log().contains(u"Tool ellenőrzés kész"_s));
    }

    // The check works on a copy and, on Windows, asks PowerShell about every path it finds: a
    // path the user picks meanwhile is the one kept and started; the detected one is only logged.
    void a_path_picked_during_the_check_is_kept() {
        ToolPages f(true);
        auto host = std::make_shared<FakeWindowsHost>();
        // The runner has to be exchanged before start(), which hands the environment to the
        // window.
        f.te.use_runner(host);
        f.start(library_catalog());
        // Installed after start(), so the start-up check could not find it. The clicked check
        // below is the first one to see this file.
        const QString detected = f.install(u"putty/old/putty.exe"_s);
        const QString chosen = f.te.path(u"Programs/PuTTY-new/putty.exe"_s);
        write_bytes(chosen, "MZ");
        // The delay keeps the check busy long enough for the pick to happen in the middle of it.
        // It is set after start() so that starting is not slowed down.
        host->set_latency(std::chrono::milliseconds(100));

        f.click(u"btn_tool_check"_s);
        // Proves that the check really overlaps the pick. If it had already ended, the test would
        // pass without covering the conflict.
        QVERIFY(f.page().tool_check_running());
        f.te.prompts->file_answers = {chosen};
        f.click(u"btn_pick"_s);
        f.settle();

        QCOMPARE(f.window->context().tools.get(u"putty"_s).value_or(QString()), chosen);
        // The saved file must agree with memory. A check that wrote its own copy at the end would
        // put the detected path back.
        QVERIFY(JsonStore(f.te.paths->tool_paths_path).load(Json()) ==
                Json({{"putty", chosen.toStdString()}}));
        const QString skipped = u"Tool ellenőrzés: putty útvonala közben megváltozott, az "
                                u"auto-detektált útvonal nincs mentve: "_s +
                                detected;
        QVERIFY2(f.log().contains(skipped), qPrintable(f.log()));
        QVERIFY(f.log().contains(u"Tool ellenőrzés kész: "_s));
        // Launching reads the current path, so this also shows that the detected one is not still
        // in use somewhere on that way.
        f.click(u"btn_launch_tool"_s);
        QCOMPARE(f.te.launcher->launches.size(), size_t(1));
        QCOMPARE(f.te.launcher->launches[0].program, chosen);
    }

    // Goes through search text, category and level in turn, including how they combine and what
    // survives a refresh.
    void matrix_filters_and_search() {
        ToolPages f;
        f.install_library_files();
        f.start(library_catalog());
        f.window->goto_page(u"matrix"_s);
        auto* category = f.widget<QComboBox>(u"cmb_tool_filter_category"_s);
        auto* search = f.widget<QLineEdit>(u"ed_tool_filter"_s);
        auto* level = f.widget<QComboBox>(u"cmb_tool_filter_level"_s);

        search->setText(u"kamerakép"_s); // a word of the description only
        f.settle();
        QCOMPARE(f.matrix().tools_batch_visible_ids(), QStringList{u"vlc"_s});
        search->clear();
        f.settle();
        // Four different categories plus the entry for all of them. The tool without a category
        // adds none.
        QCOMPARE(category->count(), 5);
        category->setCurrentText(u"Hálózat"_s);
        f.settle();
        QCOMPARE(f.matrix().tools_batch_visible_ids(), QStringList{u"nmap"_s});
        f.click(u"btn_tool_matrix_refresh"_s);
        f.settle();
        // A refresh must keep the chosen category instead of falling back to the entry for all.
        QCOMPARE(category->currentText(), u"Hálózat"_s);
        // The filters are combined: nmap fits the category but not this level, so nothing is left.
        // With "Haladó" and all categories it is the one tool that fits.
        level->setCurrentText(u"Ajánlott"_s);
        f.settle();
        QCOMPARE(f.matrix().tools_batch_visible_ids(), QStringList());
        level->setCurrentText(u"Haladó"_s);
        category->setCurrentText(ALL_ITEMS);
        f.settle();
        QCOMPARE(f.matrix().tools_batch_visible_ids(), QStringList{u"nmap"_s});
    }

    // After a rebuild the current tool's row is selected again; a row chosen in the table makes
    // its tool current in the list.
    void rebuild_selects_the_current_tool_again() {
        ToolPages f;
        f.install_library_files();
        f.start(library_catalog());
        f.window->goto_page(u"matrix"_s);
        f.select(1);
        // Gives the row of the first selected cell, or -1 when nothing is selected, so a lost
        // selection fails the comparison instead of reading from an empty list.
        const auto selected_row = [&f] {
            const QList<QTableWidgetItem*> items = f.table()->selectedItems();
            return items.isEmpty() ? -1 : items.first()->row();
        };
        QCOMPARE(selected_row(), 1);
        f.click(u"btn_tool_matrix_refresh"_s);
        f.settle();
        QCOMPARE(selected_row(), 1);

        // Now the other direction, from the table to the list. The row numbers agree because no
        // filter is set and the entry without an id comes last in the list.
        f.table()->selectRow(2);
        f.settle();
        QCOMPARE(f.list()->currentRow(), 2);
        QCOMPARE(selected_row(), 2);
    }

    // Clicks the fail button inside a table cell and follows the mark to three places: the
    // document in memory, the label and the saved file.
    void test_cell_marks_the_tool() {
        ToolPages f;
        f.install_library_files();
        f.start(library_catalog());
        f.window->goto_page(u"matrix"_s);
        QWidget* cell = f.table()->cellWidget(0, 4);
        QCOMPARE(find_widget<QLabel>(*cell, u"lbl_tool_test_state"_s)->text(), u"—"_s);
        find_widget<QPushButton>(*cell, u"btn_tool_test_fail"_s)->click();
        f.settle();
        QCOMPARE(tool_test_state(f.window->context().documents.tool_meta, u"putty"_s), u"fail"_s);
        // The cell is fetched again instead of reusing the earlier pointer, because marking a tool
        // may replace the widgets of its row.
        cell = f.table()->cellWidget(0, 4);
        QCOMPARE(find_widget<QLabel>(*cell, u"lbl_tool_test_state"_s)->text(), u"✗"_s);
        QCOMPARE(tool_test_state(JsonStore(f.te.paths->tool_meta_path).load(Json()), u"putty"_s),
                 u"fail"_s);
    }

    // The batch passes over the DHCP and TFTP servers: they count as neither OK nor Hibás.
    void smoke_batch_skips_network_servers() {
        ToolPages f;
        install_smoke_files(f);
        // Set before start(), so requests made during start-up are answered in the same way as
        // those of the batch.
        f.te.runner->handler = smoke_answer;
        f.start(smoke_catalog());
        f.window->goto_page(u"matrix"_s);
        f.click(u"btn_tool_smoke_filtered"_s);
        // Looked up right after the click, before any waiting, so the dialog must appear as soon
        // as the batch begins and not after the first tool.
        auto* progress = f.window->findChild<QProgressDialog*>(u"dlg_tool_smoke_progress"_s);
        QVERIFY(progress);
        QCOMPARE(progress->windowModality(), Qt::WindowModal);
        f.settle();

        // Putty is the one that passed and nmap the one that failed, while the two servers appear
        // on a line of their own.
        QCOMPARE(f.shown(u"info"_s).value(0),
                 u"Auto teszt (szűrt lista) kész.\n\nOK: 1\nHibás: 1\nKihagyva: 2"_s);
        // The counts alone would not prove that the servers stayed off. The recorded requests do:
        // just these two programs of the tools folder were run.
        QCOMPARE(tool_runs(f.te.runner->requests, f.te.path(u"tools"_s)),
                 (QStringList{u"putty.exe"_s, u"nmap.exe"_s}));
        QVERIFY(f.log().contains(
            u"Auto teszt kihagyva: opendhcpserver (hálózati szolgáltatást indítana)"_s));
        QVERIFY(
            f.log().contains(u"Auto teszt kihagyva: tftpd64 (hálózati szolgáltatást indítana)"_s));
        QVERIFY(f.log().contains(u"Auto teszt OK: putty  (rc=0)"_s));
        QVERIFY(f.log().contains(u"Auto teszt FAIL: nmap  (rc=1)  -> "_s));
        QCOMPARE(json_text(f.meta(u"putty"_s), "smoke_out"), u"PuTTY 0.81"_s);
        QCOMPARE(json_text(f.meta(u"nmap"_s), "test_state"), u"fail"_s);
        // A skipped tool gets no record at all, so an earlier result would not be overwritten by a
        // skip.
        QVERIFY(f.meta(u"opendhcpserver"_s).empty());
        // The dialog may have been deleted by now. If the lookup finds nothing, the condition is
        // met without touching the old pointer, and otherwise the dialog still exists and just has
        // to be hidden.
        QVERIFY(!f.window->findChild<QProgressDialog*>(u"dlg_tool_smoke_progress"_s) ||
                !progress->isVisible());
    }

    void single_smoke_test_of_a_network_server_asks_first_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    // A batch skips a network server, but a test of one selected tool asks instead. After a No
    // neither a run nor a result box may follow.
    void single_smoke_test_of_a_network_server_asks_first() {
        QFETCH(bool, answer);
        ToolPages f;
        install_smoke_files(f);
        f.te.runner->handler = smoke_answer;
        f.start(smoke_catalog());
        // The button and the table it reads are on the Status matrix page.
        f.window->goto_page(u"matrix"_s);
        f.select(2);
        f.te.prompts->answers = {answer};
        f.click(u"btn_tool_smoke_selected"_s);
        f.settle();

        QCOMPARE(f.shown(u"warning_question"_s),
                 QStringList{smoke_network_service_question(u"tftpd64"_s, u"Tftpd64"_s)});
        QCOMPARE(tool_runs(f.te.runner->requests, f.te.path(u"tools"_s)),
                 answer ? QStringList{u"tftpd64.exe"_s} : QStringList());
        // After a Yes the server counts as OK, since it exits with 0 and without output. The text
        // has no line for skipped tools, because none was skipped.
        QCOMPARE(f.shown(u"info"_s), answer ? QStringList{u"Auto teszt (kijelölt) kész.\n\nOK: "
                                                          u"1\nHibás: 0"_s}
                                            : QStringList());
    }

    // The library's "Indítás" and the wizard's "5. Indítás teszt" start a DHCP or TFTP server
    // only after a Yes; a No starts nothing and leaves step 5 unticked. On Windows, where the
    // Open DHCP Server starts at all.
    void starting_a_network_server_asks_first_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("row");
        // The answers are queued in order for the fake prompts. The table therefore tells a
        // refused question apart from one answered by its default.
        QTest::addColumn<QList<bool>>("answers"); // empty: the box's default button, No
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("started");
        // Runs the same six cases for both buttons, which gives twelve rows, so the two ways of
        // starting a tool cannot drift apart.
        for (const QString& button : {u"btn_launch_tool"_s, u"btn_wiz_launch"_s}) {
            const auto add = [&button](const char* name, int row, const QList<bool>& answers,
                                       bool asked, bool started) {
                QTest::addRow("%s %s", qPrintable(button), name)
                    << button << row << answers << asked << started;
            };
            add("dhcp no", 1, {false}, true, false);
            add("dhcp default", 1, {}, true, false);
            add("dhcp yes", 1, {true}, true, true);
            add("tftp no", 2, {false}, true, false);
            add("tftp yes", 2, {true}, true, true);
            // The control case: an ordinary tool starts without a question, and the empty answer
            // list shows that none was needed.
            add("putty", 0, {}, false, true);
        }
    }
    void starting_a_network_server_asks_first() {
        QFETCH(QString, button);
        QFETCH(int, row);
        QFETCH(QList<bool>, answers);
        QFETCH(bool, asked);
        QFETCH(bool, started);
        ToolPages f(true);
        install_smoke_files(f);
        f.start(smoke_catalog());
        f.select(row);
        // The row in the list equals the index in the catalog, so the expected texts and path are
        // taken from the same entry that was selected.
        const Json def = smoke_catalog()[static_cast<size_t>(row)];
        const QString id = QString::fromStdString(def["id"].get<std::string>());
        const QString name = QString::fromStdString(def["name"].get<std::string>());
        const QString exe = QString::fromStdString(def["exe_name"].get<std::string>());
        f.te.prompts->answers.assign(answers.begin(), answers.end());
        f.click(button);

        // A question with the right wording must appear exactly when the tool is a network server,
        // and no other warning question may be shown.
        QCOMPARE(f.shown(u"warning_question"_s),
                 asked ? QStringList{launch_network_service_question(id, name)} : QStringList());
        QCOMPARE(f.te.launcher->launches.size(), size_t(started ? 1 : 0));
        if (started) {
            QCOMPARE(f.te.launcher->launches[0].program, f.tool_file(id + u"/"_s + exe));
        }
        auto* wizard = find_widget<ToolInstallWizard>(*f.window, u"tool_install_wizard"_s);
        // The wizard's record, its check box and the log must all agree with what really happened.
        // A No may not leave a trace of a start in any of them.
        QCOMPARE(wizard->wizard_state_for(id).value("launch_tested", false), started);
        QCOMPARE(f.widget<QCheckBox>(u"chk_wiz_launch"_s)->isChecked(), started);
        QCOMPARE(f.log().contains(u"Eszköz indítva: "_s + name), started);
    }

    // Off Windows the Open DHCP Server cannot start (the lab serves with dnsmasq there): both
    // start buttons are disabled for it and say why; a tool of any system stays startable.
    void windows_only_tool_starts_only_on_windows_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("reason"); // empty: enabled
        const QString dhcp = u"A(z) Open DHCP Server csak Windows alatt érhető el."_s;
        // Three cases for each of the two buttons. An empty reason means that the button is
        // enabled and has no tooltip.
        for (const QString& button : {u"btn_launch_tool"_s, u"btn_wiz_launch"_s}) {
            const auto add = [&button](const char* name, bool windows, int row,
                                       const QString& reason) {
                QTest::addRow("%s %s", qPrintable(button), name)
                    << button << windows << row << reason;
            };
            add("dhcp, Linux", false, 1, dhcp);
            add("dhcp, Windows", true, 1, QString());
            add("putty, Linux", false, 0, QString());
        }
    }

    void windows_only_tool_starts_only_on_windows() {
        QFETCH(QString, button);
        QFETCH(bool, windows);
        QFETCH(int, row);
        QFETCH(QString, reason);
        ToolPages f(windows);
        install_smoke_files(f);
        f.start(smoke_catalog());
        f.select(row);
        auto* start = f.widget<QPushButton>(button);
        // The text explains the disabled state, so the two must go together: a reason without a
        // disabled button, or the reverse, fails here.
        QCOMPARE(start->isEnabled(), reason.isEmpty());
        QCOMPARE(start->toolTip(), reason);
        // The selection moves on: the button follows it.
        f.select(row == 0 ? 1 : 0);
        // From putty the selection moved to the DHCP server, which can start on Windows alone.
        // From the DHCP server it moved to putty, which can start on both, so a button disabled
        // before must be enabled again.
        QCOMPARE(start->isEnabled(), row == 0 ? windows : true);
    }

    void smoke_batch_cancel_stops_before_the_next_tool() {
        ToolPages f;
        install_smoke_files(f);
        f.te.runner->handler = smoke_answer;
        f.start(smoke_catalog());
        f.click(u"btn_tool_smoke_filtered"_s);
        auto* progress = f.window->findChild<QProgressDialog*>(u"dlg_tool_smoke_progress"_s);
        QVERIFY(progress);
        // Sent before settle(), while the first test is already under way. That one is allowed to
        // finish and is counted, so the log says 1 of 4 and the other three are not started.
        Q_EMIT progress->canceled(); // the "Mégse" button
        f.settle();
        QVERIFY(f.log().contains(u"Auto teszt megszakítva: 1/4 lefutott"_s));
        // The closing message still appears after a cancel and counts what was done. The servers
        // were not reached, so there is no line for skipped tools.
        QCOMPARE(f.shown(u"info"_s),
                 QStringList{u"Auto teszt (szűrt lista) kész.\n\nOK: 1\nHibás: 0"_s});
        QCOMPARE(tool_runs(f.te.runner->requests, f.te.path(u"tools"_s)),
                 QStringList{u"putty.exe"_s});
    }

    // A real program: prints a usage text and exits 1 → passes.
    void smoke_test_of_a_real_program() {
        ToolPages f;
        const QString target = f.tool_file(u"putty/usage.exe"_s);
        // QFile::copy does not create folders, so the tool's folder has to exist first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QVERIFY(QFile::copy(helper_program(u"smoke_tool"_s), target));
        // Replaces the fake with a runner that really starts processes. It has to happen before
        // start(), when the window takes over the environment.
        f.te.use_runner(std::make_shared<ProcessRunner>(f.te.platform));
        f.start(Json::array({tool("putty", "PuTTY", "usage.exe", "SSH", "ssh")}));
        f.window->goto_page(u"matrix"_s);
        f.click(u"btn_tool_smoke_selected"_s);
        f.settle();
        const Json meta = f.meta(u"putty"_s);
        // Exit code 1 together with a usage text counts as ok, because the program evidently ran.
        // This is the counterpart of nmap in the batch test, which exits with 1 and prints
        // nothing.
        QCOMPARE(json_integer(meta, "smoke_rc"), 1);
        QCOMPARE(json_text(meta, "smoke_out"), u"usage: smoke_tool [options]"_s);
        QCOMPARE(json_text(meta, "test_state"), u"ok"_s);
        // The saved command shows that the tool was called with the single argument -V.
        QCOMPARE(json_text(meta, "smoke_cmd"), smoke_command_text({target, u"-V"_s}));
    }

    void status_export_writes_the_file_or_says_why_not() {
        ToolPages f;
        // A fixed clock makes the file name predictable, since it contains the date and time down
        // to the second: 2025-03-01_14-05-09.
        f.te.clock->now_fn = [] {
            return QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9));
        };
        f.install_library_files();
        f.start(library_catalog());
        f.window->goto_page(u"matrix"_s);
        const QString path = f.te.paths->log_dir + u"/tool_status_2025-03-01_14-05-09.json"_s;
        f.click(u"btn_tool_export_json"_s);
        // Waits for the message, because the file need not be written by the time the click
        // returns.
        QTRY_COMPARE(f.shown(u"info"_s), QStringList{u"Tool státusz mentve:\n"_s + path});
        const Json exported = JsonStore(path).load(Json());
        // The entry without an id is not counted among the 4, and WinSCP's warning and Nmap's
        // invalid file do not count as available, so the numbers match those of the summary label.
        QCOMPARE(json_integer(exported, "tool_count"), 4);
        QCOMPARE(json_integer(exported, "available_count"), 1);
        QCOMPARE(json_text(json_object(exported, "app"), "active_view"), u"Státusz mátrix"_s);
        QVERIFY(f.log().contains(u"Tool státusz JSON mentve: "_s + path));

        // The clock stands still, so the second export aims at the same path. The file has to go
        // first, because a folder of that name cannot be made beside it.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path)); // a folder where the file should go
        f.click(u"btn_tool_export_json"_s);
        QTRY_COMPARE(f.shown(u"warning"_s).size(), 1);
        QVERIFY2(f.shown(u"warning"_s)[0].startsWith(u"Tool státusz mentési hiba\n"_s + path),
                 qPrintable(f.shown(u"warning"_s)[0]));
        QVERIFY(f.log().contains(u"Tool státusz mentési hiba: "_s + path));
        // The failed export must not add a success message. The one counted here is from the first
        // export.
        QCOMPARE(f.shown(u"info"_s).size(), 1);
    }

    // A fresh installation has the default packs; the manager makes names unique, refuses to
    // delete "Alap", discards on "Bezár" and writes on "Mentés".
    void pack_manager() {
        ToolPages f;
        f.start(library_catalog());
        f.window->goto_page(u"matrix"_s);
        auto* combo = f.widget<QComboBox>(u"cmb_tool_pack"_s);
        // The order in which seeding writes the packs, with the entry for all tools in front.
        // Later rows rely on it: "IoT" is row 2 of the manager's list.
        const QStringList seeded{ALL_ITEMS, u"Alap"_s, u"Router recovery"_s, u"IoT"_s, u"VPN"_s};
        const auto combo_items = [combo] {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i) {
                items << combo->itemText(i);
            }
            return items;
        };
        QCOMPARE(combo_items(), seeded);
        // Kept for the comparison after "Bezár", which must leave the file unchanged to the byte.
        const QByteArray file_before = read_bytes(f.te.paths->tool_packs_path);

        f.click(u"btn_tool_packs"_s);
        auto* dialog = f.widget<QDialog>(u"dlg_tool_packs"_s);
        auto* packs = find_widget<QListWidget>(*dialog, u"lst_tool_packs"_s);
        auto* name = find_widget<QLineEdit>(*dialog, u"ed_tool_pack_name"_s);
        QCOMPARE(dialog->windowTitle(), u"Tool Pack kezelő"_s);
        // The manager opens with the first pack selected, so the delete button just below acts on
        // "Alap" and must be refused.
        QCOMPARE(name->text(), u"Alap"_s);
        find_widget<QPushButton>(*dialog, u"btn_tool_pack_delete"_s)->click();
        QCOMPARE(f.shown(u"info"_s), QStringList{u"Az \"Alap\" pack nem törölhető."_s});
        // One answer for each of the three clicks. The two blanks become "Új pack" and "Új pack
        // (2)", and "alap" meets the existing "Alap" and becomes "alap (2)".
        f.te.prompts->text_answers = {QString(), QString(), u"alap"_s};
        for (int i = 0; i < 3; ++i) {
            find_widget<QPushButton>(*dialog, u"btn_tool_pack_new"_s)->click();
        }
        // Four default packs plus the three new ones, so the refused deletion took nothing away.
        QCOMPARE(packs->count(), 7);
        // Collects the title and text of the name prompts alone, because the refusal is among the
        // recorded messages too.
        QStringList asked;
        for (const auto& message : f.te.prompts->shown) {
            if (message.kind == u"text_input"_s) {
                asked << message.title + u" | "_s + message.text;
            }
        }
        QCOMPARE(asked, QStringList(3, u"Új Tool Pack | Pack neve:"_s));
        QCOMPARE(packs->item(4)->text(), u"Új pack"_s);
        QCOMPARE(packs->item(5)->text(), u"Új pack (2)"_s);
        QCOMPARE(packs->item(6)->text(), u"alap (2)"_s);
        QCOMPARE(packs->currentRow(), 6);
        QVERIFY(f.log().contains(u"Tool Pack létrehozva: Új pack (2)"_s));
        find_widget<QPushButton>(*dialog, u"btn_tool_pack_close"_s)->click();
        // The dialog is not necessarily gone when the click returns, so this waits. Otherwise the
        // second lookup by name could find the old dialog.
        QTRY_VERIFY(!f.window->findChild<QDialog*>(u"dlg_tool_packs"_s));
        QCOMPARE(read_bytes(f.te.paths->tool_packs_path), file_before);
        QCOMPARE(combo_items(), seeded);

        f.click(u"btn_tool_packs"_s);
        // The dialog was made anew, so each widget has to be looked up again. The earlier pointers
        // belong to the closed one.
        dialog = f.widget<QDialog>(u"dlg_tool_packs"_s);
        packs = find_widget<QListWidget>(*dialog, u"lst_tool_packs"_s);
        name = find_widget<QLineEdit>(*dialog, u"ed_tool_pack_name"_s);
        QCOMPARE(packs->count(), 4);
        packs->setCurrentRow(2);
        // "vpn" meets the "VPN" pack in the next row. The name is compared without regard to case
        // and is saved as "vpn (2)".
        name->setText(u"vpn"_s);
        auto* checklist = find_widget<QListWidget>(*dialog, u"lst_tool_pack_tools"_s);
        // Row 3 of the checklist is VLC. Saving must pick up both this tick and the new name,
        // although no other pack was shown in between.
        checklist->item(3)->setCheckState(Qt::Checked);
        find_widget<QPushButton>(*dialog, u"btn_tool_pack_save"_s)->click();
        f.settle();
        // Takes the last message because the refusal to delete "Alap" from the first dialog is
        // still in the record.
        QCOMPARE(f.shown(u"info"_s).last(), u"Tool Pack mentve."_s);
        QVERIFY(f.log().contains(u"Tool Pack mentés kész."_s));
        const Json saved = JsonStore(f.te.paths->tool_packs_path).load(Json());
        const std::optional<Json> renamed = tool_pack_by_name(saved, u"vpn (2)"_s);
        QVERIFY(renamed);
        // The catalog knows neither wireshark nor mqttx: they leave the pack on write-back.
        QCOMPARE(tool_pack_tool_ids(*renamed), (QStringList{u"putty"_s, u"nmap"_s, u"vlc"_s}));
        // The combo box on the matrix page must follow a save without a restart, and the renamed
        // pack keeps its place in the order.
        QCOMPARE(combo_items(),
                 (QStringList{ALL_ITEMS, u"Alap"_s, u"Router recovery"_s, u"vpn (2)"_s, u"VPN"_s}));
        dialog->close();
    }

    void missing_tools_panel_follows_the_preset_and_the_pack() {
        ToolPages f;
        f.install_library_files();
        f.start(library_catalog());
        f.window->goto_page(u"matrix"_s);
        f.window->lab().select_preset(u"IP kamera / ONVIF / RTSP"_s);
        auto* panel = f.widget<QTextEdit>(u"txt_missing_tools"_s);
        const QString vlc_line = u"• VLC  [vlc]  -> "_s + f.te.path(u"tools/vlc"_s);
        QString text = panel->toPlainText();
        // No pack is chosen, so the preset section comes first. Its list starts with the tools of
        // "Alap", of which putty, winscp and nmap resolve here, so wireshark is the first missing
        // one.
        QVERIFY2(text.startsWith(u"Hiányzó toolok – gyors lista\n\nPreset: IP kamera / ONVIF / "
                                 u"RTSP\n• wireshark  [wireshark]  -> "_s),
                 qPrintable(text));
        QVERIFY(text.contains(vlc_line));
        // VLC is wanted both by "Alap" and by the preset, and must still be listed once.
        QCOMPARE(text.count(u"[vlc]"_s), 1);
        QVERIFY(!text.contains(u"[putty]"_s));
        QVERIFY(!text.contains(u"Tool Pack:"_s));

        auto* pack_combo = f.widget<QComboBox>(u"cmb_tool_pack"_s);
        // Selects through the shared choice and not through the combo box, to show that the combo
        // box, the panel and the table all follow it.
        find_widget<ToolPackChoice>(*f.window, u"tool_pack_choice"_s)->select(u"VPN"_s);
        f.settle();
        QCOMPARE(pack_combo->currentText(), u"VPN"_s);
        QVERIFY(panel->toPlainText().contains(u"Tool Pack: VPN\n• openvpn_gui  [openvpn_gui]"_s));
        // The pack also names tools that the catalog does not know. Those show up in the panel,
        // but the table can show only catalog entries.
        QCOMPARE(f.matrix().tools_batch_visible_ids(), QStringList{u"nmap"_s});

        // The lab profiles read and select the pack; an unknown name shows every tool.
        auto& profiles = *find_widget<ProfilesPage>(*f.window, u"tab_profiles"_s);
        // Sends the page's own signal instead of clicking through a profile. A name that no pack
        // has falls back to the entry for all tools, so all four rows are visible again.
        Q_EMIT profiles.tool_pack_requested(u"Nincs ilyen"_s);
        f.settle();
        QCOMPARE(pack_combo->currentText(), ALL_ITEMS);
        QCOMPARE(f.matrix().tools_batch_visible_ids().size(), 4);

        // A path chosen for VLC takes it off the list.
        const QString chosen = f.install(u"vlc/vlc.exe"_s);
        f.te.prompts->file_answers = {chosen};
        // Picks by id, without selecting VLC in the list, so the panel has to follow a changed
        // path whichever tool is current.
        f.page().pick_tool_path_for_id(u"vlc"_s);
        f.settle();
        QVERIFY(!panel->toPlainText().contains(u"[vlc]"_s));
    }

    // With the simulated Windows host every validation and version query is a PowerShell run;
    // a rebuild without changes runs none, a changed file is asked about again.
    void rebuild_without_changes_runs_no_powershell() {
        ToolPages f(true);
        auto host = std::make_shared<FakeWindowsHost>();
        // Slow enough that the first scan still runs when the silent check is asked for.
        host->set_latency(std::chrono::milliseconds(20));
        f.te.use_runner(host);
        Json tools = Json::array();
        // Makes twenty tools, each with its own file and version. A file asked about twice then
        // shows up as a script count above 20.
        for (int i = 0; i < 20; ++i) {
            const QString id = u"tool%1"_s.arg(i);
            const QString path = f.install(id + u"/"_s + id + u".exe"_s);
            host->file_versions[path] = {{"FileVersion", "1.0.0." + std::to_string(i)},
                                         {"ProductName", id.toStdString()}};
            // The temporary byte arrays live until the end of this statement, and tool copies
            // their characters before that.
            tools.push_back(tool(id.toLatin1().constData(), id.toLatin1().constData(),
                                 (id + u".exe"_s).toLatin1().constData(), "Teszt", "x"));
        }
        f.start(tools);
        f.window->goto_page(u"matrix"_s);
        QCOMPARE(f.table()->item(3, 5)->text(), u"1.0.0.3"_s);
        // The mark against which the later steps are measured. The scripts asked so far include
        // validation and not just versions, so the total is taken as it stands.
        const qsizetype after_start = host->scripts().size();
        // Once per file: the silent check after the first paint waits for the first scan and
        // takes its answers from the cache.
        QCOMPARE(host->scripts().filter(u"VersionInfo"_s).size(), 20);

        // Three things that rebuild or filter the table: a refresh, a change of the selected tool
        // and a search text. None of them changes a file, so the script count must stand still.
        f.click(u"btn_tool_matrix_refresh"_s);
        f.settle();
        f.select(5);
        f.widget<QLineEdit>(u"ed_tool_filter"_s)->setText(u"tool1"_s);
        f.settle();
        QCOMPARE(host->scripts().size(), after_start);

        // The new contents differ from "MZ" in bytes and in length, so the stored answer for this
        // file no longer applies.
        f.install(u"tool7/tool7.exe"_s, "MZ changed");
        f.click(u"btn_tool_matrix_refresh"_s);
        f.settle();
        // Asks for more scripts than before without fixing how many, as a changed file may need
        // both a validation and a version query.
        QVERIFY(host->scripts().size() > after_start);
    }
};

// Widgets need a full QApplication, unlike in the model tests. The moc file is included because
// the test class is defined in this source file.
QTEST_MAIN(TestToolPages)
#include "test_tool_pages.moc"
