/*
 * Checks that a status scan asks PowerShell again just when something relevant changed, by
 * counting the requests that reach a fake runner. The fixture sets up twenty tools and one cache;
 * a test scans once to fill the cache, changes a file, a path, the catalog or the answers, and
 * scans again. A count of 0 means that the whole table came from the cache. The last test covers
 * the tool check, which shares the cache with the scan but must leave the manager's saved paths
 * alone.
 */
#include "fakes/test_environment.h"
#include "services/tool_status.h"
#include "services/tool_status_cache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::TestEnvironment;
using korvane::testing::write_bytes;

namespace {

// The length is given because the bytes contain zeros: read as a C string, the array would end
// after three of the six.
const QByteArray MZ_BYTES("MZ\x90\x00\x03\x00", 6);
constexpr int TOOL_COUNT = 20;

// Pads to two digits, so index 7 gives tool07.
QString tool_id(int index) {
    return u"tool%1"_s.arg(index, 2, 10, QLatin1Char('0'));
}

// Twenty resolved tools on a simulated Windows host whose PowerShell answers the version
// queries; `answer` decides each answer and every run is counted.
struct Fixture {
    TestEnvironment te{true};
    // Read at the time of each lookup, so a test may set it after the manager was built.
    QString search_path;
    ToolManager tools{te.root.path(), JsonStore(te.paths->tool_paths_path),
                      ToolManagerSeams{te.platform, te.runner, te.launcher, te.desktop,
                                       [this](const QString& name) {
                                           // Any other variable reads as empty, which keeps the
                                           // environment of the host machine out of the search.
                                           return name == u"PATH"_s ? search_path : QString();
                                       }}};
    ToolStatusCache cache;
    Json catalog = Json::array();
    // ConvertTo-Json marks the validation's script, which wants the whole version information; any
    // other script gets the bare version.
    std::function<RunResult(const QString& script)> answer = [](const QString& script) {
        if (script.contains(u"ConvertTo-Json"_s)) {
            return RunResult{0,
                             u"{\r\n    \"FileVersion\":  \"1.2.3.4\",\r\n"
                             u"    \"ProductName\":  \"Tool\",\r\n"
                             u"    \"FileDescription\":  \"Tool\",\r\n"
                             u"    \"CompanyName\":  \"Maker\"\r\n}"_s,
                             QString()};
        }
        return RunResult{0, u"1.2.3.4"_s, QString()};
    };

    Fixture() {
        for (int index = 0; index < TOOL_COUNT; ++index) {
            catalog.push_back({{"id", ss(tool_id(index))},
                               {"exe_name", ss(tool_id(index) + u".exe"_s)},
                               {"category", "Teszt"}});
        }
        tools.set_catalog(tool_defs_from_json(catalog));
        for (int index = 0; index < TOOL_COUNT; ++index) {
            // The path comes from the manager, so the catalog is set before the files are written.
            write_bytes(exe(index), MZ_BYTES);
        }
        // Calls `answer` through the fixture, so a test can replace it between scans. The captured
        // `this` means that a fixture must not be copied or moved.
        te.runner->handler = [this](const RunRequest& request) {
            return answer(powershell_script_of(request));
        };
    }
    QString exe(int index) const { return tools.default_tool_path(tool_id(index)); }
    qsizetype runs() const { return te.runner->requests.size(); }
    ToolStatusScan scan(const Json& meta = Json::object()) {
        // The catalog is parsed anew for each scan, so edits a test makes to `catalog` take effect
        // in the next one.
        return scan_tool_status(tools, cache, tool_defs_from_json(catalog), meta);
    }
    // Runs of one rebuild.
    qsizetype runs_of_scan(const Json& meta = Json::object()) {
        // The runner's list of requests keeps growing, so the cost of one scan is the difference.
        const qsizetype before = runs();
        scan(meta);
        return runs() - before;
    }
};

} // namespace

