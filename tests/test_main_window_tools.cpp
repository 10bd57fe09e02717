/*
 * Checks the tool catalog from its JSON entries to what the main window makes of them: tool
 * folders, the tool list, display names and chosen executable paths. Most tests write a catalog
 * into a fresh TestEnvironment first and build the MainWindow after it, because the window reads
 * its documents from there. They then call the tool library page directly and look at the results
 * in the window's context, in the runtime panel and in the files on disk. File dialogs are
 * answered by scripted prompts, which also record how they were opened.
 */
#include "fakes/find_widget.h"
#include "fakes/test_environment.h"
#include "main_window.h"
#include "tools/tool_library_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSet>
#include <QTest>
#include <QTextEdit>

using namespace korvane;
using korvane::testing::find_widget;
using korvane::testing::read_bytes;
using korvane::testing::ScriptedPrompts;
using korvane::testing::TestEnvironment;
using korvane::testing::write_bytes;

namespace {

// The macro is a string literal, so the compiler joins it with the rest of the path. cleanPath()
// then folds the two steps up: a fixtures folder /a/b/c gives /a/data/app/tool_catalog.json.
const QString SHIPPED_CATALOG =
    QDir::cleanPath(QStringLiteral(KORVANE_FIXTURES_DIR "/../../data/app/tool_catalog.json"));

struct FileDialogCall {
    QString caption;
    QString dir;
    QString filter;
};

// Scripted prompts that also keep what each open-file dialog was shown with.
class FileDialogPrompts : public ScriptedPrompts {
public:
    // One entry per dialog, in the order they were opened; tests read its size to see that just
    // one was shown.
    std::vector<FileDialogCall> calls;

    QString open_file(const QString& caption, const QString& dir, const QString& filter) override {
        // Recorded before the scripted answer is fetched, so a dialog that ends without a choice
        // is counted as well.
        calls.push_back({caption, dir, filter});
        return ScriptedPrompts::open_file(caption, dir, filter);
    }
};

// Replaces the whole catalog with one that holds only `tools`. It has to run before the window is
// built, or the window does not start with these entries.
void write_catalog(const TestEnvironment& te, const Json& tools) {
    write_bytes(te.paths->catalog_path,
                QByteArray::fromStdString(dump_document({{"tools", tools}})));
}

ToolLibraryPage& tool_library(const MainWindow& window) {
    // Found by object name and dereferenced at once, so the page must exist in the window. The
    // reference is good only while the window lives.
    return *find_widget<ToolLibraryPage>(window, QStringLiteral("tab_tools"));
}

QTextEdit* runtime_text(const MainWindow& window) {
    return find_widget<QTextEdit>(window, QStringLiteral("txt_runtime"));
}

QString log_text(const TestEnvironment& te) {
    // Read from the disk on each call, so it shows what has really been written up to now.
    return QString::fromUtf8(read_bytes(te.paths->log_path));
}

} // namespace

class TestMainWindowTools : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void start_up_prepares_a_folder_per_shipped_tool() {
        TestEnvironment te;
        // QFile::copy() does not create folders and refuses to overwrite, so the target's folder
        // is made first and the catalog file must not exist yet.
        QDir().mkpath(QFileInfo(te.paths->catalog_path).absolutePath());
        QVERIFY(QFile::copy(SHIPPED_CATALOG, te.paths->catalog_path));
        MainWindow window(te.env());

