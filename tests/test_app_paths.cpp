/*
 * Checks where the program puts its files and what a start does to them, in real folders that each
 * test makes for itself. One group of tests fills a root with the first-start defaults, disturbs
 * it, runs a start-up routine again and compares the disk byte by byte or as a sorted file list.
 * The other group looks at how an executable's folder is turned into the root, resource and
 * catalog paths. No state passes between tests, so they may run in any order.
 */
#include "fakes/full_disk.h"
#include "fakes/test_environment.h"
#include "first_start_expectations.h"
#include "services/app_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTest>

using namespace korvane;
using korvane::testing::first_start_files;
using korvane::testing::FIRST_START_FOLDERS;
using korvane::testing::read_bytes;
using korvane::testing::write_bytes;

namespace {

// Every file under `root`, relative and sorted.
QStringList files_under(const QString& root) {
    QStringList files;
    // Hidden files are asked for as well, so a stray dot file is noticed. Folders are not listed,
    // so an empty folder has to be checked for separately.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << QDir(root).relativeFilePath(it.next());
    }
    // QDirIterator promises no order; sorting is what lets callers compare whole lists.
    files.sort();
    return files;
}

// Returns the path in clean form, so that it can be compared as text: "install/_internal/" comes
// back without its last slash. Missing parent folders are made too.
QString make_dir(const QTemporaryDir& dir, const QString& relative) {
    const QString path = dir.filePath(relative);
    QDir().mkpath(path);
    return QDir::cleanPath(path);
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test itself:
// it supplies the rows for the slot without that ending.
class TestAppPaths : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void first_start_writes_the_folders_and_exact_default_texts() {
        QTemporaryDir root;
        ensure_first_start_files(AppPaths::from_roots(root.path(), root.path()));
        // The file list at the end cannot show empty folders, so each folder is looked at by
        // itself.
        for (const QString& folder : FIRST_START_FOLDERS) {
            QVERIFY2(QFileInfo(root.filePath(folder)).isDir(), qPrintable(folder));
        }
        QStringList expected_files;
        for (const auto& [relative, bytes] : first_start_files()) {
            QCOMPARE(read_bytes(root.filePath(relative)), bytes);
            expected_files << relative;
        }
        expected_files.sort();
        // Nothing else: the backup, audit log, log file and install wizard state come later.
        QCOMPARE(files_under(root.path()), expected_files);
    }

    // Gives each default file its own user text, deletes one and starts again. Only the deleted
    // file may come back with its default bytes. The text contains the file's path, so contents
    // that landed in the wrong file would also be noticed.
    void a_later_start_overwrites_nothing_and_fills_gaps() {
        QTemporaryDir root;
        const AppPaths paths = AppPaths::from_roots(root.path(), root.path());
        ensure_first_start_files(paths);
        const auto defaults = first_start_files();
        for (const auto& [relative, bytes] : defaults) {
            write_bytes(root.filePath(relative), "user data of " + relative.toUtf8());
        }
        // Any default would do, but the list must hold at least four entries for this index.
        const QString removed = defaults.at(3).first;
        QFile::remove(root.filePath(removed));

        ensure_first_start_files(paths);

        for (const auto& [relative, bytes] : defaults) {
            const QByteArray expected =
                relative == removed ? bytes : "user data of " + relative.toUtf8();
            QCOMPARE(read_bytes(root.filePath(relative)), expected);
        }
    }

    void a_failing_first_start_ends_quietly() {
        QTemporaryDir root;
        // A file where the configuration folder belongs: the folders cannot be made.
        write_bytes(root.filePath(QStringLiteral("app/config")), "not a folder");
        // The call has to return normally: an exception escaping from it would fail the test.
        ensure_first_start_files(AppPaths::from_roots(root.path(), root.path()));
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("logs"))));
        // The blocking file is still the only file, so the failed start neither replaced it nor
        // wrote defaults elsewhere.
        QCOMPARE(files_under(root.path()), QStringList{QStringLiteral("app/config")});
    }

    // A default file cut short by a full disk would stay empty for good: first start never
    // overwrites a file.
    void a_full_disk_at_first_start_leaves_no_empty_default() {
        testing::FullDisk disk;
        if (!disk.ready()) {
            QSKIP(qPrintable(disk.skip_reason()));
        }
        const AppPaths paths = AppPaths::from_roots(disk.path(QStringLiteral("root")), {});
        // The folders are made while there is still room. Otherwise the start could fail at making
        // folders and never reach the writing of files, which is the step under test.
        for (const QString& folder : FIRST_START_FOLDERS) {
            QVERIFY(QDir().mkpath(QDir(paths.app_root).filePath(folder)));
        }
        disk.fill();
        ensure_first_start_files(paths);
        // Files are listed whatever their size, so a default of zero bytes would show up here.
        QCOMPARE(files_under(paths.app_root), QStringList());
    }

    // What a kill during a save leaves behind; only the program's own old temporaries go.
    void stale_save_temporaries_are_removed_at_start() {
        QTemporaryDir root;
        const AppPaths paths = AppPaths::from_roots(root.path(), root.path());
        ensure_first_start_files(paths);
        const QString config = paths.config_dir + QLatin1Char('/');
        const QString kit = paths.openvpn_keygen_root + QStringLiteral("/lab1/");
        // Each name is a file the program saves, a dot and six letters or digits. The last one
        // lies in a subfolder, so the search has to go below the lab's own folder.
        const QStringList stale{config + QStringLiteral("tool_paths.json.AbCdEf"),
                                config + QStringLiteral("lab_sessions.json.x1Y2z3"),
                                paths.runtime_dir + QStringLiteral("/dhcpsrv.ini.QwErTy"),
                                paths.runtime_dir + QStringLiteral("/lab_marker.json.k3Lm9Q"),
                                paths.runtime_dir + QStringLiteral("/dnsmasq.conf.Zz81aB"),
                                kit + QStringLiteral("server.crt.A1b2C3"),
                                kit + QStringLiteral("pki/client1.key.QQ7wer")};
        // Each name misses a condition. "abc" is too short, ".bak" follows the six characters, and
        // "AB-DEF" contains a hyphen. "notes.json" and "README" are not files the program saves
        // there, the log and export folders are left alone, and "server.crt" is a finished file.
        const QStringList kept{config + QStringLiteral("tool_paths.json.abc"),
                               config + QStringLiteral("tool_paths.json.ABCDEF.bak"),
                               config + QStringLiteral("tool_paths.json.AB-DEF"),
                               config + QStringLiteral("notes.json.ABCDEF"),
                               paths.log_dir + QStringLiteral("/korvane.log.ABCDEF"),
                               kit + QStringLiteral("server.crt"),
                               kit + QStringLiteral("README.ABCDEF"),
                               paths.exports_dir + QStringLiteral("/report.txt.AbCdEf")};
        // The name fits, but the file has just been written and may belong to a save still going
        // on. Only its age protects it.
        const QString young = config + QStringLiteral("tool_meta.json.ZyXwVu");
        const QDateTime old = QDateTime::currentDateTime().addSecs(-600);
        for (const QString& path : stale + kept + QStringList{young}) {
            write_bytes(path, "{\"half\":");
            if (path != young) {
                // setFileTime needs an open file. ReadWrite opens it without cutting off the
                // contents.
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadWrite));
                QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
            }
        }
        // "FOLDER" is six letters, so this name fits the pattern, yet a folder must stay.
        QVERIFY(QDir().mkpath(config + QStringLiteral("preset_targets.json.FOLDER")));

        // The result holds the full paths of what was removed, in no promised order, so both sides
        // are sorted before the comparison.
        QStringList removed = remove_stale_save_temporaries(paths);
        removed.sort();
        QStringList expected = stale;
        expected.sort();
        QCOMPARE(removed, expected);
        for (const QString& path : kept + QStringList{young}) {
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        }
        QVERIFY(QFileInfo(config + QStringLiteral("preset_targets.json.FOLDER")).isDir());
        QCOMPARE(read_bytes(paths.tool_paths_path), QByteArray("{}"));
    }

    // The pattern above is QSaveFile's own naming; on Linux it may write to an unnamed file.
    void save_temporaries_have_the_expected_names() {
        QTemporaryDir root;
        QSaveFile file(root.filePath(QStringLiteral("tool_paths.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The temporary file exists between open and the end of the save, so the folder is listed
        // while the save is still unfinished.
        QVERIFY(file.write("{}") == 2 && file.flush());
        const QStringList entries = QDir(root.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString& entry : entries) {
            QVERIFY2(QRegularExpression(QStringLiteral(R"(^tool_paths\.json\.[A-Za-z0-9]{6}$)"))
                         .match(entry)
                         .hasMatch(),
                     qPrintable(entry));
        }
        file.cancelWriting();
        // With no entries the loop above checked nothing, so the test reports a skip instead of a
        // pass.
        if (entries.isEmpty()) {
            QSKIP("this platform's QSaveFile writes to an unnamed temporary file");
        }
    }

    // Only the exact name "_internal", in any case and with or without a last slash, makes the
    // parent folder the root. Names that merely contain it do not.
    void internal_folder_puts_data_beside_it_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("uses_parent");
        QTest::newRow("lower") << QStringLiteral("_internal") << true;
        QTest::newRow("upper") << QStringLiteral("_INTERNAL") << true;
        QTest::newRow("mixed") << QStringLiteral("_InTeRnAl") << true;
        QTest::newRow("trailing slash") << QStringLiteral("_internal/") << true;
        QTest::newRow("no underscore") << QStringLiteral("internal") << false;
        QTest::newRow("longer name") << QStringLiteral("my_internal") << false;
        QTest::newRow("ordinary") << QStringLiteral("Korvane") << false;
    }

    void internal_folder_puts_data_beside_it() {
        QFETCH(QString, folder);
        QFETCH(bool, uses_parent);
        QTemporaryDir dir;
        const QString parent = make_dir(dir, QStringLiteral("install"));
        const QString executable_dir = make_dir(dir, QStringLiteral("install/") + folder);
        // The path is passed on uncleaned, so the slash row really tests it. "install/_internal/"
        // must give the root "install", while "install/Korvane" is its own root.
        const AppPaths paths =
            AppPaths::for_executable_dir(dir.filePath(QStringLiteral("install/") + folder));
        const QString root = uses_parent ? parent : executable_dir;
        QCOMPARE(paths.app_root, root);
        QCOMPARE(paths.log_dir, root + QStringLiteral("/logs"));
        QCOMPARE(paths.profile_path, root + QStringLiteral("/app/config/default_lab_profile.json"));
        QCOMPARE(paths.lab_marker_path,
                 root + QStringLiteral("/app/state/runtime/lab_marker.json"));
        // The folder the program runs from holds its resources in either case (compared as file
        // system entries: on Windows "_INTERNAL" and "_internal" are one folder).
        QVERIFY2(QFileInfo(paths.resource_root) == QFileInfo(executable_dir),
                 qPrintable(paths.resource_root));
    }

    // The reverse of the case above: the program sits in the root itself and its resources lie one
    // level below.
    void resources_come_from_internal_under_the_root() {
        QTemporaryDir dir;
        const QString internal = make_dir(dir, QStringLiteral("_internal"));
        const AppPaths paths = AppPaths::for_executable_dir(dir.path());
        QCOMPARE(paths.app_root, QDir::cleanPath(dir.path()));
        QCOMPARE(paths.resource_root, internal);
    }

    // The shipped copy is used only when it exists and the program's own copy does not. With
    // neither present, the path still points to the program's own place.
    void catalog_falls_back_to_the_shipped_copy_data() {
        QTest::addColumn<bool>("beside_program");
        QTest::addColumn<bool>("among_resources");
        QTest::addColumn<bool>("uses_resources");
        QTest::newRow("only shipped") << false << true << true;
        QTest::newRow("both") << true << true << false;
        QTest::newRow("only beside") << true << false << false;
        QTest::newRow("neither") << false << false << false;
    }

    void catalog_falls_back_to_the_shipped_copy() {
        QFETCH(bool, beside_program);
        QFETCH(bool, among_resources);
        QFETCH(bool, uses_resources);
        QTemporaryDir dir;
        const QString internal = make_dir(dir, QStringLiteral("_internal"));
        const QString own = dir.filePath(QStringLiteral("app/tool_catalog.json"));
        const QString shipped = internal + QStringLiteral("/app/tool_catalog.json");
        // The files must be in place before the paths are built, because the catalog is chosen at
        // that moment.
        if (beside_program) {
            write_bytes(own, "{}");
        }
        if (among_resources) {
            write_bytes(shipped, "{}");
        }
        const AppPaths paths = AppPaths::for_executable_dir(internal);
        // The shipped location is reported whether or not a file is there; only catalog_path
        // depends on what exists.
        QCOMPARE(paths.resource_catalog_path, shipped);
        QCOMPARE(paths.catalog_path, uses_resources ? shipped : QDir::cleanPath(own));
    }
};

QTEST_GUILESS_MAIN(TestAppPaths)
#include "test_app_paths.moc"
