/*
 * Exercises ToolManager against real files in a temporary folder, while processes, program starts,
 * the desktop and environment variables are replaced by recording fakes. Fixture ties these
 * together: its manager() builds a manager over the shared fakes, loads a catalog and leaves the
 * tool folders on disk. Tests then create files, call the manager, and read back its results, the
 * files and what the fakes recorded. The cases follow a tool from catalog id and folder through
 * path resolution, saving, validation and auto-detection to launching. Because the saved paths
 * live in a file under the fixture's root, a second manager() call acts like a restart of the
 * program.
 */
#include "base/error.h"
#include "fakes/test_environment.h"
#include "model/tool_id.h"
#include "services/tool_manager.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTest>

using namespace korvane;
using korvane::testing::FakeRunner;
using korvane::testing::read_bytes;
using korvane::testing::RecordingDesktop;
using korvane::testing::TestEnvironment;
using korvane::testing::write_bytes;

namespace {

// The length is given because the data contains zero bytes; without it QByteArray would stop at
// the first one and keep 4 bytes instead of 8.
const QByteArray MZ_BYTES("MZ\x90\x00\x03\x00\x00\x00", 8);

// The entries cover the cases that matter to the manager: a plain one, one without an exe name,
// one with blanks around it, and one without an id. The last yields no tool, so three remain.
Json test_catalog() {
    return Json::array({
        {{"id", "putty"}, {"exe_name", "putty.exe"}},
        {{"id", "noexe"}},
        {{"id", "tool"}, {"exe_name", " tool.exe "}},
        {{"name", "Bejegyzés azonosító nélkül"}},
    });
}

// What Windows PowerShell 5.1 prints for the version script; a null QString becomes null.
QString version_output(const QString& product, const QString& description, const QString& company) {
    // A null QString becomes a JSON null and an empty one becomes "", which the validation rows
    // need to tell apart. Nothing is escaped, so the texts must not contain quotes or backslashes.
    const auto value = [](const QString& text) {
        return text.isNull() ? QStringLiteral("null") : QLatin1Char('"') + text + QLatin1Char('"');
    };
    // The three-argument form of arg() replaces all places in one pass, so a percent sign inside a
    // value is not taken for another placeholder.
    return QStringLiteral("{\r\n    \"FileVersion\":  \"1.2.3.4\",\r\n"
                          "    \"ProductName\":  %1,\r\n    \"FileDescription\":  %2,\r\n"
                          "    \"CompanyName\":  %3\r\n}")
        .arg(value(product), value(description), value(company));
}

// Contains the keyword expected for the id putty, so a file with this answer passes the product
// check.
const QString PUTTY_VERSION =
    version_output(QStringLiteral("PuTTY suite"), QStringLiteral("SSH, Telnet and Rlogin client"),
                   QStringLiteral("Simon Tatham"));
// Names a different product: it matches neither the PuTTY nor the VLC keywords, but does match a
// catalog keyword "notepad++".
const QString NOTEPAD_VERSION = version_output(
    QStringLiteral("Notepad++"), QStringLiteral("Notepad++ : a free (GNU) source code editor"),
    QStringLiteral("Don HO don.h@free.fr"));

// Converts expected text to the line endings found in the written files. This follows the system
// the tests are built for, not the platform that a Fixture pretends to be.
QString text_file(const QString& lf_text) {
#ifdef Q_OS_WIN
    // replace() changes the string in place, so it works on a copy of the const argument.
    return QString(lf_text).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
#else
    return lf_text;
#endif
}

// A tool manager over a temporary application root with every outside contact faked.
struct Fixture {
    // The flag sets the platform that the manager is told it runs on, so the Windows branches can
    // be tested on other systems as well.
    explicit Fixture(bool windows = false)
        : te(windows) {}

    // Owns the temporary root and the fakes. Managers share these fakes, so a test can queue
    // answers or read recorded calls here after it has created its manager.
    TestEnvironment te;
    // The environment as the manager sees it; a name not listed gives a null string. It is looked
    // up at each call, so a test may fill it after creating the manager.
    QHash<QString, QString> variables;
    // Replaces the desktop fake when set. It is read inside manager(), so it must be assigned
    // before that call.
    std::shared_ptr<ShellOpener> opener;

    // Returns a new manager over the same root and the same saved-paths file. By the time it
    // returns, the tools folder, its README and the marker files exist, and some tests call it
    // just for that.
    ToolManager manager(const Json& catalog = test_catalog()) {
        // The lambda captures this fixture, so the fixture must outlive the returned manager and
        // must not be moved while one is in use.
        ToolManagerSeams seams{te.platform, te.runner, te.launcher, opener ? opener : te.desktop,
                               [this](const QString& name) {
                                   return variables.value(name);
                               }};
        ToolManager tools(te.root.path(), JsonStore(te.paths->tool_paths_path), std::move(seams));
        tools.set_catalog(tool_defs_from_json(catalog));
        return tools;
    }
    // cleanPath gives forward slashes and no trailing slash, so the result can be compared
    // directly with the paths that the manager returns.
    QString path(const QString& relative) const { return QDir::cleanPath(te.path(relative)); }
    // Relative paths; a trailing slash makes a folder.
    void create(const QStringList& entries, const QByteArray& content = MZ_BYTES) const {
        for (const QString& entry : entries) {
            if (entry.endsWith(QLatin1Char('/'))) {
                // path() has already dropped the trailing slash that marked the entry as a folder.
                QDir().mkpath(path(entry));
            } else {
                write_bytes(path(entry), content);
            }
        }
    }
};

// Records the request and then reports failure, so a test can see both the attempt and the
// fallback that follows it.
class RefusingDesktop : public RecordingDesktop {
public:
    bool open_path(const QString& path) override {
        RecordingDesktop::open_path(path);
        return false;
    }
};

} // namespace

