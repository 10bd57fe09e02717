/*
 * Checks the start of the program from two sides: direct calls to the helpers that choose a log
 * folder and word a crash record, and real programs run as child processes. For the latter, an
 * executable is copied into a fresh temporary folder, which becomes its root, then started without
 * a display and judged by its exit, its output and the files it leaves. Two crash logs are
 * involved, a bootstrap one and a later start-up one, with names made from the time to the second.
 * They may therefore share one file, and the tests accept both outcomes.
 */
#include "application.h"
#include "fakes/test_environment.h"
#include "fakes/test_programs.h"
#include "first_start_expectations.h"
#include "model/tool_packs.h"
#include "services/child_process.h"
#include "services/crash_log.h"
#include "services/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace korvane;
using korvane::testing::first_start_files;
using korvane::testing::FIRST_START_FOLDERS;
using korvane::testing::read_bytes;
using korvane::testing::write_bytes;

namespace {

// The helper program has to throw exactly this text, since it is searched for in the box and in
// both crash blocks. Its accented letters also show whether the text stays intact as UTF-8.
const QString CRASH_MESSAGE = QStringLiteral("Próba: az ablak nem épült fel");

// Copies a program into `folder`, which becomes its application root.
QString install_program(const QString& program, const QString& folder) {
    // QFile::copy does not overwrite, so an existing target gives the empty result that callers
    // test for. The permissions are set again so that the copy stays executable.
    const QString target = folder + QLatin1Char('/') + QFileInfo(program).fileName();
    if (!QFile::copy(program, target)) {
        return {};
    }
    QFile::setPermissions(target, QFile::permissions(program));
    return target;
}

// Environment and working directory must be set before start, because the child takes them over at
// launch. Working in the program's own folder keeps a "logs" folder looked up under the current
// directory inside the temporary root. The call does not wait, so callers follow it with
// waitForStarted or waitForFinished.
void start_offscreen(QProcess& process, const QString& program, const QStringList& args = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    process.start(program, args);
}

// The crash logs in `folder`, oldest name first; text with line ends as LF.
QStringList crash_log_names(const QString& folder) {
    // The time in the name is zero-padded and runs from year to second, so sorting by name is also
    // sorting by time.
    return QDir(folder).entryList({QStringLiteral("startup_crash_*.log")}, QDir::Files, QDir::Name);
}
QString text_of(const QString& path) {
    return QString::fromUtf8(read_bytes(path))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Resolves symbolic links, since a temporary folder may be reached through one while the program
// reports the real path. The result is empty for a path that does not exist, so call this after
// the file or folder has been created.
QString canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void crash_log_texts_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("file_name");
        QTest::addColumn<QString>("ctime");
        QTest::newRow("two-digit day") << QDateTime(QDate(2026, 12, 20), QTime(22, 41, 5))
                                       << QStringLiteral("startup_crash_2026-12-20_22-41-05.log")
                                       << QStringLiteral("Sun Dec 20 22:41:05 2026");
        // The day is padded with a blank in the ctime form ("Mar  1") but with a zero in the file
        // name ("03-01"). The name uses dashes in the time because Windows does not allow colons
        // in file names.
        QTest::newRow("one-digit day") << QDateTime(QDate(2027, 3, 1), QTime(7, 0, 9))
                                       << QStringLiteral("startup_crash_2027-03-01_07-00-09.log")
                                       << QStringLiteral("Mon Mar  1 07:00:09 2027");
    }

    void crash_log_texts() {
        QFETCH(QDateTime, time);
        QFETCH(QString, file_name);
        QFETCH(QString, ctime);
        QCOMPARE(crash_file_name(time), file_name);
        QCOMPARE(ctime_text(time), ctime);
    }