        const std::vector<ToolDef> tools = catalog_tool_defs(window.context().documents.catalog);
        // Without a lower bound an empty catalog would pass, since the loop below would have
        // nothing to check.
        QVERIFY(tools.size() >= 16);
        QVERIFY(QFileInfo::exists(te.path(QStringLiteral("tools/README.txt"))));
        for (const ToolDef& def : tools) {
            const QString& id = def.id;
            // Both places are filled in one call, so the tool putty is looked for as tools/putty/
            // followed by the marker's file name.
            const QString marker = te.path(QStringLiteral("tools/%1/%2").arg(id, TOOL_MARKER_FILE));
            QVERIFY2(QFileInfo::exists(marker), qPrintable(id));
        }
        // The marker is more than an empty flag: it names the main file that the user is to put
        // into the folder, taken from the tool's exe_name.
        QVERIFY(
            QString::fromUtf8(read_bytes(te.path(
                                  QStringLiteral("tools/opendhcpserver/%1").arg(TOOL_MARKER_FILE))))
                .contains(QStringLiteral("Várt fő fájl: dhcpsrv.exe")));
    }

    void shipped_catalog_serves_every_reader() {
        QFile file(SHIPPED_CATALOG);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The raw entries are kept beside the parsed definitions, because the parsed ones no
        // longer show whether a value was stated or filled in. Both are walked with the same
        // index, which relies on one definition per entry in the same order.
        const Json entries = json_array(parse_document(file.readAll().toStdString()), "tools");
        const std::vector<ToolDef> tools = tool_defs_from_json(entries);
        const auto text_of = [](const CatalogText& value) {
            // A catalog text may hold something other than a string. That yields an empty string
            // here, which the check for empty texts then reports.
            const QString* text = std::get_if<QString>(&value);
            return text ? *text : QString();
        };
        QSet<QString> ids;
        for (size_t index = 0; index < tools.size(); ++index) {
            const ToolDef& def = tools[index];
            const QString& id = def.id;
            // The set holds the ids seen so far, so the second use of an id fails at the entry
            // that repeats it.
            QVERIFY2(!id.isEmpty() && !ids.contains(id), qPrintable(id));
            ids.insert(id);
            // Each text is paired with its key so that a failure names both the tool and the
            // field, as in "putty purpose".
            const std::pair<const char*, QString> texts[] = {
                {"name", def.name.value_or(QString())},
                {"category", trimmed_or_empty(def.category)},
                {"exe_name", trimmed_or_empty(def.exe_name)},
                {"description", text_of(def.description)},
                {"purpose", text_of(def.purpose)}};
            for (const auto& [key, text] : texts) {
                QVERIFY2(!text.isEmpty(), qPrintable(id + QLatin1Char(' ') + QLatin1String(key)));
            }
            // The file states every level; the reader's default would hide a missing one.
            const QString level = json_text(entries[index], "level").trimmed();
            QVERIFY2(level == QStringLiteral("recommended") || level == QStringLiteral("advanced"),
                     qPrintable(id));
            const std::pair<const char*, QString> addresses[] = {
                {"homepage", trimmed_or_empty(def.homepage)}, {"download_page", def.download_page}};
            for (const auto& [key, address] : addresses) {
                QVERIFY2(address.startsWith(QStringLiteral("https://")),
                         qPrintable(id + QLatin1Char(' ') + QLatin1String(key)));
            }
            // Batch files are let off the keyword check; for any other executable at least one
            // expected keyword must be known.
            const bool batch = trimmed_or_empty(def.exe_name).endsWith(QStringLiteral(".bat"));
            QVERIFY2(batch || !ToolManager::_expected_keywords(id, def).isEmpty(), qPrintable(id));
        }
        // Ids that have to stay in the shipped catalog. Further tools may be added freely, but
        // renaming or dropping one of these fails.
        for (const char* id : {"opendhcpserver", "putty", "winscp", "wireshark", "tshark", "nmap",
                               "tftpd64", "tcpview", "vlc", "vncviewer", "esptool", "mqttx",
                               "openvpn_gui", "openvpn_cli", "openssl_cli", "easyrsa_batch"}) {
            QVERIFY2(ids.contains(QString::fromLatin1(id)), id);
        }
        // value() can be called without a check, because the loop above has already made sure that
        // this id is present.
        QCOMPARE(find_tool(tools, QStringLiteral("opendhcpserver")).value().exe_name,
                 QStringLiteral("dhcpsrv.exe"));
    }

    void tool_display_name_takes_the_first_non_empty_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("expected");
        // The rows walk down the order of choice: name, label, id, then a fixed word. Each
        // candidate is trimmed, and one that is blank or not text is passed over: with "name" 5
        // and no label, " putty " gives "putty". An entry that is no map has a fixed text of its
        // own.
        QTest::newRow("name") << QStringLiteral(
                                     R"({"id": "putty", "label": "L", "name": " PuTTY "})")
                              << QStringLiteral("PuTTY");
        QTest::newRow("blank name, label")
            << QStringLiteral(R"({"id": "putty", "label": " L ", "name": "  "})")
            << QStringLiteral("L");
        QTest::newRow("name not text")
            << QStringLiteral(R"({"id": " putty ", "name": 5})") << QStringLiteral("putty");
        QTest::newRow("nothing") << QStringLiteral(R"({"category": "VPN"})")
                                 << QStringLiteral("Eszköz");
        QTest::newRow("not a map")
            << QStringLiteral(R"(["putty"])") << QStringLiteral("Ismeretlen eszköz");
    }

    void tool_display_name_takes_the_first_non_empty() {
        QFETCH(QString, entry);
        QFETCH(QString, expected);
        QCOMPARE(tool_display_name(tool_def_from_json(Json::parse(entry.toStdString()))), expected);
    }

    void tool_by_id_matches_trimmed_ids() {
        TestEnvironment te;
        // Both the stored id and the one asked for carry spaces, so both sides must be trimmed to
        // meet. Two entries then share the id nmap and the first one wins; the entry that is not a
        // map must do no harm.
        write_catalog(te, Json::array({"not a map",
                                       {{"id", " nmap "}, {"name", "first"}},
                                       {{"id", "nmap"}, {"name", "second"}}}));
        const MainWindow window(te.env());
        QCOMPARE(tool_library(window).tool_by_id(QStringLiteral("nmap ")).name,
                 QStringLiteral("first"));
        // An unknown id gives a default-constructed definition, not an error.
        QVERIFY(tool_library(window).tool_by_id(QStringLiteral("putty")) == ToolDef{});
    }

    void refresh_tools_fills_the_list_and_selects_the_first_row() {
        TestEnvironment te;
        write_catalog(te, Json::array({{{"id", "putty"}, {"name", "PuTTY"}},
                                       {{"name", "Azonosító nélkül"}}}));
        MainWindow window(te.env());
        ToolLibraryPage& page = tool_library(window);
        page.refresh_tools(); // no tool list yet: nothing to fill
        QVERIFY(!page.current_tool());

        QListWidget list;
        page.set_tool_list(&list);
        // Filled twice on purpose: a refresh must replace the rows, so the count stays 2 and does
        // not become 4.
        page.refresh_tools();
        page.refresh_tools();

        QCOMPARE(list.count(), 2);
        QCOMPARE(list.currentRow(), 0);
        QVERIFY(page.current_tool() ==
                tool_def_from_json(json_array(window.context().documents.catalog, "tools").at(0)));
        list.setCurrentRow(1);
        // An entry without an id is still listed and can be selected.
        QCOMPARE(page.current_tool().value().name, QStringLiteral("Azonosító nélkül"));
        list.setCurrentItem(nullptr);
        QVERIFY(!page.current_tool());
        // The list is declared after the window and is destroyed before it, so the page must let
        // go of the pointer first.
        page.set_tool_list(nullptr);
    }

    void pick_tool_path_for_id_saves_the_chosen_file_data() {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<bool>("resolved");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("start_dir");
        // start_dir is relative to the test folder. A tool that is already resolved opens the
        // dialog in the folder of its file, an unresolved one in its own folder under tools.
        QTest::newRow("windows, resolved")
            << true << true
            << QStringLiteral("Futtatható fájlok (*.exe *.bat *.cmd);;Minden fájl (*.*)")
            << QStringLiteral("opt/ssl");
        QTest::newRow("other system, unresolved")
            << false << false << QStringLiteral("Minden fájl (*)")
            << QStringLiteral("tools/openssl_cli");
    }

    void pick_tool_path_for_id_saves_the_chosen_file() {
        QFETCH(bool, windows);
        QFETCH(bool, resolved);
        QFETCH(QString, filter);
        QFETCH(QString, start_dir);
        TestEnvironment te(windows);
        auto prompts = std::make_shared<FileDialogPrompts>();
        // The environment takes the prompts before the window is built from it; the local pointer
        // stays behind to read the recorded calls.
        te.prompts = prompts;
        write_catalog(te, Json::array({{{"id", "openssl_cli"}, {"exe_name", "openssl.exe"}}}));
        const QString installed = te.path(QStringLiteral("OpenSSL-Win64/bin/openssl.exe"));
        write_bytes(installed, "MZ");
        MainWindow window(te.env());
        // Registers another copy than the one chosen later, so the test can tell a replaced path
        // from one that was left alone.
        if (resolved) {
            write_bytes(te.path(QStringLiteral("opt/ssl/openssl.exe")), "MZ");
            window.context().tools.set(QStringLiteral("openssl_cli"),
                                       te.path(QStringLiteral("opt/ssl/openssl.exe")));
        }
        prompts->file_answers = {installed};

        tool_library(window).pick_tool_path_for_id(QStringLiteral("openssl_cli"),
                                                   QStringLiteral("OpenSSL (openssl.exe)"));

        QCOMPARE(prompts->calls.size(), size_t(1));
        QCOMPARE(prompts->calls.front().caption, QStringLiteral("OpenSSL (openssl.exe)"));
        // Cleaned on both sides, so that only the folder counts and not the way it is spelled.
        QCOMPARE(QDir::cleanPath(prompts->calls.front().dir), QDir::cleanPath(te.path(start_dir)));
        QCOMPARE(prompts->calls.front().filter, filter);
        QCOMPARE(window.context().tools.get(QStringLiteral("openssl_cli")).value_or(QString()),
                 installed);
        // The file is compared as a whole: one id with its new path and nothing else, also when
        // another path was set before.
        QVERIFY(JsonStore(te.paths->tool_paths_path).load(Json()) ==
                Json({{"openssl_cli", installed.toStdString()}}));
        QVERIFY(log_text(te).contains(
            QStringLiteral("Tool útvonal beállítva: openssl_cli -> %1").arg(installed)));
    }

    void a_chosen_path_reaches_the_runtime_panel() {
        TestEnvironment te(true);
        auto prompts = std::make_shared<FileDialogPrompts>();
        te.prompts = prompts;
        write_catalog(te, Json::array({{{"id", "opendhcpserver"}, {"exe_name", "dhcpsrv.exe"}}}));
        const QString chosen = te.path(QStringLiteral("Open DHCP/dhcpsrv.exe"));
        write_bytes(chosen, "MZ");
        MainWindow window(te.env());
        // The starting point: without this check, a panel that had the path from the beginning
        // would pass too.
        QVERIFY(runtime_text(window)->toPlainText().contains(
            QStringLiteral("• dhcpsrv.exe: (nincs beállítva)")));
        prompts->file_answers = {chosen};

        tool_library(window).pick_tool_path_for_id(QStringLiteral("opendhcpserver"));

        // Read anew after the choice, as the earlier text was only a copy. The path must turn up
        // in two lines, under the file name and under the tool's display name.
        const QString panel = runtime_text(window)->toPlainText();
        QVERIFY2(panel.contains(QStringLiteral("• dhcpsrv.exe: ") + chosen), qPrintable(panel));
        QVERIFY(panel.contains(QStringLiteral("✓ Open DHCP Server: ") + chosen));
    }

    void pick_tool_path_for_id_cancelled_changes_nothing() {
        TestEnvironment te;
        auto prompts = std::make_shared<FileDialogPrompts>();
        te.prompts = prompts;
        MainWindow window(te.env());
        // No answer was scripted, which counts as cancelling. Leaving out the second argument also
        // brings out the default caption checked below.
        tool_library(window).pick_tool_path_for_id(QStringLiteral("easyrsa_batch"));

        QCOMPARE(prompts->calls.size(), size_t(1));
        QCOMPARE(prompts->calls.front().caption, QStringLiteral("EXE kiválasztása"));
        QVERIFY(window.context().tools.paths == Json::object());
        // A cancelled dialog must not even create the file with an empty map.
        QVERIFY(!QFileInfo::exists(te.paths->tool_paths_path));
        QVERIFY(!log_text(te).contains(QStringLiteral("Tool útvonal beállítva")));
    }
};

QTEST_MAIN(TestMainWindowTools)
#include "test_main_window_tools.moc"