// Each test builds its own environment, so no files carry over. The current folder of the process
// is the exception: the tests that change it put it back before their first check.
class TestToolManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ensure_tool_dirs_writes_the_readme_and_markers() {
        Fixture f;
        // The returned manager is dropped at once; the files on disk are what is being tested.
        f.manager();
        QCOMPARE(QString::fromUtf8(read_bytes(f.path(QStringLiteral("tools/README.txt")))),
                 text_file(QStringLiteral(
                     "Korvane tools mappa\n\nIde másolhatók a külső eszközök.\n"
                     "Minden eszköznek külön almappája van (pl. tools\\putty, tools\\wireshark).\n"
                     "A program alapból innen is próbálja keresni az EXE fájlokat.\n")));
        // The second line names the expected file, with the blanks of " tool.exe " removed. The
        // noexe marker below has no such line because its catalog entry names no file.
        QCOMPARE(
            QString::fromUtf8(
                read_bytes(f.path(QStringLiteral("tools/tool/_ide_masold_a_programot.txt")))),
            text_file(QStringLiteral("Ide másold a(z) tool eszközt.\nVárt fő fájl: tool.exe\n")));
        QCOMPARE(QString::fromUtf8(
                     read_bytes(f.path(QStringLiteral("tools/noexe/_ide_masold_a_programot.txt")))),
                 text_file(QStringLiteral("Ide másold a(z) noexe eszközt.\n")));
        // The folders come back sorted by name. The catalog entry without an id has left no folder
        // here.
        QCOMPARE(QDir(f.path(QStringLiteral("tools"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList(
                     {QStringLiteral("noexe"), QStringLiteral("putty"), QStringLiteral("tool")}));
    }

    void ensure_tool_dirs_never_rewrites_or_removes() {
        Fixture f;
        f.manager();
        const QString readme = f.path(QStringLiteral("tools/README.txt"));
        const QString marker = f.path(QStringLiteral("tools/putty/_ide_masold_a_programot.txt"));
        // Stand in for changes made by the user: an edited README and a marker that was emptied.
        // An empty file still counts as present and is not filled again.
        write_bytes(readme, "saját jegyzet");
        write_bytes(marker, "");
        // The second catalog changes putty's exe name, drops tool and adds nmap. The existing
        // marker stays as it is, the folder of the dropped tool remains, and just the new tool
        // gets a folder and a marker.
        f.manager(Json::array({{{"id", "putty"}, {"exe_name", "other.exe"}}, {{"id", "nmap"}}}));
        QCOMPARE(read_bytes(readme), QByteArray("saját jegyzet"));
        QCOMPARE(read_bytes(marker), QByteArray());
        QVERIFY(QFileInfo(f.path(QStringLiteral("tools/tool"))).isDir());
        QVERIFY(
            QFileInfo::exists(f.path(QStringLiteral("tools/nmap/_ide_masold_a_programot.txt"))));
    }

    // An id becomes a folder name under tools, so anything that could lead elsewhere is refused.
    // Letters, digits, underscore, dot and hyphen pass, but not a dot or hyphen at the start, nor
    // two dots in a row.
    void tool_ids_are_plain_folder_names_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valid");
        QTest::newRow("word") << QStringLiteral("putty") << true;
        QTest::newRow("underscore, dot, hyphen, digits")
            << QStringLiteral("openvpn_cli.2-x") << true;
        QTest::newRow("upper case") << QStringLiteral("VLC") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("dot") << QStringLiteral(".") << false;
        QTest::newRow("dot dot") << QStringLiteral("..") << false;
        QTest::newRow("dot dot inside") << QStringLiteral("a..b") << false;
        QTest::newRow("leading dot") << QStringLiteral(".hidden") << false;
        QTest::newRow("leading hyphen") << QStringLiteral("-x") << false;
        QTest::newRow("climbing out") << QStringLiteral("../../outside/evil") << false;
        QTest::newRow("slash") << QStringLiteral("a/b") << false;
        QTest::newRow("backslash") << QStringLiteral("a\\b") << false;
        // On Windows a letter and a colon select a drive, so this would not be a name below the
        // tools folder.
        QTest::newRow("drive") << QStringLiteral("C:evil") << false;
        QTest::newRow("blank") << QStringLiteral("a b") << false;
        QTest::newRow("accented letter") << QStringLiteral("eszköz") << false;
    }

    void tool_ids_are_plain_folder_names() {
        QFETCH(QString, id);
        QFETCH(bool, valid);
        QCOMPARE(is_valid_tool_id(id), valid);
    }

    // A catalog id used to become a folder path as it stood.
    void malformed_catalog_ids_are_skipped_with_a_log_line() {
        TestEnvironment te;
        // The root lies two levels down, so a path climbing out of it would still end inside the
        // temporary folder and be removed with it.
        const QString root = te.path(QStringLiteral("install/app"));
        QStringList logged;
        ToolManagerSeams seams{te.platform, te.runner, te.launcher, te.desktop};
        // The lambda holds a reference to logged, which is declared before the manager and
        // therefore outlives it.
        seams.log = [&](const QString& line) {
            logged << line;
        };
        ToolManager tools(root, JsonStore(te.path(QStringLiteral("install/app/tool_paths.json"))),
                          std::move(seams));
        // Three ids are refused and give one log line each, in catalog order. " nmap " is trimmed
        // and accepted, and the entry with no id is skipped without a log line.
        tools.set_catalog(
            tool_defs_from_json(Json::array({{{"id", "../../outside/evil"}},
                                             {{"id", "."}},
                                             {{"id", " nmap "}, {"exe_name", "nmap.exe"}},
                                             {{"id", "a/b"}},
                                             {{"name", "no id at all"}}})));
        QCOMPARE(QDir(te.root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("install")});
        // QDir sorts by name ignoring case unless told otherwise, which puts nmap before
        // README.txt.
        QCOMPARE(QDir(root + QStringLiteral("/tools"))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral("nmap"), QStringLiteral("README.txt")}));
        // The id "." would have made the tools folder itself a tool folder, and a marker file here
        // would show it.
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/tools/") + TOOL_MARKER_FILE));
        QCOMPARE(
            logged,
            QStringList(
                {QStringLiteral("Érvénytelen eszközazonosító a katalógusban, kihagyva: "
                                "../../outside/evil"),
                 QStringLiteral("Érvénytelen eszközazonosító a katalógusban, kihagyva: ."),
                 QStringLiteral("Érvénytelen eszközazonosító a katalógusban, kihagyva: a/b")}));
        QVERIFY(!tools.get(QStringLiteral("../../outside/evil")));
    }

    void default_paths_follow_the_catalog() {
        Fixture f;
        const ToolManager tools = f.manager();
        QCOMPARE(tools.default_tool_dir(QStringLiteral("putty")),
                 f.path(QStringLiteral("tools/putty")));
        QCOMPARE(tools.default_tool_path(QStringLiteral("tool")),
                 f.path(QStringLiteral("tools/tool/tool.exe")));
        // With no exe name in the catalog, the default path is the tool's folder, not a file.
        QCOMPARE(tools.default_tool_path(QStringLiteral("noexe")),
                 f.path(QStringLiteral("tools/noexe")));
        QCOMPARE(tools.catalog_exe_map.size(), size_t(3));
    }

    // The order is: the saved file, the expected exe inside a saved folder, the default path, then
    // a sole program in the tool's folder. An empty saved column means nothing was saved, and a
    // leading asterisk stands for a relative path.
    void get_follows_the_resolution_order_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("expected");
        const QString putty = QStringLiteral("putty");
        const QString default_exe = QStringLiteral("tools/putty/putty.exe");
        // The default exe exists as well, so the row shows that the saved file is preferred,
        // whatever its name.
        QTest::newRow("saved file")
            << putty << QStringList{QStringLiteral("opt/putty-0.81.exe"), default_exe}
            << QStringLiteral("opt/putty-0.81.exe") << QStringLiteral("opt/putty-0.81.exe");
        QTest::newRow("saved folder holding the exe")
            << putty << QStringList{QStringLiteral("opt/PuTTY/putty.exe"), default_exe}
            << QStringLiteral("opt/PuTTY") << QStringLiteral("opt/PuTTY/putty.exe");
        QTest::newRow("saved folder without the exe")
            << putty << QStringList{QStringLiteral("opt/empty/"), default_exe}
            << QStringLiteral("opt/empty") << default_exe;
        // Without an exe name there is nothing to look for in the saved folder, so opt/x/run.exe
        // is not guessed. The search goes on and finds the sole program in tools/noexe.
        QTest::newRow("saved folder, catalog without exe_name")
            << QStringLiteral("noexe")
            << QStringList{QStringLiteral("opt/x/run.exe"), QStringLiteral("tools/noexe/only.exe")}
            << QStringLiteral("opt/x") << QStringLiteral("tools/noexe/only.exe");
        QTest::newRow("stale saved path")
            << putty << QStringList{default_exe} << QStringLiteral("gone/putty.exe") << default_exe;
        QTest::newRow("relative saved path")
            << putty << QStringList{default_exe} << QStringLiteral("*relative") << default_exe;
        QTest::newRow("default path before candidates")
            << putty << QStringList{default_exe, QStringLiteral("tools/putty/other.exe")}
            << QString() << default_exe;
        // The file name matches neither the exe name nor the case of the extension, yet being the
        // sole candidate is enough.
        QTest::newRow("one candidate, any case")
            << putty << QStringList{QStringLiteral("tools/putty/Other.EXE")} << QString()
            << QStringLiteral("tools/putty/Other.EXE");
        QTest::newRow("one batch candidate")
            << putty << QStringList{QStringLiteral("tools/putty/start.CMD")} << QString()
            << QStringLiteral("tools/putty/start.CMD");
        // With two programs in the folder there is no way to choose, so the result is empty rather
        // than a guess.
        QTest::newRow("two candidates") << putty
                                        << QStringList{QStringLiteral("tools/putty/tool.exe"),
                                                       QStringLiteral("tools/putty/start.bat")}
                                        << QString() << QString();
        // The folder holds the marker text file, which does not count as a program.
        QTest::newRow("only the marker") << putty << QStringList{} << QString() << QString();
        QTest::newRow("sub-folders are not searched")
            << putty << QStringList{QStringLiteral("tools/putty/sub/putty.exe")} << QString()
            << QString();
        QTest::newRow("a folder named like an exe")
            << putty << QStringList{QStringLiteral("tools/putty/fake.exe/")} << QString()
            << QString();
        // A blank id would turn the tool folder into tools itself, and lone.exe there would then
        // be the one candidate.
        QTest::newRow("no tool id: the tools root is no tool folder")
            << QStringLiteral(" ") << QStringList{QStringLiteral("tools/lone.exe")} << QString()
            << QString();
        QTest::newRow("unknown tool id")
            << QStringLiteral("vncviewer") << QStringList{} << QString() << QString();
    }

    void get_follows_the_resolution_order() {
        QFETCH(QString, tool);
        QFETCH(QStringList, files);
        QFETCH(QString, saved);
        QFETCH(QString, expected);
        Fixture f;
        // The manager comes first and the files afterwards, so a hit shows that get() looks at the
        // disk when it is called.
        ToolManager tools = f.manager();
        f.create(files);
        const QString previous_dir = QDir::currentPath();
        if (saved.startsWith(QLatin1Char('*'))) {
            // A path relative to the current folder, which holds a matching file.
            f.create({QStringLiteral("cwd/putty.exe")});
            // The relative path now leads to a real file. It must still be ignored, or the result
            // would depend on the folder the program was started from.
            QDir::setCurrent(f.path(QStringLiteral("cwd")));
            tools.set(tool, QStringLiteral("putty.exe"));
        } else if (!saved.isEmpty()) {
            tools.set(tool, f.path(saved));
        }
        // Kept to show later that get() changes nothing on disk, even when the saved path turned
        // out to be stale.
        const QByteArray saved_file = read_bytes(f.te.paths->tool_paths_path);

        const std::optional<QString> resolved = tools.get(tool);
        // Restored before the checks because a failing QCOMPARE returns from the function at once
        // and would leave the next tests in a folder about to be deleted.
        QDir::setCurrent(previous_dir);

        QCOMPARE(resolved.value_or(QString()), expected.isEmpty() ? QString() : f.path(expected));
        QCOMPARE(read_bytes(f.te.paths->tool_paths_path), saved_file);
    }

    // There is no separate save step: set() writes the file itself, with two-space indents and
    // accented letters as plain UTF-8.
    void set_saves_at_once_and_the_constructor_reloads() {
        Fixture f;
        ToolManager tools = f.manager();
        tools.set(QStringLiteral("putty"), QStringLiteral("C:/Eszközök/putty.exe"));
        QCOMPARE(read_bytes(f.te.paths->tool_paths_path),
                 QByteArray("{\n  \"putty\": \"C:/Eszközök/putty.exe\"\n}"));
        QVERIFY(f.manager().paths == tools.paths);

        // This is valid JSON but not an object. The manager then starts with an empty map instead
        // of failing.
        write_bytes(f.te.paths->tool_paths_path, "[1, 2]");
        QVERIFY(f.manager().paths == Json::object());
    }

    void set_keeps_the_map_equal_to_the_file_when_saving_fails() {
        Fixture f;
        // A plain file stands where the store needs a folder, which makes saving fail without
        // relying on permissions.
        write_bytes(f.path(QStringLiteral("blocker")), "a file where a folder should be");
        ToolManager tools(
            f.te.root.path(), JsonStore(f.path(QStringLiteral("blocker/tool_paths.json"))),
            ToolManagerSeams{f.te.platform, f.te.runner, f.te.launcher, f.te.desktop});
        QVERIFY_THROWS_EXCEPTION(Error, tools.set(QStringLiteral("putty"), QStringLiteral("/x")));
        // The new entry must not stay in memory after the failed save, or the running program and
        // its file would disagree until the next start.
        QVERIFY(tools.paths == Json::object());
    }

    // The check looks at the first two bytes and respects case. A file of exactly two bytes is
    // enough, while a shorter or missing one gives false and raises nothing.
    void is_mz_exe_reads_the_first_two_bytes_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("expected");
        QTest::newRow("MZ header") << MZ_BYTES << true << true;
        QTest::newRow("exactly MZ") << QByteArray("MZ") << true << true;
        QTest::newRow("lower case") << QByteArray("mz\x90") << true << false;
        QTest::newRow("one byte") << QByteArray("M") << true << false;
        QTest::newRow("empty") << QByteArray() << true << false;
        QTest::newRow("text") << QByteArray("@echo off") << true << false;
        QTest::newRow("missing") << QByteArray() << false << false;
    }

    void is_mz_exe_reads_the_first_two_bytes() {
        QFETCH(QByteArray, content);
        QFETCH(bool, create);
        QFETCH(bool, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.exe"));
        // In the "missing" row the file is not written at all, which sets it apart from the
        // "empty" row with the same content.
        if (create) {
            write_bytes(path, content);
        }
        QCOMPARE(ToolManager::_is_mz_exe(path), expected);
    }

    void version_scripts_quote_the_path_literally() {
        Fixture f(true);
        const ToolManager tools = f.manager();
        // The path holds a straight quote, a typographic quote and square brackets. PowerShell
        // accepts either quote as a string delimiter and treats brackets as wildcards unless
        // -LiteralPath is used. The file need not exist because the runner is faked.
        const QString path = f.path(QStringLiteral("O'Brien’s [x86]/putty.exe"));
        // In a single-quoted PowerShell string a quote is written twice, so O'Brien’s becomes
        // O''Brien’’s.
        const QString quoted = QDir::toNativeSeparators(path)
                                   .replace(QStringLiteral("'"), QStringLiteral("''"))
                                   .replace(QStringLiteral("’"), QStringLiteral("’’"));
        // The answers are used in order, so the plain file version has to be asked for first and
        // the JSON details second.
        f.te.runner->queued = {{0, QStringLiteral("0.81.0.0"), {}}, {0, PUTTY_VERSION, {}}};

        QCOMPARE(tools.file_version_windows(path), QStringLiteral("0.81.0.0"));
        const Json info = tools._version_info_windows(path);

        QCOMPARE(
            f.te.runner->powershell_scripts(),
            QStringList(
                {QStringLiteral("(Get-Item -LiteralPath '%1').VersionInfo.FileVersion").arg(quoted),
                 QStringLiteral("$vi=(Get-Item -LiteralPath '%1').VersionInfo\n"
                                "[pscustomobject]@{FileVersion=$vi.FileVersion; "
                                "ProductName=$vi.ProductName; "
                                "FileDescription=$vi.FileDescription; "
                                "CompanyName=$vi.CompanyName} | ConvertTo-Json "
                                "-Depth 3")
                     .arg(quoted)}));
        // The two queries have different time limits: 10 seconds for the plain version and 12 for
        // the JSON one.
        QCOMPARE(f.te.runner->requests.at(0).timeout_s, 10);
        QCOMPARE(f.te.runner->requests.at(1).timeout_s, 12);
        QVERIFY(info == Json({{"FileVersion", "1.2.3.4"},
                              {"ProductName", "PuTTY suite"},
                              {"FileDescription", "SSH, Telnet and Rlogin client"},
                              {"CompanyName", "Simon Tatham"}}));
    }

    // Failures must end in empty values, not in an exception, so that a check can go on without
    // version details.
    void version_queries_give_empty_results_on_failure_data() {
        QTest::addColumn<int>("exit_code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<bool>("throws");
        // The output is good JSON on purpose: the exit code decides, and the answer must be thrown
        // away.
        QTest::newRow("non-zero exit") << 1 << PUTTY_VERSION << false;
        QTest::newRow("time-out") << 0 << QString() << true;
        QTest::newRow("empty output") << 0 << QString() << false;
        QTest::newRow("not json") << 0 << QStringLiteral("Get-Item : Cannot find path") << false;
        // This parses without error but is no object, so it is treated like unreadable output.
        QTest::newRow("a list") << 0 << QStringLiteral("[1, 2]") << false;
    }

    void version_queries_give_empty_results_on_failure() {
        QFETCH(int, exit_code);
        QFETCH(QString, out);
        QFETCH(bool, throws);
        Fixture f(true);
        const ToolManager tools = f.manager();
        // A handler is used instead of queued answers because some rows make two queries and both
        // should get the same answer. It refers to local variables, so it is meant for this test
        // run alone.
        f.te.runner->handler = [&](const RunRequest&) -> RunResult {
            if (throws) {
                throw Error(QStringLiteral("Időtúllépés"));
            }
            return {exit_code, out, {}};
        };
        QVERIFY(tools._version_info_windows(f.path(QStringLiteral("a.exe"))) == Json::object());
        // With exit code 0 the output itself would be taken as the file version, even the "not
        // json" text. The comparison with an empty string therefore applies just to rows where the
        // run fails.
        if (exit_code != 0 || throws) {
            QCOMPARE(tools.file_version_windows(f.path(QStringLiteral("a.exe"))), QString());
        }
    }

    void version_queries_run_nothing_outside_windows() {
        Fixture f(false);
        const ToolManager tools = f.manager();
        QCOMPARE(tools.file_version_windows(f.path(QStringLiteral("a.exe"))), QString());
        QVERIFY(tools._version_info_windows(f.path(QStringLiteral("a.exe"))) == Json::object());
        // An empty result alone could also come from a failed query; this shows that no process
        // was requested.
        QVERIFY(f.te.runner->requests.empty());
    }

    // The def column holds the catalog entry as JSON text, and an empty one means no entry.
    // Keywords from the catalog replace those of the built-in table and are not added to them.
    void expected_keywords_prefer_the_catalog_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("def");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("table") << QStringLiteral(" vlc ") << QString()
                               << QStringList{QStringLiteral("VLC"), QStringLiteral("VideoLAN")};
        QTest::newRow("catalog list")
            << QStringLiteral("putty") << QStringLiteral(R"({"expect_keywords": [" KiTTY ", ""]})")
            << QStringList{QStringLiteral("KiTTY")};
        // The blank and the number are dropped. That leaves the list empty, so the table's keyword
        // is used again.
        QTest::newRow("blank catalog list")
            << QStringLiteral("putty") << QStringLiteral(R"({"expect_keywords": ["  ", 3]})")
            << QStringList{QStringLiteral("PuTTY")};
        // A single string is not accepted as a list of one; it is ignored and the table applies.
        QTest::newRow("not a list")
            << QStringLiteral("putty") << QStringLiteral(R"({"expect_keywords": "KiTTY"})")
            << QStringList{QStringLiteral("PuTTY")};
        QTest::newRow("unknown id") << QStringLiteral("esptool") << QString() << QStringList{};
    }

    void expected_keywords_prefer_the_catalog() {
        QFETCH(QString, tool);
        QFETCH(QString, def);
        QFETCH(QStringList, expected);
        const ToolDef entry =
            tool_def_from_json(def.isEmpty() ? Json() : Json::parse(def.toStdString()));
        QCOMPARE(ToolManager::_expected_keywords(tool, entry), expected);
    }

    // The state is missing, invalid, warn or ok. Findings that lead to a warning are joined with a
    // bullet, in the order extension, version details, file name.
    void validate_reports_state_and_findings_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("def");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("message");
        const QString putty = QStringLiteral("putty");
        const QString none;
        QTest::newRow("missing") << putty << none << none << QByteArray() << none
                                 << QStringLiteral("missing")
                                 << QStringLiteral("Nincs beállítva / nem található");
        // The version answer would fit putty, but without the MZ header the file is invalid and
        // the runner is not asked at all.
        QTest::newRow("text file named exe")
            << putty << none << QStringLiteral("tools/putty/putty.exe") << QByteArray("szöveg")
            << PUTTY_VERSION << QStringLiteral("invalid")
            << QStringLiteral("A fájl nem tűnik Windows EXE-nek (hiányzó MZ fejléc)");
        QTest::newRow("genuine exe")
            << putty << none << QStringLiteral("tools/putty/putty.exe") << MZ_BYTES << PUTTY_VERSION
            << QStringLiteral("ok") << QStringLiteral("OK");
        // The expected name is putty.exe, and the comparison ignores case.
        QTest::newRow("upper-case name")
            << putty << none << QStringLiteral("opt/PUTTY.EXE") << MZ_BYTES << PUTTY_VERSION
            << QStringLiteral("ok") << QStringLiteral("OK");
        // A batch file has no MZ header and no version details, so neither is checked. Its name
        // fits the one in the passed entry, which is used in place of the catalog's tool.exe.
        QTest::newRow("cmd with the expected name")
            << QStringLiteral("tool") << QStringLiteral(R"({"exe_name": "start.cmd"})")
            << QStringLiteral("opt/start.cmd") << QByteArray("@echo off") << PUTTY_VERSION
            << QStringLiteral("ok") << QStringLiteral("OK");
        QTest::newRow("other extension")
            << QStringLiteral("noexe") << none << QStringLiteral("opt/run.sh") << MZ_BYTES << none
            << QStringLiteral("warn") << QStringLiteral("Szokatlan kiterjesztés: .sh");
        QTest::newRow("no extension and name mismatch")
            << putty << none << QStringLiteral("opt/putty") << MZ_BYTES << none
            << QStringLiteral("warn")
            << QStringLiteral("Szokatlan kiterjesztés: (nincs) • Fájl név eltér (várt: putty.exe)");
        QTest::newRow("name mismatch")
            << putty << none << QStringLiteral("tools/putty/other.exe") << MZ_BYTES << PUTTY_VERSION
            << QStringLiteral("warn") << QStringLiteral("Fájl név eltér (várt: putty.exe)");
        // The version details speak of Notepad++ with no PuTTY in them, so both findings apply,
        // and the version one comes first.
        QTest::newRow("product and name mismatch")
            << putty << none << QStringLiteral("opt/notepad.exe") << MZ_BYTES << NOTEPAD_VERSION
            << QStringLiteral("warn")
            << QStringLiteral(
                   "Gyanús VersionInfo (várt: PuTTY) • Fájl név eltér (várt: putty.exe)");
        // The id vlc is not in the test catalog, so both keywords come from the built-in table.
        // The message lists them all when none is found.
        QTest::newRow("every keyword named")
            << QStringLiteral("vlc") << none << QStringLiteral("opt/vlc.exe") << MZ_BYTES
            << NOTEPAD_VERSION << QStringLiteral("warn")
            << QStringLiteral("Gyanús VersionInfo (várt: VLC, VideoLAN)");
        // Null, empty and blank texts give nothing to judge by, so the keyword check raises no
        // warning.
        QTest::newRow("empty version texts")
            << putty << none << QStringLiteral("opt/putty.exe") << MZ_BYTES
            << version_output(QString(), QStringLiteral(""), QStringLiteral("  "))
            << QStringLiteral("ok") << QStringLiteral("OK");
        QTest::newRow("version info not readable")
            << putty << none << QStringLiteral("opt/putty.exe") << MZ_BYTES << none
            << QStringLiteral("ok") << QStringLiteral("OK");
        // There are no keywords for this id, so even the details of an unrelated product pass.
        QTest::newRow("tool without keywords")
            << QStringLiteral("noexe") << none << QStringLiteral("opt/any.exe") << MZ_BYTES
            << NOTEPAD_VERSION << QStringLiteral("ok") << QStringLiteral("OK");
        // The catalog keyword replaces the table's PuTTY, and "notepad++" matches "Notepad++"
        // regardless of case.
        QTest::newRow("catalog keywords")
            << putty << QStringLiteral(R"({"expect_keywords": ["notepad++"]})")
            << QStringLiteral("opt/putty.exe") << MZ_BYTES << NOTEPAD_VERSION
            << QStringLiteral("ok") << QStringLiteral("OK");
    }

    void validate_reports_state_and_findings() {
        QFETCH(QString, tool);
        QFETCH(QString, def);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, version);
        QFETCH(QString, state);
        QFETCH(QString, message);
        // Windows has to be reported here, since version queries do nothing on other platforms.
        Fixture f(true);
        ToolManager tools = f.manager();
        if (!file.isEmpty()) {
            f.create({file}, content);
            // The blanks around the path check that it is trimmed: the configured and resolved
            // values below are compared with the bare path.
            tools.set(tool, QLatin1Char(' ') + f.path(file) + QLatin1Char(' '));
        }
        f.te.runner->handler = [&](const RunRequest&) {
            return RunResult{0, version, {}};
        };
        const ToolDef entry =
            tool_def_from_json(def.isEmpty() ? Json() : Json::parse(def.toStdString()));

        const ToolValidation result = tools.validate(tool, entry);

        QCOMPARE(result.state, state);
        QCOMPARE(result.message, message);
        // A warning still counts as usable; just the missing and invalid states make ok false.
        QCOMPARE(result.ok, state == QStringLiteral("ok") || state == QStringLiteral("warn"));
        QCOMPARE(result.configured, file.isEmpty() ? QString() : f.path(file));
        QCOMPARE(result.resolved, file.isEmpty() ? QString() : f.path(file));
        // Version details are read once, and solely for a usable .exe: opt/PUTTY.EXE gives one
        // request, while opt/start.cmd and the text file named putty.exe give none.
        const bool read_version =
            result.ok && file.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive);
        QCOMPARE(f.te.runner->requests.size(), size_t(read_version ? 1 : 0));
        QCOMPARE(result.version_info.empty(), !read_version || version.isEmpty());
    }

    void validate_names_the_expected_exe() {
        Fixture f(true);
        const ToolManager tools = f.manager();
        // Nothing is installed for this tool, yet the expected name is filled in. A name in the
        // passed entry wins over the catalog, and a blank one falls back to it.
        QCOMPARE(tools.validate(QStringLiteral("tool")).exe_name, QStringLiteral("tool.exe"));
        QCOMPARE(
            tools.validate(QStringLiteral("tool"), tool_def_from_json({{"exe_name", " t2.exe "}}))
                .exe_name,
            QStringLiteral("t2.exe"));
        QCOMPARE(tools.validate(QStringLiteral("tool"), tool_def_from_json({{"exe_name", " "}}))
                     .exe_name,
                 QStringLiteral("tool.exe"));
    }

    void autodetect_tries_every_candidate_in_order() {
        Fixture f(true);
        // PATH is left out, so the search starts with the program folders.
        f.variables = {{QStringLiteral("ProgramFiles"), f.path(QStringLiteral("pf"))},
                       {QStringLiteral("ProgramFiles(x86)"), f.path(QStringLiteral("pf86"))}};
        const ToolManager tools = f.manager();
        QStringList order;
        // The array is the expected priority. The folders are tried whatever the file name is, so
        // putty.exe would also be found in Wireshark's folder.
        for (const char* folder : {"pf/Open DHCP Server",
                                   "pf86/Open DHCP Server",
                                   "pf/PuTTY",
                                   "pf/WinSCP",
                                   "pf/Wireshark",
                                   "pf86/Wireshark",
                                   "pf/Nmap",
                                   "pf86/Nmap",
                                   "pf/OpenVPN/bin",
                                   "pf86/OpenVPN/bin",
                                   "pf/OpenSSL-Win64/bin",
                                   "pf86/OpenSSL-Win64/bin",
                                   "pf/OpenSSL-Win32/bin",
                                   "pf86/OpenSSL-Win32/bin",
                                   "pf/VideoLAN/VLC",
                                   "pf86/VideoLAN/VLC",
                                   "tools/opendhcpserver",
                                   "tools/putty",
                                   "tools/winscp",
                                   "tools/wireshark",
                                   "tools/nmap",
                                   "tools/tcpview",
                                   "tools/tftpd64",
                                   "tools/vlc",
                                   "tools/mqttx",
                                   "tools/esptool",
                                   "tools/metasploit",
                                   "tools/snort",
                                   "tools/openssl_cli",
                                   "tools/easyrsa_batch",
                                   "tools/openvpn_cli",
                                   "tools/openvpn_gui"}) {
            order << QString::fromLatin1(folder) + QStringLiteral("/putty.exe");
        }
        // Comes last because it is reached by searching below the tools folder and not through a
        // fixed place. It also shows that the name is matched without regard to case.
        order << QStringLiteral("tools/zz/deeper/PUTTY.EXE");
        f.create(order);
        f.create({QStringLiteral("tools/putty.exe/")}); // a folder never counts as a hit

        // A copy lies in each place, and a hit is deleted before the next round. The first round
        // finds pf/Open DHCP Server, the second the same folder under pf86, and so on through all
        // 33 files.
        for (const QString& expected : order) {
            QCOMPARE(tools.autodetect(QStringLiteral("putty.exe")).value_or(QString()),
                     f.path(expected));
            QVERIFY(QFile::remove(f.path(expected)));
        }
        // With the files gone, the folder named putty.exe is still there and must not be returned.
        QVERIFY(!tools.autodetect(QStringLiteral("putty.exe")));
        QVERIFY(!tools.autodetect(QStringLiteral("  ")));
    }

    void autodetect_searches_path_first_and_never_the_current_folder_data() {
        QTest::addColumn<bool>("windows");
        QTest::newRow("windows") << true;
        QTest::newRow("other systems") << false;
    }

    // Two searches for nmap.exe, one with and one without the copy on PATH, show the order of the
    // steps. The search for tool.exe in between shows that the current folder is left out.
    void autodetect_searches_path_first_and_never_the_current_folder() {
        QFETCH(bool, windows);
        Fixture f(windows);
        const ToolManager tools = f.manager();
        f.create({QStringLiteral("tools/putty/nmap.exe"), QStringLiteral("bin/nmap.exe"),
                  QStringLiteral("cwd/tool.exe")});
        // On Unix-like systems a PATH search normally asks for the execute permission. tool.exe
        // gets it as well, so that it cannot be missed merely for lacking it.
        QFile(f.path(QStringLiteral("bin/nmap.exe")))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
        QFile(f.path(QStringLiteral("cwd/tool.exe")))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QString previous_dir = QDir::currentPath();
        QDir::setCurrent(f.path(QStringLiteral("cwd")));
        // The "." entry would lead to cwd, where tool.exe lies. The variable is set after the
        // manager was created because it is read at the time of the search.
        f.variables[QStringLiteral("PATH")] =
            QStringLiteral(".") + QDir::listSeparator() + f.path(QStringLiteral("bin"));

        const std::optional<QString> on_path = tools.autodetect(QStringLiteral("nmap.exe"));
        const std::optional<QString> in_cwd = tools.autodetect(QStringLiteral("tool.exe"));
        // Removing the copy on PATH makes the next search go on to the remaining places.
        QFile::remove(f.path(QStringLiteral("bin/nmap.exe")));
        const std::optional<QString> after_path = tools.autodetect(QStringLiteral("nmap.exe"));
        // Put back before the first check, since a failing check returns at once.
        QDir::setCurrent(previous_dir);

        QCOMPARE(on_path.value_or(QString()), f.path(QStringLiteral("bin/nmap.exe")));
        QVERIFY(!in_cwd);
        // The tools folders are searched on Windows alone; elsewhere the search ends with PATH.
        QCOMPARE(after_path.value_or(QString()),
                 windows ? f.path(QStringLiteral("tools/putty/nmap.exe")) : QString());
    }

    // launch() resolves the id as get() does, then hands the request to the launcher. The
    // arguments stay a list, and the working folder is the current one, not the tool's own.
    void launch_starts_the_resolved_file_in_a_new_console() {
        Fixture f;
        const ToolManager tools = f.manager();
        f.create({QStringLiteral("tools/putty/putty.exe")});
        const QStringList args{QStringLiteral("-ssh"), QStringLiteral("10.66.66.101")};
        tools.launch(QStringLiteral("putty"), args);
        tools.launch(QStringLiteral("putty"));

        QCOMPARE(f.te.launcher->launches.size(), size_t(2));
        const LaunchRequest& first = f.te.launcher->launches.front();
        QCOMPARE(first.program, f.path(QStringLiteral("tools/putty/putty.exe")));
        QCOMPARE(first.args, args);
        QCOMPARE(first.cwd, QDir::currentPath());
        QVERIFY(first.console == ConsoleMode::NewConsole);
        QVERIFY(first.native_arguments.isEmpty());
        // The second launch passed no arguments, and none may carry over from the first.
        QCOMPARE(f.te.launcher->launches.back().args, QStringList());
    }

    void launch_raises_when_it_cannot_start() {
        Fixture f;
        const ToolManager tools = f.manager();
        try {
            tools.launch(QStringLiteral("vncviewer"), {QStringLiteral("10.66.66.101")});
            // QFAIL returns from the test function, so the checks below run just when the
            // exception was raised.
            QFAIL("launch of an unresolved tool must raise");
        } catch (const Error& error) {
            QCOMPARE(error.message(), QStringLiteral("Nincs beállított útvonal: vncviewer"));
        }
        QVERIFY(f.te.launcher->launches.empty());

        f.create({QStringLiteral("tools/putty/putty.exe")});
        // Here the path resolves and the start itself fails. The launcher's message has to reach
        // the caller unchanged, since it tells why.
        f.te.launcher->fail_with = QStringLiteral("A rendszer nem találja a megadott fájlt.");
        try {
            tools.launch(QStringLiteral("putty"));
            QFAIL("a failed start must raise");
        } catch (const Error& error) {
            QCOMPARE(error.message(), QStringLiteral("A rendszer nem találja a megadott fájlt."));
        }
    }

    // A missing folder is created together with its parents before it is shown. Outside Windows it
    // is opened as a file URL, and on Windows as a plain path.
    void open_folder_creates_and_shows_the_folder() {
        Fixture off_windows(false);
        const QString folder = off_windows.path(QStringLiteral("tools/új eszköz/mélyebb"));
        off_windows.manager().open_folder(folder);
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(off_windows.te.desktop->urls.size(), size_t(1));
        QCOMPARE(off_windows.te.desktop->urls.front(), QUrl::fromLocalFile(folder));

        Fixture windows(true);
        windows.manager().open_folder(windows.path(QStringLiteral("tools/putty")));
        QCOMPARE(windows.te.desktop->paths,
                 QStringList{windows.path(QStringLiteral("tools/putty"))});
        // The desktop accepted the path, so Explorer must not be started as well, or the folder
        // would open twice.
        QVERIFY(windows.te.launcher->launches.empty());
    }

    void open_folder_falls_back_to_explorer() {
        Fixture f(true);
        // Explorer lies one level above the system folder, so C:\Windows\System32 leads to
        // C:\Windows\explorer.exe. The full path is used instead of a bare name.
        f.te.platform->system_dir = QStringLiteral("C:\\Windows\\System32");
        auto refusing = std::make_shared<RefusingDesktop>();
        // Must come before manager(), which picks up the opener when it builds the seams.
        f.opener = refusing;
        const QString folder = f.path(QStringLiteral("tools/nmap"));
        f.manager().open_folder(folder);
        QCOMPARE(refusing->paths, QStringList{folder});
        QCOMPARE(f.te.launcher->launches.size(), size_t(1));
        QCOMPARE(f.te.launcher->launches.front().program,
                 QStringLiteral("C:\\Windows\\explorer.exe"));
        // Explorer gets the folder with native separators, whereas the desktop was given the path
        // with forward slashes.
        QCOMPARE(f.te.launcher->launches.front().args,
                 QStringList{QDir::toNativeSeparators(folder)});

        // Now both ways fail, and the caller has to be told by an exception.
        f.te.launcher->fail_with = QStringLiteral("nem indult");
        QVERIFY_THROWS_EXCEPTION(Error, f.manager().open_folder(folder));
    }

    void open_homepage_hands_the_address_to_the_browser() {
        Fixture f;
        f.manager().open_homepage(QStringLiteral("https://nmap.org/download.html"));
        QCOMPARE(f.te.desktop->urls.size(), size_t(1));
        QCOMPARE(f.te.desktop->urls.front(),
                 QUrl(QStringLiteral("https://nmap.org/download.html")));
    }
};

// No window system is needed, since the desktop and the launcher are fakes. The moc file follows
// the class because the class is defined in this source file.
QTEST_GUILESS_MAIN(TestToolManager)
#include "test_tool_manager.moc"