    void arguments_are_listed_as_quoted_strings() {
        QCOMPARE(quoted_list({}), QStringLiteral("[]"));
        // Backslashes are doubled and the apostrophe is escaped, so the listed text reads
        // ['C:\\Korvane\\korvane.exe', 'it\'s'].
        QCOMPARE(quoted_list({QStringLiteral("C:\\Korvane\\korvane.exe"), QStringLiteral("it's")}),
                 QStringLiteral("['C:\\\\Korvane\\\\korvane.exe', 'it\\'s']"));
    }

    void the_first_writable_folder_is_taken_and_probed_cleanly() {
        QTemporaryDir dir;
        // A plain file in place of a parent folder makes the first candidate impossible to create,
        // which works the same way on any system and does not depend on permissions.
        const QString blocked = dir.filePath(QStringLiteral("blocked"));
        write_bytes(blocked, "a file, not a folder");
        const QString wanted = dir.filePath(QStringLiteral("deep/logs"));
        QCOMPARE(first_writable_folder({blocked + QStringLiteral("/logs"), wanted,
                                        dir.filePath(QStringLiteral("later"))},
                                       QStringLiteral(".__writetest__")),
                 QDir::cleanPath(wanted));
        // The folder must be empty afterwards, so the probe file has been removed again. Hidden
        // entries are included because a name with a leading dot is hidden on Unix.
        QCOMPARE(QDir(wanted).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        // The search stops at the first success, so a later candidate is not even created. If none
        // works, the result is an empty string.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("later"))));
        QCOMPARE(first_writable_folder({blocked + QStringLiteral("/logs")}, QStringLiteral(".p")),
                 QString());
    }

    void startup_crash_folders_in_order() {
        const AppPaths paths =
            AppPaths::from_roots(QStringLiteral("/opt/korvane"), QStringLiteral("/opt/korvane"));
        // Both roots are the same here, and the repeated first entry shows that duplicates stay in
        // the list. The current and home folders come after the application's own.
        QCOMPARE(
            startup_crash_folder_candidates(paths),
            (QStringList{QStringLiteral("/opt/korvane/logs"), QStringLiteral("/opt/korvane/logs"),
                         QDir::current().filePath(QStringLiteral("logs")),
                         QDir::home().filePath(QStringLiteral("Korvane-logs"))}));
    }

    void startup_crash_message_names_the_folder_when_there_is_one() {
        const QString folder = QStringLiteral("/opt/korvane/logs");
        QCOMPARE(startup_crash_message(folder, QStringLiteral("korvane::Error"), CRASH_MESSAGE),
                 QStringLiteral("Indulási hiba történt.\nA részletes napló ide került: ") +
                     QDir::toNativeSeparators(folder) + QStringLiteral("\nkorvane::Error: ") +
                     CRASH_MESSAGE);
        // Without a folder the line about the detailed log is dropped altogether, so the message
        // does not point to a place that was never written.
        QCOMPARE(startup_crash_message(QString(), QStringLiteral("std::bad_alloc"),
                                       QStringLiteral("std::bad_alloc")),
                 QStringLiteral("Indulási hiba történt.\nstd::bad_alloc: std::bad_alloc"));
    }

    // The real program in an empty folder: the first-start tree, the start log line, empty crash
    // logs.
    void program_starts_in_an_empty_folder() {
        QTemporaryDir root;
        const QString program = install_program(korvane::testing::korvane_program(), root.path());
        QVERIFY(!program.isEmpty());
        QProcess process;
        start_offscreen(process, program);
        QVERIFY2(process.waitForStarted(30000), qPrintable(process.errorString()));
        const QString log_path = root.filePath(QStringLiteral("logs/korvane.log"));
        // The program runs on the build's own system: "(Windows)" under Wine.
        const QString start_line =
            QStringLiteral("Indulás: Korvane v4.3.5 (%1)").arg(korvane::Platform().os_name());
        // The start line is written some time after launch, so the log is polled for up to a
        // minute. The state check after it makes sure the program did not log its start and then
        // exit.
        QTRY_VERIFY_WITH_TIMEOUT(text_of(log_path).contains(start_line), 60000);
        QCOMPARE(process.state(), QProcess::Running);
        // The program is stopped before the tree is compared, so the files are not read while it
        // is still running.
        stop_child_process(process, 5000);

        for (const QString& folder : FIRST_START_FOLDERS) {
            QVERIFY2(QFileInfo(root.filePath(folder)).isDir(), qPrintable(folder));
        }
        const QString packs_file = QStringLiteral("app/config/tool_packs.json");
        for (const auto& [relative, bytes] : first_start_files()) {
            // The pack file is left out of the byte comparison because the program fills it during
            // the start; its content is checked separately below.
            if (relative != packs_file) {
                QCOMPARE(read_bytes(root.filePath(relative)), bytes);
            }
        }
        // The empty pack file of a first start is seeded with the default packs.
        const Json packs = parse_document(read_bytes(root.filePath(packs_file)).toStdString());
        QCOMPARE(json_text(packs, "version"), QStringLiteral("4.3.5"));
        QCOMPARE(tool_pack_combo_items(packs),
                 (QStringList{QStringLiteral("Minden"), QStringLiteral("Alap"),
                              QStringLiteral("Router recovery"), QStringLiteral("IoT"),
                              QStringLiteral("VPN")}));
        const QString logs = root.filePath(QStringLiteral("logs"));
        const QStringList crash_logs = crash_log_names(logs);
        QVERIFY2(crash_logs.size() == 1 || crash_logs.size() == 2,
                 qPrintable(crash_logs.join(u',')));
        static const QRegularExpression name(
            QStringLiteral("^startup_crash_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.log$"));
        for (const QString& crash_log : crash_logs) {
            QVERIFY2(name.match(crash_log).hasMatch(), qPrintable(crash_log));
            // The crash logs are opened ahead of trouble, so a good start leaves them behind with
            // no content.
            QCOMPARE(QFileInfo(logs + QLatin1Char('/') + crash_log).size(), 0);
        }
        // No write-probe files may remain in the log folder after the search for a writable place.
        QCOMPARE(QDir(logs).entryList({QStringLiteral(".__*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // A window that throws while it is built: the box, both crash blocks, exit status 1.
    void error_while_building_the_window_is_recorded_and_shown() {
        QTemporaryDir root;
        const QString program = install_program(
            korvane::testing::helper_program(QStringLiteral("startup_crash_program")), root.path());
        QVERIFY(!program.isEmpty());
        QProcess process;
        start_offscreen(process, program);
        QVERIFY2(process.waitForFinished(60000), "the crashing start did not end");
        // A normal exit with status 1 means the exception was caught and reported; an uncaught one
        // would end the process abnormally.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);

        const QString logs = canonical(root.filePath(QStringLiteral("logs")));
        const QString box = QString::fromUtf8(process.readAllStandardOutput())
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // The helper prints the box to standard output, so its title and text can be compared
        // without a window. The folder is in canonical form because the message names the resolved
        // path.
        QCOMPARE(box,
                 QStringLiteral("BOX TITLE: Korvane\nBOX TEXT: ") +
                     startup_crash_message(logs, QStringLiteral("korvane::Error"), CRASH_MESSAGE) +
                     QStringLiteral("\nBOX END\n"));

        // One file when both names fall on the same second, else the bootstrap file first.
        const QStringList crash_logs = crash_log_names(logs);
        QVERIFY2(crash_logs.size() == 1 || crash_logs.size() == 2,
                 qPrintable(crash_logs.join(u',')));
        // With two files, the last name is the start-up log and the first the bootstrap log. With
        // one file both reads return the same text, which is then cut in two.
        QString startup_text = text_of(logs + QLatin1Char('/') + crash_logs.last());
        QString bootstrap_text = text_of(logs + QLatin1Char('/') + crash_logs.first());
        if (crash_logs.size() == 1) {
            // The start-up block ends with a newline and the bootstrap block begins with one,
            // followed by 80 equals signs. Cutting at split + 1 gives the first newline to the
            // start-up text and the second to the bootstrap text, as the checks below expect.
            const qsizetype split =
                startup_text.indexOf(QStringLiteral("\n\n") + QString(80, QLatin1Char('=')));
            QVERIFY2(split > 0, qPrintable(startup_text));
            bootstrap_text = startup_text.mid(split + 1);
            startup_text = startup_text.left(split + 1);
        }
        // "startup_crash_" has 14 characters and the stamp after it, such as 2026-12-20_22-41-05,
        // has 19. The Time line in the log must repeat that stamp.
        const QString stamp = crash_logs.last().mid(14, 19);
        QVERIFY2(startup_text.startsWith(QStringLiteral("Korvane startup crash\nTime: ") + stamp +
                                         QStringLiteral("\nException: korvane::Error: ") +
                                         CRASH_MESSAGE + QStringLiteral("\n\n")),
                 qPrintable(startup_text));

        const QString exe = QDir::toNativeSeparators(canonical(program));
        QVERIFY2(bootstrap_text.startsWith(QStringLiteral("\n") + QString(80, QLatin1Char('=')) +
                                           QStringLiteral("\nKorvane STARTUP CRASH\nQt ")),
                 qPrintable(bootstrap_text));
        QVERIFY(bootstrap_text.contains(QStringLiteral("\nExecutable: ") + exe + u'\n'));
        QVERIFY(bootstrap_text.contains(QStringLiteral("\nCWD: ") +
                                        QDir::toNativeSeparators(canonical(root.path())) + u'\n'));
        QVERIFY(bootstrap_text.contains(QStringLiteral("\nArgs: ['")));
        // The pattern accepts a blank or a digit before the last digit of the day, to match the
        // padding of ctime_text.
        static const QRegularExpression time_line(QStringLiteral(
            "\nTime: \\w{3} \\w{3} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n\nTraceback:\n"));
        QVERIFY2(time_line.match(bootstrap_text).hasMatch(), qPrintable(bootstrap_text));
        // The exception line has to close the file, so nothing may be appended after the
        // traceback.
        QVERIFY(
            bootstrap_text.endsWith(QStringLiteral("\nkorvane::Error: ") + CRASH_MESSAGE + u'\n'));
    }

    // A fatal fault after the start-up crash file is open is written into that file.
    void fatal_fault_is_written_to_the_startup_crash_file() {
        QTemporaryDir root;
        const QString program = install_program(
            korvane::testing::helper_program(QStringLiteral("startup_crash_program")), root.path());
        QProcess process;
        start_offscreen(process, program, {QStringLiteral("abort")});
        QVERIFY2(process.waitForFinished(60000), "the aborting start did not end");
        // Systems report an abort differently: as a crash exit, or as an ordinary exit with a
        // nonzero code. Either one is accepted.
        QVERIFY(process.exitStatus() == QProcess::CrashExit || process.exitCode() != 0);
        // A fatal signal does not pass through exception handling, so no message box may appear.
        QVERIFY(!process.readAllStandardOutput().contains("BOX TEXT"));

        const QString logs = root.filePath(QStringLiteral("logs"));
        const QStringList crash_logs = crash_log_names(logs);
        QVERIFY(!crash_logs.isEmpty());
        const QString startup_text = text_of(logs + QLatin1Char('/') + crash_logs.last());
        QVERIFY2(startup_text.contains(
                     QStringLiteral("\nFatal signal: SIGABRT\nStack (most recent call first):\n")),
                 qPrintable(startup_text));
        // The fault goes to the file opened later, so a separate bootstrap log stays empty. When
        // both names fall on the same second there is one file and nothing more to compare.
        if (crash_logs.size() == 2) {
            QCOMPARE(QFileInfo(logs + QLatin1Char('/') + crash_logs.first()).size(), 0);
        }
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