class TestToolStatusCache : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A rebuild without changes starts no PowerShell at all.
    void rebuild_without_changes_runs_nothing() {
        Fixture f;
        // One request per tool fills the cache; the total is still 20 after the second scan.
        QCOMPARE(f.runs_of_scan(), qsizetype(TOOL_COUNT));
        const ToolStatusScan again = f.scan();
        QCOMPARE(f.runs(), qsizetype(TOOL_COUNT));
        QCOMPARE(again.rows.size(), size_t(TOOL_COUNT));
        QCOMPARE(again.rows[3].state, u"OK"_s);
        QCOMPARE(again.rows[3].version, u"1.2.3.4"_s);
        QCOMPARE(again.rows[3].source, u"tools mappa"_s);
        // The version came from the validation's own answer: no separate version query.
        QCOMPARE(again.found_versions.size(), size_t(TOOL_COUNT));
    }

    void cached_rows_equal_fresh_ones() {
        Fixture f;
        const ToolStatusScan first = f.scan();
        const ToolStatusScan cached = f.scan();
        // An empty cache forces a full read, so the rows served from the filled cache are compared
        // with newly computed ones.
        ToolStatusCache fresh;
        const ToolStatusScan uncached =
            scan_tool_status(f.tools, fresh, tool_defs_from_json(f.catalog), Json::object());
        QVERIFY(cached.rows == first.rows);
        QVERIFY(cached.rows == uncached.rows);
        QVERIFY(cached.found_versions == uncached.found_versions);
    }

    void a_changed_file_is_read_again_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("size") << u"size"_s;
        QTest::newRow("modification time") << u"time"_s;
        QTest::newRow("replaced by a text file") << u"text"_s;
    }
    void a_changed_file_is_read_again() {
        QFETCH(QString, change);
        Fixture f;
        f.scan();
        const QString path = f.exe(7);
        if (change == u"size"_s) {
            // Grows the file from 6 to 10 bytes and keeps the MZ header, so the tool stays valid.
            write_bytes(path, MZ_BYTES + "more");
        } else if (change == u"time"_s) {
            // Changes the time alone: ReadWrite does not truncate, and setFileTime needs an open
            // file. A whole hour back is a difference that coarse file times still show.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
        } else {
            write_bytes(path, "no header at all!");
        }
        // The validation of an executable asks once; a file failing the MZ check asks nothing,
        // but the version display still reads its version once.
        QCOMPARE(f.runs_of_scan(), 1);
        // Served from the cache by now, so the state is checked on a stored answer.
        const ToolStatusScan scan = f.scan();
        QCOMPARE(scan.rows[7].state, change == u"text"_s ? u"Hibás"_s : u"OK"_s);
        QCOMPARE(f.runs_of_scan(), 0);
    }

    void failed_queries_are_never_cached_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("exit code") << u"exit"_s;
        QTest::newRow("time-out") << u"timeout"_s;
        QTest::newRow("unparsable") << u"garbage"_s;
    }
    void failed_queries_are_never_cached() {
        QFETCH(QString, failure);
        Fixture f;
        f.answer = [failure](const QString&) -> RunResult {
            if (failure == u"timeout"_s) {
                // The runner reports a time-out by throwing, unlike a bad exit code, which comes
                // back as a result.
                throw RunTimedOut(u"Időtúllépés"_s);
            }
            return failure == u"exit"_s ? RunResult{1, QString(), u"hiba"_s}
                                        : RunResult{0, u"nem json"_s, QString()};
        };
        // Each tool: the validation's query, then the version display's own. Unparsable JSON
        // fails the validation's query only; the plain version answer is an answer.
        QCOMPARE(f.runs_of_scan(), qsizetype(2 * TOOL_COUNT));
        // A failed exit or a time-out costs all 40 runs again. With garbage the version answers
        // were kept, so just the 20 validations are repeated.
        QCOMPARE(f.runs_of_scan(), qsizetype((failure == u"garbage"_s ? 1 : 2) * TOOL_COUNT));
        // The version display takes the plain answer as it is, so the text that was no JSON shows
        // up as the version.
        QCOMPARE(f.scan().rows[0].version, failure == u"garbage"_s ? u"nem json"_s : QString());
    }

    // Once PowerShell answers again, the answers are kept.
    void recovered_queries_are_kept() {
        Fixture f;
        // Copied before `answer` is replaced, so the working answers can be put back.
        const auto working = f.answer;
        f.answer = [](const QString&) {
            return RunResult{1, QString(), u"hiba"_s};
        };
        f.scan();
        f.answer = working;
        // 20 runs, not 40: a validation that succeeds brings the version along, so the second
        // query falls away.
        QCOMPARE(f.runs_of_scan(), qsizetype(TOOL_COUNT));
        QCOMPARE(f.runs_of_scan(), 0);
    }

    void saved_path_and_catalog_changes_validate_again() {
        Fixture f;
        f.scan();
        // A saved path naming the same file: same file, but the source changes.
        f.tools.paths[ss(tool_id(2))] = ss(f.exe(2));
        // The file did not change, yet the new source alone makes one tool validate again; the
        // other 19 stay cached.
        QCOMPARE(f.runs_of_scan(), 1);
        QCOMPARE(f.scan().rows[2].source, u"Mentett útvonal"_s);
        // None of the strings in the fixture's answer contains "Other", so the validation now
        // warns.
        f.catalog[5]["expect_keywords"] = Json::array({"Other"});
        const ToolStatusScan scan = f.scan();
        QCOMPARE(scan.rows[5].state, u"Figyelmeztetés"_s);
        QCOMPARE(scan.rows[5].validation_msg, u"Gyanús VersionInfo (várt: Other)"_s);
        QCOMPARE(f.runs_of_scan(), 0);
    }

    void a_missing_tool_runs_nothing() {
        Fixture f;
        QVERIFY(QFile::remove(f.exe(0)));
        // Fills the cache for the 19 tools that are left.
        f.scan();
        QCOMPARE(f.scan().rows[0].state, u"Hiányzik"_s);
        QCOMPARE(f.runs_of_scan(), 0);
    }

    void stored_versions_skip_the_version_query() {
        Fixture f;
        // Validation fails while the version query would answer 9.9, so a 2.0 in the row can come
        // from nowhere but the meta.
        f.answer = [](const QString& script) {
            return script.contains(u"ConvertTo-Json"_s) ? RunResult{1, QString(), u"x"_s}
                                                        : RunResult{0, u"9.9"_s, QString()};
        };
        Json meta = Json::object();
        for (int index = 0; index < TOOL_COUNT; ++index) {
            meta[ss(tool_id(index))] = {{"auto_version", "2.0"}};
        }
        // Only the failed validation queries run; the stored versions answer the display.
        QCOMPARE(f.runs_of_scan(meta), qsizetype(TOOL_COUNT));
        QCOMPARE(f.scan(meta).rows[0].version, u"2.0"_s);
    }

    void scans_from_several_workers() {
        Fixture f;
        QList<QFuture<ToolStatusScan>> scans;
        for (int worker = 0; worker < 4; ++worker) {
            // The workers share the manager, the cache and the runner, while each one parses its
            // own catalog.
            scans << QtConcurrent::run([&f] {
                return scan_tool_status(f.tools, f.cache, tool_defs_from_json(f.catalog),
                                        Json::object());
            });
        }
        for (QFuture<ToolStatusScan>& scan : scans) {
            QCOMPARE(scan.result().rows.size(), size_t(TOOL_COUNT));
            QCOMPARE(scan.result().rows[19].state, u"OK"_s);
        }
        // The parallel round itself is not counted, since workers may ask for the same tool before
        // an answer is stored. Afterwards the cache has to be complete.
        QCOMPARE(f.runs_of_scan(), 0);
    }

    void tool_check_detects_on_a_copy() {
        Fixture f;
        QVERIFY(QFile::remove(f.exe(1)));
        QVERIFY(QFile::remove(f.exe(2)));
        // tool02 is on the search path; tool01 is nowhere.
        f.search_path = f.te.path(u"bin"_s);
        const QString found = QDir(f.search_path).filePath(tool_id(2) + u".exe"_s);
        write_bytes(found, MZ_BYTES);
        // On hosts where a permission bit makes a file executable, the search would pass over a
        // file without it.
        QFile::setPermissions(found, QFile::permissions(found) | QFileDevice::ExeOwner);
        // An entry without an exe_name still gets an item, with no path.
        f.catalog.push_back({{"id", "noexe"}});

        const std::vector<ToolCheckItem> items =
            run_tool_check(f.tools, f.cache, tool_defs_from_json(f.catalog));
        QCOMPARE(items.size(), size_t(TOOL_COUNT + 1));
        QCOMPARE(items[1], (ToolCheckItem{tool_id(1), std::nullopt, false, QString()}));
        QCOMPARE(items[2].tool_id, tool_id(2));
        QCOMPARE(QDir::cleanPath(items[2].path.value_or(QString())), QDir::cleanPath(found));
        QVERIFY(items[2].auto_detected);
        QCOMPARE(items[2].validation_state, u"ok"_s);
        QCOMPARE(items.back(), (ToolCheckItem{u"noexe"_s, std::nullopt, false, QString()}));
        // 18 tools in their own folders and the detected tool02 make 19; one was detected; tool01
        // and noexe are the two without a path.
        QCOMPARE(tool_check_counts(items), (ToolCheckCounts{TOOL_COUNT - 1, 1, 2}));
        // The check stores nothing itself: saving the detected path is the caller's.
        QVERIFY(f.tools.paths.empty());
        // Either no file was written or it holds an empty object; both mean that no path was
        // saved.
        QVERIFY(!QFileInfo::exists(f.te.paths->tool_paths_path) ||
                korvane::testing::read_bytes(f.te.paths->tool_paths_path) == "{}");
    }
};

// No display is needed, and QtConcurrent's thread pool works without a GUI application.
QTEST_GUILESS_MAIN(TestToolStatusCache)
#include "test_tool_status_cache.moc"
