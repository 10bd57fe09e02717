/*
 * Drives the JSON store and its file helpers against real files, then compares the bytes, the
 * directory listing and the logged lines with what is expected. Most tests build a temporary
 * directory, plant bytes in it, call load() or save(), and look at the disk afterwards, so they
 * share no state. The parser tests work on text alone and hold parse_document() to the library
 * parser's result, with a nesting limit on top. The last group repeats saves and appends on a
 * device with no room left, where the old content has to survive and the failure has to reach the
 * caller.
 */
#include "base/error.h"
#include "base/json.h"
#include "fakes/full_disk.h"
#include "fakes/test_environment.h"
#include "services/json_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace korvane;
using korvane::testing::FullDisk;
using korvane::testing::read_bytes;
using korvane::testing::write_bytes;

namespace {

// About 5 KB: well inside QSaveFile's write buffer, which hid the full disk until commit().
Json tool_paths_document() {
    // The backslashes in these values are escaped again on saving, so the file is longer than the
    // strings held in memory.
    Json doc = Json::object();
    for (int i = 0; i < 60; ++i) {
        doc["tool_" + std::to_string(i)] =
            "C:\\Program Files\\Tool " + std::to_string(i) + "\\bin\\tool.exe";
    }
    return doc;
}

// This has to be a macro: QSKIP returns from the function it stands in, so inside a helper
// function it would leave the helper and let the test run on. The do/while makes it a single
// statement that takes a semicolon.
#define REQUIRE_DEVICE(disk)                                                                       \
    do {                                                                                           \
        if (!(disk).ready()) {                                                                     \
            QSKIP(qPrintable((disk).skip_reason()));                                               \
        }                                                                                          \
    } while (false)

} // namespace

