/*
 * Runs the real main window in a test environment and checks that a logged line arrives both in
 * the log file and on the log page. Each test prepares its clock, files or disk first and builds
 * the window afterwards, because start-up already reads documents and writes lines of its own. It
 * then logs through the window and compares the file's text with the page's. The tests cover
 * order, literal text and scrolling, and go on to a missing folder, a file that cannot be written,
 * a full disk and unreadable documents.
 */
#include "fakes/find_widget.h"
#include "fakes/full_disk.h"
#include "fakes/test_environment.h"
#include "main_window.h"

#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

using namespace korvane;
using korvane::testing::find_widget;
using korvane::testing::read_bytes;
using korvane::testing::TestEnvironment;

namespace {

// Must show the same moment as fix_clock sets; the two are changed together.
const QString STAMP = QStringLiteral("[2026-03-14 09:26:53] ");

// Has to run before the window is built, or the lines written at start-up would carry another time
// than the stamp.
void fix_clock(TestEnvironment& test_env) {
    test_env.clock->now_fn = [] {
        return QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53));
    };
}

// The log is written in text mode (CR LF on Windows); the text comes back with "\n" line ends.
QString file_text(const TestEnvironment& test_env) {
    QByteArray bytes = read_bytes(test_env.paths->log_path);
#ifdef Q_OS_WIN
    bytes.replace("\r\n", "\n");
#endif
    return QString::fromUtf8(bytes);
}

// The log page builds its widgets when first shown: opened the way the sidebar opens it.
QTextEdit* log_box(MainWindow& window) {
    // The page has to be opened before the search, since the text box does not exist until then.
    // Opening it again later does no harm, so tests call this helper repeatedly.
    window.goto_page(QStringLiteral("log"));
    return find_widget<QTextEdit>(window, QStringLiteral("txt_log"));
}

} // namespace

class TestAppLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void start_writes_the_start_line_and_the_platform_warning_data() {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QStringList>("lines");
        // The adapter list is read as soon as the event loop runs, before the start line.
        QTest::newRow("linux")
            << false
            << QStringList{STAMP + QStringLiteral("Adapterlista frissítve"),
                           STAMP + QStringLiteral("Indulás: Korvane v4.3.5 (Linux)"),
                           STAMP + QStringLiteral("Figyelem: Linuxon a lab (ip, dnsmasq), a "
                                                  "kiosztások és a felderítés működik; csak "
                                                  "Windows alatt: RDP, Open DHCP Server "
                                                  "(dhcpsrv.exe), OpenVPN GUI és folyamatkezelés "
                                                  "(tasklist, taskkill), diagnosztikai parancsok "
                                                  "(ipconfig, route print) és a .exe eszközök.")};
        // The Windows row keeps the environment's own runner, under which reading the adapters
        // fails, so an error line comes first. There is no platform warning after the start line.
        QTest::newRow("windows") << true
                                 << QStringList{STAMP + QStringLiteral("Adapter hiba: Nem sikerült "
                                                                       "lekérni az adaptereket"),
                                                STAMP + QStringLiteral("Adapterlista frissítve"),
                                                STAMP + QStringLiteral(
                                                            "Indulás: Korvane v4.3.5 (Windows)")};
    }

    void start_writes_the_start_line_and_the_platform_warning() {
        QFETCH(bool, windows);
        QFETCH(QStringList, lines);
        TestEnvironment test_env(windows);
        fix_clock(test_env);
        if (!windows) {
            // A machine without network interfaces: `ip -j -d link show` lists none.
            test_env.runner->handler = [](const RunRequest&) {
                // Each command gets this same answer: exit code 0 and an empty JSON list, so
                // reading the adapters succeeds with none found.
                return RunResult{0, QStringLiteral("[]"), QString()};
            };
        }
        MainWindow window(test_env.env());
        // Start-up finishes in the event loop, which this macro keeps running while it waits.
        // Comparing straight after the constructor would miss lines.
        QTRY_VERIFY(window.start_up_finished());
        // The file ends with a line break and the page does not, so the expected texts differ by
        // that one character.
        QCOMPARE(file_text(test_env), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        QCOMPARE(log_box(window)->toPlainText(), lines.join(QLatin1Char('\n')));
        QVERIFY(log_box(window)->isReadOnly());
    }

    void lines_keep_their_order_and_appends_never_truncate() {
        TestEnvironment test_env;
        fix_clock(test_env);
        // This line is there before the window opens the log, so finding it first afterwards shows
        // that the file is added to and not started anew.
        testing::write_bytes(test_env.paths->log_path, "régi sor\n");
        MainWindow window(test_env.env());
        window.log(QStringLiteral("első"));
        // One call gives one stamp: the part after the line break follows without a stamp, both in
        // the file and on the page.
        window.log(QStringLiteral("második\nfolytatás"));
        const QString text = file_text(test_env);
        // The start and the end are checked separately because the window may write lines of its
        // own between them.
        QVERIFY(text.startsWith(QStringLiteral("régi sor\n")));
        QVERIFY(text.endsWith(STAMP + QStringLiteral("első\n") + STAMP +
                              QStringLiteral("második\nfolytatás\n")));
        QVERIFY(log_box(window)->toPlainText().endsWith(STAMP + QStringLiteral("első\n") + STAMP +
                                                        QStringLiteral("második\nfolytatás")));
    }

    // Messages carry outside text (error texts, names typed by the user); the page shows it as
    // written, never as markup.
    void markup_in_a_message_is_shown_literally() {
        TestEnvironment test_env;
        fix_clock(test_env);
        MainWindow window(test_env.env());
        // Read as markup, the tags would vanish, &amp;amp; would shrink to a single sign and the
        // double spaces would collapse, so each part of the message would show up as a difference.
        const QString message =
            QStringLiteral("<b>Adapter</b> &amp; <img src=\"x.png\">  két  szóköz\n<i>vége</i>");
        window.log(message);
        QVERIFY(log_box(window)->toPlainText().endsWith(STAMP + message));
        QVERIFY(file_text(test_env).endsWith(STAMP + message + QLatin1Char('\n')));
    }

    void page_follows_the_newest_line() {
        TestEnvironment test_env;
        MainWindow window(test_env.env());
        window.goto_page(QStringLiteral("log"));
        window.show();
        // The scroll range depends on the laid-out size of the box, so the window must really be
        // on screen before the lines are added.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QScrollBar* bar = log_box(window)->verticalScrollBar();
        for (int line = 0; line < 300; ++line) {
            window.log(QStringLiteral("sor %1").arg(line));
        }
        // Guards the next check: if the lines fitted without scrolling, value and maximum would
        // both be 0 and the comparison would prove nothing.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
    }

    void deleted_logs_folder_is_recreated() {
        TestEnvironment test_env;
        fix_clock(test_env);
        MainWindow window(test_env.env());
        // The folder goes after the window is built, so the log call itself has to create it
        // again; preparing it at start-up is not enough.
        QVERIFY(QDir(test_env.paths->log_dir).removeRecursively());
        window.log(QStringLiteral("újra itt"));
        // The whole file is compared: earlier lines went with the folder, and the event loop has
        // not run since, so one line is expected.
        QCOMPARE(file_text(test_env), STAMP + QStringLiteral("újra itt\n"));
    }

    void unwritable_log_file_still_shows_the_line_on_the_page() {
        TestEnvironment test_env;
        fix_clock(test_env);
        // A folder in the file's place cannot be opened for writing, whoever runs the test.
        QVERIFY(QDir().mkpath(test_env.paths->log_path));
        MainWindow window(test_env.env());
        window.log(QStringLiteral("csak a képernyőn"));
        QVERIFY(
            log_box(window)->toPlainText().endsWith(STAMP + QStringLiteral("csak a képernyőn")));
        // A log that cannot be written must not interrupt the user with a message box; the page is
        // the place where it is told.
        QVERIFY(test_env.prompts->shown.empty());
    }

    void unwritable_log_file_is_said_once_on_the_page_and_never_in_the_file() {
        TestEnvironment test_env;
        fix_clock(test_env);
        QVERIFY(QDir().mkpath(test_env.paths->log_path));
        MainWindow window(test_env.env());
        window.log(QStringLiteral("első"));
        window.log(QStringLiteral("második"));
        const QStringList lines = log_box(window)->toPlainText().split(QLatin1Char('\n'));
        const QStringList errors = lines.filter(QStringLiteral("Naplófájl írási hiba: "));
        // Several writes fail here, at least the two below the constructor, yet the error may
        // appear once.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.front().contains(test_env.paths->log_path), qPrintable(errors.front()));
        // The error stands above "első", so the user learns that the file is not being written
        // before reading the lines it lacks.
        QVERIFY(lines.indexOf(errors.front()) < lines.indexOf(STAMP + QStringLiteral("első")));
        QVERIFY(lines.contains(STAMP + QStringLiteral("második")));
        QVERIFY(test_env.prompts->shown.empty());
    }

    // A line that does not fit leaves the file as it was and the page names why.
    void full_disk_keeps_the_file_whole_and_says_why() {
        testing::FullDisk disk;
        // The test needs a small disk it can fill. Where none can be set up, it is skipped with
        // the reason and does not fail.
        if (!disk.ready()) {
            QSKIP(qPrintable(disk.skip_reason()));
        }
        TestEnvironment test_env;
        fix_clock(test_env);
        // The folder must be gone first, because a link cannot be created under a name that is
        // taken. From then on the log path leads onto the small disk.
        QVERIFY(QDir(test_env.paths->log_dir).removeRecursively());
        QVERIFY(QFile::link(disk.path({}), test_env.paths->log_dir));
        MainWindow window(test_env.env());
        window.log(QStringLiteral("elfér"));
        // Taken after a line that did fit, so the test knows that writing through the link works
        // before the disk is filled.
        const QByteArray before = read_bytes(test_env.paths->log_path);
        QVERIFY(before.endsWith(QByteArray("elfér\n")));
        disk.fill();
        // The 5000 extra characters make the line too long for any small space that is left, so
        // the write is sure to fail.
        window.log(QStringLiteral("túl hosszú ") + QString(5000, u'x'));

        // Compares every byte, so the beginning of a line that was cut off would be noticed as
        // well.
        QCOMPARE(read_bytes(test_env.paths->log_path), before);
        const QStringList errors = log_box(window)
                                       ->toPlainText()
                                       .split(QLatin1Char('\n'))
                                       .filter(QStringLiteral("Naplófájl írási hiba: "));
        // One stamped line is expected, with the path as the program knows it, not the link's
        // target, and the cause in brackets.
        QCOMPARE(errors,
                 QStringList{STAMP + QStringLiteral("Naplófájl írási hiba: Mentési hiba: %1 "
                                                    "(nincs hely az eszközön)")
                                         .arg(test_env.paths->log_path)});
    }

    // Lines from before the log page existed (the documents load first) are on it when it is.
    void unreadable_documents_and_skipped_tool_ids_are_logged() {
        TestEnvironment test_env;
        fix_clock(test_env);
        // The first two files are not valid JSON. The catalog below them is, but its tool id would
        // lead out of a folder, so it takes a different path: the tool is skipped.
        testing::write_bytes(test_env.paths->preset_targets_path, "{nem json");
        testing::write_bytes(test_env.paths->tool_paths_path, "[törött");
        testing::write_bytes(test_env.paths->catalog_path,
                             R"({"tools": [{"id": "../kint", "name": "Rossz"}]})");
        MainWindow window(test_env.env());
        const QString page = log_box(window)->toPlainText();
        const QString file = file_text(test_env);
        for (const QString& path :
             {test_env.paths->preset_targets_path, test_env.paths->tool_paths_path}) {
            // The new name replaces ".json" with ".unreadable-" and an ending that is not
            // compared, so "a.json" is looked for as "a.unreadable-".
            const QString set_aside = STAMP + QStringLiteral("Olvashatatlan fájl félretéve: ") +
                                      path.chopped(int(QStringLiteral(".json").size())) +
                                      QStringLiteral(".unreadable-");
            QVERIFY2(page.contains(set_aside), qPrintable(page));
            QVERIFY(file.contains(set_aside));
        }
        const QString skipped =
            STAMP + QStringLiteral("Érvénytelen eszközazonosító a katalógusban, kihagyva: ../kint");
        QVERIFY2(page.contains(skipped), qPrintable(page));
        QVERIFY(file.contains(skipped));
    }
};

// The tests create real widgets, so this main sets up a full QApplication.
QTEST_MAIN(TestAppLog)
#include "test_app_log.moc"