// Qt Test runs the private slots one after another. A slot ending in _data fills a table first,
// and the slot of the same name without the suffix then runs once per row. QFETCH finds a column
// by its variable's name and type, so both must match addColumn().
class TestJsonStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void save_writes_hungarian_text_byte_exact() {
        QTemporaryDir dir;
        // Neither "deep" nor "er" exists yet, so this save also has to create the parent
        // directories.
        const JsonStore store(dir.filePath(QStringLiteral("deep/er/doc.json")));
        Json doc = Json::object();
        doc["név"] = "Vezeték nélküli hálózati kapcsolat";
        doc["a"] = Json::array({1, true, nullptr});
        doc["üres"] = Json::object();
        store.save(doc);
        QCOMPARE(read_bytes(store.path()),
                 QByteArray("{\n  \"név\": \"Vezeték nélküli hálózati kapcsolat\",\n  \"a\": [\n"
                            "    1,\n    true,\n    null\n  ],\n  \"üres\": {}\n}"));
        QVERIFY(store.load(Json()) == doc);
    }

    void load_gives_the_default_for_missing_or_invalid_files_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("create");
        // "missing" and "empty" carry the same empty content. The create flag tells them apart:
        // without it no file is written at all.
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("not json") << QByteArray("{broken") << true;
        QTest::newRow("empty") << QByteArray() << true;
    }

    void load_gives_the_default_for_missing_or_invalid_files() {
        QFETCH(QByteArray, content);
        QFETCH(bool, create);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.json"));
        if (create) {
            write_bytes(path, content);
        }
        // The fallback is deliberately not an empty object, so an empty result made up by load()
        // could not pass for it.
        const Json fallback = {{"default", 1}};
        QVERIFY(JsonStore(path).load(fallback) == fallback);
    }

    void load_returns_a_list_when_a_map_was_expected() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.json"));
        write_bytes(path, "[]");
        // The default does not act as a schema. Valid JSON of another shape is returned as it is,
        // so a caller that needs an object must check the type itself.
        QVERIFY(JsonStore(path).load(Json::object()).is_array());
    }

    void load_accepts_a_byte_order_mark() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.json"));
        write_bytes(path, "\xEF\xBB\xBF{\"k\": \"é\"}");
        QVERIFY(JsonStore(path).load(Json()) == Json({{"k", "é"}}));
    }

    // A byte-order mark of the file is no character of it, but a text value may begin with
    // U+FEFF (a tool's version text as the tool meta stores it): it reads back as stored.
    void text_values_keep_a_leading_feff_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("leading") << QStringLiteral("\uFEFF1.0.2");
        // A string of nothing but the mark must not come back empty, which is what stripping it
        // from decoded values would cause.
        QTest::newRow("only") << QStringLiteral("\uFEFF");
        QTest::newRow("inside") << QStringLiteral("1.0\uFEFF");
    }
    void text_values_keep_a_leading_feff() {
        QFETCH(QString, text);
        QTemporaryDir dir;
        const JsonStore store(dir.filePath(QStringLiteral("tool_meta.json")));
        store.save(Json{{"putty", {{"auto_version", ss(text)}}}});
        QCOMPARE(json_text(store.load(Json()).at("putty"), "auto_version"), text);
    }

    // Repeated keys keep their first position and take the last value, in small objects and in
    // large (hashed) ones alike; deep nesting and the byte-order mark change nothing.
    void parse_document_builds_what_the_library_parser_builds_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("repeated key") << QByteArray(R"({"a": 1, "b": 2, "a": {"c": 3}})")
                                      << QByteArray(R"({"a": {"c": 3}, "b": 2})");
        QTest::newRow("repeated key inside a list")
            << QByteArray(R"([{"k": [1], "k": null, "j": true}, {"k": "x"}])")
            << QByteArray(R"([{"k": null, "j": true}, {"k": "x"}])");
        // Builds 100 distinct keys and then repeats two of them twice. In the expected text "key
        // 3" stays in fourth place with "last", the later of its two repeats, and "key 99" stays
        // at the end with [].
        QByteArray large;
        QByteArray large_expected;
        for (int i = 0; i < 100; ++i) {
            const QByteArray key = "\"key " + QByteArray::number(i) + "\": ";
            large += key + QByteArray::number(i) + ", ";
            large_expected += key + (i == 3 ? "\"last\"" : i == 99 ? "[]" : QByteArray::number(i));
            // The expected object ends at key 99, so no comma follows it. The input keeps its
            // comma there because the repeated keys are appended next.
            large_expected += i == 99 ? "" : ", ";
        }
        large += R"("key 3": "first", "key 99": [1], "key 3": "last", "key 99": [])";
        QTest::newRow("repeated keys in a large object") << "{" + large + "}"
                                                         << "{" + large_expected + "}";
        // 512 open brackets are the deepest nesting accepted; the refusal test starts at 513.
        QTest::newRow("nesting at the limit") << QByteArray(512, '[') + QByteArray(512, ']')
                                              << QByteArray(512, '[') + QByteArray(512, ']');
        QTest::newRow("byte-order mark")
            << QByteArray("\xEF\xBB\xBF{\"k\": -1.5e3, \"\\u00e9\": [false]}")
            << QByteArray("{\"k\": -1500.0, \"é\": [false]}");
    }

    void parse_document_builds_what_the_library_parser_builds() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        const Json parsed = parse_document(text.toStdString());
        QVERIFY(parsed == Json::parse(text.toStdString()));
        // The expected text has no repeated keys, so this comparison does not lean on how the
        // library treats them. Comparing dumps also makes key order and number format count.
        QCOMPARE(qs(dump_document(parsed)), qs(dump_document(Json::parse(expected.toStdString()))));
    }

    void parse_document_refuses_nesting_beyond_the_limit_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("one level too deep") << QByteArray(513, '[') + QByteArray(513, ']');
        // Objects count towards the same limit as lists: 513 of them around a single 1 are
        // refused.
        QTest::newRow("objects") << QByteArray("{\"a\":").repeated(513) + "1" +
                                        QByteArray(513, '}');
        // 100,000 levels overflowed the stack when the parsed value was copied.
        QTest::newRow("100000 levels") << QByteArray(100000, '[') + QByteArray(100000, ']');
        // With no closing bracket this text is invalid at any depth. The parser still has to end
        // in an exception here and not run out of stack on the way.
        QTest::newRow("unterminated") << QByteArray(100000, '[');
    }

    void parse_document_refuses_nesting_beyond_the_limit() {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(Json::exception, parse_document(text.toStdString()));
    }

    void load_reads_utf16_with_a_byte_order_mark_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QString text = QStringLiteral("{\"putty\": \"C:\\\\Eszközök\\\\putty.exe\"}");
        QByteArray little("\xFF\xFE");
        QByteArray big("\xFE\xFF");
        // Encodes the text by hand in both byte orders. "{" is U+007B, so it becomes 7B 00 in the
        // little-endian array and 00 7B in the big-endian one.
        for (const QChar ch : text) {
            little += char(ch.unicode() & 0xFF);
            little += char(ch.unicode() >> 8);
            big += char(ch.unicode() >> 8);
            big += char(ch.unicode() & 0xFF);
        }
        QTest::newRow("UTF-16 LE (Notepad's Unicode)") << little;
        QTest::newRow("UTF-16 BE") << big;
    }

    void load_reads_utf16_with_a_byte_order_mark() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tool_paths.json"));
        write_bytes(path, bytes);
        QStringList logged;
        // The lambda holds a reference to logged, so the list is declared before the store and
        // outlives it.
        const JsonStore store(path, [&](const QString& line) { logged << line; });
        QVERIFY(store.load(Json::object()) == Json({{"putty", "C:\\Eszközök\\putty.exe"}}));
        // Readable UTF-16 is no damage: nothing is logged, and loading does not rewrite the file
        // as UTF-8.
        QCOMPARE(logged, QStringList());
        QCOMPARE(read_bytes(path), bytes);
    }

    // The caller still gets its default, but the next save can no longer destroy the file.
    void unreadable_file_is_set_aside_once_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Byte F6 is "ö" in the ANSI code page but cannot occur in valid UTF-8.
        QTest::newRow("Hungarian ANSI code page") << QByteArray("{\"putty\": \"C:\\Eszk\xF6z\"}");
        QTest::newRow("broken JSON") << QByteArray("{\"putty\": ");
        // The explicit length of 4 keeps the zero bytes; without it the array would end at the
        // first one. The four bytes would read as {} in UTF-16 LE, but no mark says so.
        QTest::newRow("UTF-16 without a byte-order mark") << QByteArray("{\0}\0", 4);
        // Given no length, the constructor stops at the first zero byte. That leaves FF FE 7B: the
        // mark and half of a code unit.
        QTest::newRow("UTF-16 with an odd byte count") << QByteArray("\xFF\xFE{\0}");
        QTest::newRow("too deep") << QByteArray(100000, '[') + QByteArray(100000, ']');
    }

    void unreadable_file_is_set_aside_once() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tool_paths.json"));
        write_bytes(path, bytes);
        QStringList logged;
        const JsonStore store(path, [&](const QString& line) { logged << line; });
        const Json fallback = Json::object();
        QVERIFY(store.load(fallback) == fallback);

        // A single entry that does not bear the original name shows that the file was moved, not
        // copied.
        const QStringList aside = QDir(dir.path()).entryList(QDir::Files);
        QCOMPARE(aside.size(), 1);
        // The stamp comes from the clock at load time, so the test can check its form but not its
        // value: eight digits for the date, six for the time.
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^tool_paths\.unreadable-\d{8}-\d{6}\.json$)"))
                     .match(aside.first())
                     .hasMatch(),
                 qPrintable(aside.first()));
        const QString copy = dir.filePath(aside.first());
        QCOMPARE(read_bytes(copy), bytes);
        QCOMPARE(logged, QStringList{QStringLiteral("Olvashatatlan fájl félretéve: ") + copy});

        // The original name is free again, so this save creates a new file there. The second load
        // finds it readable, hence still one log line, and the copy set aside keeps its bytes.
        store.save(Json({{"nmap", "C:\\nmap.exe"}}));
        QVERIFY(store.load(fallback) == Json({{"nmap", "C:\\nmap.exe"}}));
        QCOMPARE(read_bytes(copy), bytes);
        QCOMPARE(logged.size(), 1);
    }

    void empty_file_is_not_set_aside() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.json"));
        write_bytes(path, "");
        QStringList logged;
        QVERIFY(JsonStore(path, [&](const QString& line) { logged << line; }).load(Json()) ==
                Json());
        // Zero bytes also lead to the default, but the file keeps its name and no message is
        // logged.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("x.json")});
        QCOMPARE(logged, QStringList());
    }

    void unreadable_copy_path_never_takes_an_existing_name() {
        QTemporaryDir dir;
        // A fixed time makes the name predictable. Single digits are padded, so 9:05:07 becomes
        // 090507.
        const QDateTime time(QDate(2024, 5, 29), QTime(9, 5, 7));
        const QString path = dir.filePath(QStringLiteral("lab_sessions.json"));
        const QString first =
            dir.filePath(QStringLiteral("lab_sessions.unreadable-20240529-090507.json"));
        QCOMPARE(unreadable_copy_path(path, time), first);
        write_bytes(first, "x");
        // The same path and time now give another name because the first one exists on disk. The
        // suffix starts at -2.
        QCOMPARE(unreadable_copy_path(path, time),
                 dir.filePath(QStringLiteral("lab_sessions.unreadable-20240529-090507-2.json")));
    }

    void interrupted_save_keeps_the_previous_document() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.json"));
        write_bytes(path, "{\"old\": true}");
        // The callback runs before the new content replaces the target. Throwing from it stands in
        // for a process that dies at that moment, and the exception has to pass through to the
        // caller.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 write_file_atomically(path, "{\"new\": 1}", [] {
                                     throw std::runtime_error("killed before commit");
                                 }));
        QCOMPARE(read_bytes(path), QByteArray("{\"old\": true}"));
        // Hidden files are listed too, so a temporary file left behind under a dotted name would
        // show up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("x.json")});
    }

    // --- A full disk is never a success ---

    void save_on_a_full_disk_raises_and_keeps_the_document() {
        FullDisk disk;
        REQUIRE_DEVICE(disk);
        const JsonStore store(disk.path(QStringLiteral("tool_paths.json")));
        // The old document has to be written before fill(), while there is still room for it.
        write_bytes(store.path(), "{\"old\": true}");
        disk.fill();
        try {
            store.save(tool_paths_document());
            QFAIL("no error raised");
        } catch (const Error& error) {
            QVERIFY2(error.message().contains(store.path()), qPrintable(error.message()));
        }
        QCOMPARE(read_bytes(store.path()), QByteArray("{\"old\": true}"));
        // The filler is what takes up the space, so it is expected here; any other extra entry
        // would be a leftover of the failed save. entryList() sorts by name, which fixes the order
        // of the expected list.
        QCOMPARE(QDir(disk.path({})).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral(".filler"), QStringLiteral("tool_paths.json")}));
    }

    void new_files_and_appends_on_a_full_disk_fail_without_leftovers() {
        FullDisk disk;
        REQUIRE_DEVICE(disk);
        const QString log = disk.path(QStringLiteral("korvane.log"));
        write_bytes(log, "[2024-05-29 10:00:00] first\n");
        disk.fill();
        const QString fresh = disk.path(QStringLiteral("lab_sessions.json"));
        // This helper reports failure by returning false, whereas append_text() throws an Error.
        QVERIFY(!write_new_file(fresh, QByteArray(5000, '{')));
        QVERIFY(!QFileInfo::exists(fresh));
        // The end of the file's last page may still take part of the line; the rest is an error.
        QVERIFY_THROWS_EXCEPTION(Error, append_text(log, QString(5000, u'x')));
    }

    void an_append_that_does_not_fit_is_taken_back_and_named_data() {
        QTest::addColumn<QByteArray>("before");
        // The end of the file's last page still takes part of the line.
        QTest::newRow("part of the line fits") << QByteArray("[2024-05-29 10:00:00] first\n");
        // A file of exactly one page: not one byte more fits.
        QTest::newRow("nothing fits") << QByteArray(4095, 'o').append('\n');
    }

    void an_append_that_does_not_fit_is_taken_back_and_named() {
        QFETCH(QByteArray, before);
        FullDisk disk;
        REQUIRE_DEVICE(disk);
        const QString log = disk.path(QStringLiteral("korvane.log"));
        write_bytes(log, before);
        disk.fill();
        try {
            // 5001 bytes fit in neither row. With 4096-byte pages, the 28 bytes of the first row
            // leave 4068 free in the last page; the second row leaves none.
            append_text(log, QString(5000, u'x') + u'\n');
            QFAIL("no error raised");
        } catch (const Error& error) {
            QCOMPARE(error.message(),
                     QStringLiteral("Mentési hiba: %1 (nincs hely az eszközön)").arg(log));
        }
        // The part of the line that did fit must be cut off again, or the log would end in half a
        // line and the next append would be glued to it.
        QCOMPARE(read_bytes(log), before);
        // Room again: the next line lands right after the old ones.
        QVERIFY(QFile::remove(disk.path(QStringLiteral(".filler"))));
        append_text(log, QStringLiteral("next\n"));
        QCOMPARE(read_bytes(log), before + QByteArray("next\n"));
    }

    // /dev/full accepts every write() into the device buffer and fails the flush: the same
    // behaviour as a full disk, without a mount.
    void a_device_that_fails_on_flush_is_reported() {
        if (!QFileInfo::exists(QStringLiteral("/dev/full"))) {
            QSKIP("needs /dev/full (Linux)");
        }
        QFile device(QStringLiteral("/dev/full"));
        QVERIFY(device.open(QIODevice::WriteOnly));
        // 5000 bytes fit into QFile's write buffer, so write() alone reports success.
        // write_completely() has to flush before it can answer.
        const QByteArray bytes(5000, 'x');
        QVERIFY(!write_completely(device, bytes));
        QVERIFY(!device.errorString().isEmpty());
        try {
            append_text(QStringLiteral("/dev/full"), QStringLiteral("line\n"));
            QFAIL("no error raised");
        } catch (const Error& error) {
            QVERIFY2(error.message().contains(QStringLiteral("/dev/full")),
                     qPrintable(error.message()));
        }
    }
};

// The guiless main creates a QCoreApplication, so the tests need no display. The class is defined
// in a .cpp file with Q_OBJECT, which is why the generated moc file is included below.
QTEST_GUILESS_MAIN(TestJsonStore)
#include "test_json_store.moc"
