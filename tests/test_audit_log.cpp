/*
 * Tests the audit log at three levels: free functions that build, load, filter and print entries,
 * the in-memory list that cuts itself when it grows too long, and the log object that ties this
 * list to a JSON file, a clock and a change signal. Helpers at the top make entries with known
 * numbers or levels, so the expected results can be worked out by hand. The file tests each make
 * their own temporary folder, write or block the file, open the log on it and compare memory,
 * bytes on disk and signal counts. No test depends on what another left behind.
 */
#include "base/error.h"
#include "fakes/test_environment.h"
#include "model/audit.h"
#include "services/audit_log.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::read_bytes;
using korvane::testing::write_bytes;

namespace {

// The stamp has to fit the format that fixed_clock() parses. The stored-form and Markdown tests
// also spell it out in their expected text, so a new value must be changed there too.
const QString NOW = u"2024-05-06 07:08:09"_s;

// A clock that stands still: two adds in a row get the same stamp, which is what lets a test
// compare the written file byte for byte.
std::shared_ptr<Clock> fixed_clock(const QString& stamp = NOW) {
    auto clock = std::make_shared<Clock>();
    const QDateTime time = QDateTime::fromString(stamp, u"yyyy-MM-dd HH:mm:ss"_s);
    // The time is captured by value because the function outlives this scope inside the shared
    // clock.
    clock->now_fn = [time] {
        return time;
    };
    return clock;
}

// Takes the fields as they are, without the trimming and upper-casing of make_audit_entry(), so a
// test can build entries such as a lower-case "warn" that a user might have typed into the file.
AuditEntry entry(const QString& ts, const QString& level, const QString& action,
                 const Json& details = Json::object()) {
    return AuditEntry{ts, level, action, details};
}

// Entries numbered 1..count in their action, oldest first.
std::vector<AuditEntry> numbered(std::size_t count) {
    std::vector<AuditEntry> entries;
    // Counting from 1 makes the number in the action equal to the entry's place, so a cut can be
    // read off the first survivor. All entries share one stamp, so the action alone tells them
    // apart.
    for (std::size_t i = 1; i <= count; ++i) {
        entries.push_back(entry(NOW, AUDIT_INFO, u"A%1"_s.arg(i)));
    }
    return entries;
}

QStringList actions_of(const std::vector<AuditTableRow>& rows) {
    QStringList actions;
    for (const AuditTableRow& row : rows) {
        actions << row.action;
    }
    return actions;
}

// Keeps the stored order, oldest first, while the overload above gets table rows, which come
// newest first. Expected lists therefore run in opposite directions.
QStringList actions_of(const std::vector<AuditEntry>& entries) {
    QStringList actions;
    for (const AuditEntry& item : entries) {
        actions << item.action;
    }
    return actions;
}

// A page's worth of entries, oldest first: two profile actions, a clearing, an entry a user
// edited into the file (lower-case level, plain-text details) and an error.
std::vector<AuditEntry> mixed_log() {
    // The entries are built so that each search term hits known ones: "Pi" is in the details of
    // the first two, "profile" is in two actions and in the hand-edited details, and "error" is in
    // one level and nowhere else.
    return {
        entry(u"2024-05-01 10:00:00"_s, AUDIT_INFO, PROFILE_SAVE,
              Json{{"name", "Pi"}, {"preset", "Raspberry"}, {"adapter", "Ethernet 2"}}),
        entry(u"2024-05-02 10:00:00"_s, AUDIT_WARN, PROFILE_DELETE, Json{{"name", "Pi"}}),
        entry(u"2024-05-03 10:00:00"_s, AUDIT_WARN, AUDIT_CLEARED),
        entry(u"2024-05-04 10:00:00"_s, u"warn"_s, u"HAND_EDITED"_s, Json("old Profile notes")),
        entry(u"2024-05-06 07:08:09"_s, AUDIT_ERROR, u"SOMETHING"_s, Json{{"path", "C:/x"}}),
    };
}

// A store whose folder cannot be made: its parent is a regular file.
QString text(const char* utf8) {
    // Decoding as UTF-8 matters for the row with "Vezeték – lab", whose letters and dash take more
    // than one byte each.
    return QString::fromUtf8(utf8);
}

// Puts a regular file where the log's folder would have to be, so a save to the returned path
// fails. Deleting "blocker" lifts the obstacle, and the failed-write test does so to show the
// recovery.
QString blocked_path(const QTemporaryDir& dir) {
    write_bytes(dir.filePath(u"blocker"_s), "a file, not a folder");
    return dir.filePath(u"blocker/audit_log.json"_s);
}

} // namespace

// Qt Test runs the private slots by itself and feeds a slot from the one with the same name plus
// "_data". The two must be renamed together, or the test loses its rows.
class TestAuditLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The level is trimmed first, then replaced by INFO if nothing is left, then upper-cased: "
    // Error " becomes "Error" and then "ERROR". There is no list of allowed levels, so "notice" is
    // stored as "NOTICE".
    void level_is_normalised_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("stored");
        QTest::newRow("lower case") << u"warn"_s << u"WARN"_s;
        QTest::newRow("empty") << QString() << u"INFO"_s;
        QTest::newRow("blanks") << u"  "_s << u"INFO"_s;
        QTest::newRow("mixed case, padded") << u" Error "_s << u"ERROR"_s;
        QTest::newRow("unknown level kept") << u"notice"_s << u"NOTICE"_s;
    }

    void level_is_normalised() {
        QFETCH(QString, level);
        QFETCH(QString, stored);
        QCOMPARE(make_audit_entry(AuditEvent{u"X"_s, level, Json::object()}, NOW).level, stored);
    }

    // Details that are not a map, here null and an array, are replaced by an empty map, while a
    // map passes through unchanged. New entries thus have a map in the file, whatever the caller
    // handed over.
    void an_appended_entry_has_its_stamp_trimmed_action_and_a_details_map() {
        const AuditEntry plain =
            make_audit_entry(AuditEvent{u"  PROFILE_APPLY "_s, u"info"_s, Json()}, NOW);
        QCOMPARE(plain, entry(NOW, AUDIT_INFO, PROFILE_APPLY, Json::object()));
        const Json details = {{"name", "ESP32 lab"}};
        QVERIFY(make_audit_entry(AuditEvent{PROFILE_APPLY, AUDIT_INFO, details}, NOW).details ==
                details);
        QVERIFY(
            make_audit_entry(AuditEvent{PROFILE_APPLY, AUDIT_INFO, Json::array()}, NOW).details ==
            Json::object());
    }

    // The limit is 5000 and the cut goes down to 4000, so a full list is not cut again on every
    // append. Of 5001 entries the oldest 1001 go, which leaves A1002 to A5001.
    void the_5001st_entry_cuts_the_list_to_the_newest_4000() {
        AuditRecords records(audit_entries_to_json(numbered(5000)));
        records.append(entry(NOW, AUDIT_INFO, u"A5001"_s));
        const std::vector<AuditEntry>& entries = records.entries();
        QCOMPARE(entries.size(), std::size_t(4000));
        QCOMPARE(entries.front().action, u"A1002"_s);
        QCOMPARE(entries.back().action, u"A5001"_s);
        QCOMPARE(records.to_json().size(), std::size_t(4000));

        // The other side of the limit: 4999 plus one is exactly 5000, and nothing is dropped yet.
        AuditRecords full(audit_entries_to_json(numbered(4999)));
        full.append(entry(NOW, AUDIT_INFO, u"last"_s));
        QCOMPARE(full.entries().size(), std::size_t(5000));
        QCOMPARE(full.entries().front().action, u"A1"_s);
    }

    // Maps and lists are printed on one line with a blank after each colon and comma, and keys
    // stay in the order of the file, not sorted. A bare string loses its quotes and null gives an
    // empty text.
    void details_text_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("map") << text(R"({"name":"ESP32 lab"})") << text(R"({"name": "ESP32 lab"})");
        QTest::newRow("nested, keys in order")
            << text(R"({"path":"C:/x.zip","files":["a","b"],"backup":null})")
            << text(R"({"path": "C:/x.zip", "files": ["a", "b"], "backup": null})");
        QTest::newRow("non-ASCII kept")
            << text(R"({"name":"Vezeték – lab"})") << text(R"({"name": "Vezeték – lab"})");
        QTest::newRow("quotes escaped")
            << u"{\"name\":\"a\\\"b\"}"_s << u"{\"name\": \"a\\\"b\"}"_s;
        QTest::newRow("yes/no and numbers")
            << text(R"({"enabled":true,"n":5})") << text(R"({"enabled": true, "n": 5})");
        QTest::newRow("empty map") << u"{}"_s << u"{}"_s;
        QTest::newRow("plain text") << text(R"("old notes")") << u"old notes"_s;
        QTest::newRow("null") << u"null"_s << QString();
        QTest::newRow("number") << u"42"_s << u"42"_s;
    }

    void details_text() {
        QFETCH(QString, json);
        QFETCH(QString, text);
        QCOMPARE(audit_details_text(Json::parse(ss(json))), text);
    }

    void filter_and_search_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("everything, newest first")
            << AUDIT_LEVEL_ALL << QString()
            << QStringList{u"SOMETHING"_s, u"HAND_EDITED"_s, AUDIT_CLEARED, PROFILE_DELETE,
                           PROFILE_SAVE};
        // Three entries pass the WARN filter, among them the one stored as "warn". The search then
        // drops AUDIT_CLEARED, and HAND_EDITED stays because its details read "old Profile notes".
        QTest::newRow("WARN and profile: the delete and the details that mention it")
            << AUDIT_WARN << u"profile"_s << QStringList{u"HAND_EDITED"_s, PROFILE_DELETE};
        QTest::newRow("search ignores case and blanks")
            << AUDIT_LEVEL_ALL << u"  PI "_s << QStringList{PROFILE_DELETE, PROFILE_SAVE};
        QTest::newRow("search matches the time")
            << AUDIT_LEVEL_ALL << u"2024-05-03"_s << QStringList{AUDIT_CLEARED};
        QTest::newRow("search matches the level")
            << AUDIT_LEVEL_ALL << u"error"_s << QStringList{u"SOMETHING"_s};
        QTest::newRow("ERROR level") << AUDIT_ERROR << QString() << QStringList{u"SOMETHING"_s};
        QTest::newRow("INFO level") << AUDIT_INFO << QString() << QStringList{PROFILE_SAVE};
        // Filter and search must both hold: "delete" occurs in a WARN entry, but INFO leaves
        // PROFILE_SAVE alone, which does not contain it.
        QTest::newRow("nothing matches") << AUDIT_INFO << u"delete"_s << QStringList{};
    }

    void filter_and_search() {
        QFETCH(QString, level);
        QFETCH(QString, search);
        QFETCH(QStringList, actions);
        // The lists are compared in order, so each row with several hits also checks that the
        // newest comes first.
        QCOMPARE(actions_of(audit_table_rows(mixed_log(), level, search)), actions);
    }

    // The upper-casing is for display: the entry is stored as "warn" and shown as "WARN". Its
    // plain-text details appear without quotes.
    void table_rows_show_the_upper_cased_level_and_the_details_text() {
        const std::vector<AuditTableRow> rows =
            audit_table_rows(mixed_log(), AUDIT_LEVEL_ALL, u"hand"_s);
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows.front(), (AuditTableRow{u"2024-05-04 10:00:00"_s, AUDIT_WARN,
                                              u"HAND_EDITED"_s, u"old Profile notes"_s}));
    }

    // Of 2500 matches the oldest 500 are left out, so the rows run from A2500 down to A501.
    void the_table_shows_the_newest_2000_matches() {
        const std::vector<AuditTableRow> rows =
            audit_table_rows(numbered(2500), AUDIT_LEVEL_ALL, QString());
        QCOMPARE(rows.size(), std::size_t(2000));
        QCOMPARE(rows.front().action, u"A2500"_s);
        QCOMPARE(rows.back().action, u"A501"_s);
    }

    void markdown_of_an_empty_log_is_the_heading_and_a_line_feed() {
        QCOMPARE(audit_markdown({}), u"# Korvane – Műveleti napló\n"_s);
    }

    // Unlike the table, the Markdown keeps the level as stored, so "warn" stays in lower case.
    // Empty fields leave their marks standing with nothing between them, and null details leave
    // nothing after the dash. The last line has no line feed.
    void markdown_lists_the_entries_as_stored() {
        const std::vector<AuditEntry> entries{
            entry(NOW, AUDIT_INFO, PROFILE_APPLY, Json{{"name", "ESP32 lab"}}),
            entry(u"2024-05-07 08:00:00"_s, u"warn"_s, AUDIT_CLEARED),
            entry(QString(), QString(), QString(), Json()),
        };
        QCOMPARE(audit_markdown(entries),
                 u"# Korvane – Műveleti napló\n\n"
                 "- `2024-05-06 07:08:09` **INFO** `PROFILE_APPLY` — {\"name\": \"ESP32 lab\"}\n"
                 "- `2024-05-07 08:00:00` **warn** `AUDIT_CLEARED` — {}\n"
                 "- `` **** `` — "_s);
    }

    // Entries A51 to A450 remain. With the heading and the blank line that makes 402 lines, so the
    // first entry is at index 2. A closing line feed would add a 403rd, empty line.
    void markdown_keeps_the_last_400_entries() {
        const QStringList lines = audit_markdown(numbered(450)).split(u'\n');
        QCOMPARE(lines.size(), 402);
        QCOMPARE(lines.at(2), u"- `%1` **INFO** `A51` — {}"_s.arg(NOW));
        QCOMPARE(lines.last(), u"- `%1` **INFO** `A450` — {}"_s.arg(NOW));
    }

    // Items that are no records count towards the capacity and go with the cut like any other.
    void the_cut_counts_every_item_of_the_file_data() {
        QTest::addColumn<int>("foreign_at"); // a note's place among 4999 records
        QTest::addColumn<QString>("first_action");
        QTest::addColumn<int>("entries");
        // The 5001 items lose their first 1001. With the note in front, these are the note and A1
        // to A1000, so A1001 leads and all 4000 items left are records.
        QTest::newRow("cut away") << 0 << u"A1001"_s << 4000;
        // With the note behind A4500, the cut takes A1 to A1001 and the note stays, so 3999 of the
        // 4000 items are records.
        QTest::newRow("kept") << 4500 << u"A1002"_s << 3999;
    }

    void the_cut_counts_every_item_of_the_file() {
        QFETCH(int, foreign_at);
        QFETCH(QString, first_action);
        QFETCH(int, entries);
        Json document = audit_entries_to_json(numbered(4999));
        document.insert(document.begin() + foreign_at, Json("a note"));
        AuditRecords records(document);
        records.append(entry(NOW, AUDIT_INFO, u"NEWEST"_s)); // the 5001st item
        const Json& stored = records.to_json();
        QCOMPARE(stored.size(), std::size_t(4000));
        QCOMPARE(records.entries().size(), std::size_t(entries));
        QCOMPARE(records.entries().front().action, first_action);
        QCOMPARE(records.entries().back().action, u"NEWEST"_s);
        const auto notes = std::count(stored.begin(), stored.end(), Json("a note"));
        QCOMPARE(int(notes), 4000 - entries);
    }

    // Strings and arrays in the list are passed over. In a record, a number is read as its text
    // ("5"), null as an empty text, and missing details stay null instead of becoming an empty
    // map. A document that is no list gives no entries.
    void loading_reads_records_tolerantly() {
        const Json document = Json::parse(R"([
            {"ts": "2024-05-06 07:08:09", "level": "INFO", "action": "A", "details": {"k": 1}},
            "not a record",
            {"ts": 5, "level": null, "action": "B"},
            [1, 2]
        ])");
        const std::vector<AuditEntry> entries = audit_entries_from_json(document);
        QCOMPARE(entries.size(), std::size_t(2));
        QCOMPARE(entries[0], entry(NOW, AUDIT_INFO, u"A"_s, Json{{"k", 1}}));
        QCOMPARE(entries[1], entry(u"5"_s, QString(), u"B"_s, Json()));
        QCOMPARE(audit_details_text(entries[1].details), QString());
        QVERIFY(audit_entries_from_json(Json::object()).empty());
    }

    // The folder "state" does not exist beforehand, so the first add must create it. The byte
    // comparison fixes the indent of two, the key order and the absence of a final line feed.
    void add_writes_the_whole_list_in_the_stored_form() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"state/audit_log.json"_s);
        AuditLog log(JsonStore(path), fixed_clock());
        QSignalSpy changed(&log, &AuditLog::changed);
        log.add(PROFILE_APPLY, u"info"_s, Json{{"name", "ESP32 lab"}});
        log.add(AuditEvent{PROFILE_DELETE, AUDIT_WARN, Json{{"name", "Pi"}}});
        QCOMPARE(changed.count(), 2);
        QCOMPARE(read_bytes(path), QByteArray(R"([
  {
    "ts": "2024-05-06 07:08:09",
    "level": "INFO",
    "action": "PROFILE_APPLY",
    "details": {
      "name": "ESP32 lab"
    }
  },
  {
    "ts": "2024-05-06 07:08:09",
    "level": "WARN",
    "action": "PROFILE_DELETE",
    "details": {
      "name": "Pi"
    }
  }
])"));
        QVERIFY(log.to_json() == JsonStore(path).load(Json()));
    }

    void a_missing_or_foreign_file_is_an_empty_log_and_stays_unwritten_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("a map") << QByteArray(R"({"ts": "x"})");
    }

    // Opening the log must not write: a missing file stays missing, and a file with valid JSON of
    // the wrong shape keeps its bytes. The empty content stands for the missing file.
    void a_missing_or_foreign_file_is_an_empty_log_and_stays_unwritten() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"audit_log.json"_s);
        if (!content.isEmpty()) {
            write_bytes(path, content);
        }
        const AuditLog log(JsonStore(path), fixed_clock());
        QVERIFY(log.entries().empty());
        QCOMPARE(QFile::exists(path), !content.isEmpty());
        if (!content.isEmpty()) {
            QCOMPARE(read_bytes(path), content);
        }
    }

    // An unparsable log is set aside by the store before anything could overwrite it.
    void a_broken_file_is_an_empty_log_and_set_aside() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"audit_log.json"_s);
        write_bytes(path, "[{");
        const AuditLog log(JsonStore(path), fixed_clock());
        QVERIFY(log.entries().empty());
        QVERIFY(!QFile::exists(path));
        // The mark goes between the name and the ".json" ending. Its variable part is matched by a
        // wildcard, since the test cannot know it.
        const QStringList aside =
            QDir(dir.path()).entryList({u"audit_log.unreadable-*.json"_s}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(read_bytes(dir.filePath(aside.first())), QByteArray("[{"));
    }

    // The store writes 5000 entries itself, so the log's own add is the one that passes the limit.
    // The cut must reach the file as well as the list in memory.
    void an_append_to_a_full_file_leaves_the_newest_4000() {
        QTemporaryDir dir;
        const JsonStore store(dir.filePath(u"audit_log.json"_s));
        store.save(audit_entries_to_json(numbered(5000)));
        AuditLog log(store, fixed_clock());
        log.add(u"NEWEST"_s);
        const std::vector<AuditEntry> stored = audit_entries_from_json(store.load(Json()));
        QCOMPARE(stored.size(), std::size_t(4000));
        QCOMPARE(stored.front().action, u"A1002"_s);
        QCOMPARE(stored.back().action, u"NEWEST"_s);
        QCOMPARE(stored, log.entries());
    }

    // What the file holds beside the records is the user's, not the program's: kept in place.
    void items_that_are_no_records_survive_the_next_write() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"audit_log.json"_s);
        const QByteArray file = R"([
  {"ts": "2024-05-01 10:00:00", "level": "INFO", "action": "PROFILE_SAVE", "details": {}},
  "a note written by hand",
  42,
  [1, 2],
  null,
  {"ts": 5, "level": "warn", "action": "HAND_EDITED", "ticket": "K-17"}
])";
        write_bytes(path, file);
        AuditLog log(JsonStore(path), fixed_clock());
        QCOMPARE(actions_of(log.entries()), (QStringList{PROFILE_SAVE, u"HAND_EDITED"_s}));
        log.add(PROFILE_APPLY, AUDIT_INFO, Json{{"name", "Pi"}});

        // The expected file is the old one plus one item. The last record must keep its number as
        // "ts", its lower-case level and its extra key, so it cannot be rewritten from the fields
        // that an AuditEntry holds.
        Json expected = Json::parse(file.toStdString());
        expected.push_back(Json{{"ts", ss(NOW)},
                                {"level", "INFO"},
                                {"action", "PROFILE_APPLY"},
                                {"details", {{"name", "Pi"}}}});
        const Json written = JsonStore(path).load(Json());
        QCOMPARE(qs(written.dump()), qs(expected.dump()));
        QVERIFY(log.to_json() == written);
        // The table shows the records only.
        QCOMPARE(actions_of(audit_table_rows(log.entries(), AUDIT_LEVEL_ALL, QString())),
                 (QStringList{PROFILE_APPLY, u"HAND_EDITED"_s, PROFILE_SAVE}));
    }

    void clearing_leaves_one_audit_cleared_entry() {
        QTemporaryDir dir;
        const JsonStore store(dir.filePath(u"audit_log.json"_s));
        store.save(audit_entries_to_json(mixed_log()));
        AuditLog log(store, fixed_clock());
        // Shows that the log did load the old entries; otherwise the check after clear() would
        // prove nothing.
        QCOMPARE(log.entries().size(), mixed_log().size());
        QSignalSpy changed(&log, &AuditLog::changed);
        log.clear();
        const std::vector<AuditEntry> expected{entry(NOW, AUDIT_WARN, AUDIT_CLEARED)};
        QCOMPARE(log.entries(), expected);
        QCOMPARE(audit_entries_from_json(store.load(Json())), expected);
        QCOMPARE(changed.count(), 1);
    }

    // Unlike clear(), this leaves no AUDIT_CLEARED entry: the caller's event is the sole one.
    void starting_over_records_only_the_given_entry() {
        QTemporaryDir dir;
        const JsonStore store(dir.filePath(u"audit_log.json"_s));
        store.save(audit_entries_to_json(mixed_log()));
        AuditLog log(store, fixed_clock());
        log.start_over(AuditEvent{FACTORY_RESET, AUDIT_INFO, Json{{"backup", nullptr}}});
        QCOMPARE(actions_of(audit_entries_from_json(store.load(Json()))),
                 QStringList{FACTORY_RESET});
    }

    void reload_takes_the_file_as_it_is_now() {
        QTemporaryDir dir;
        const JsonStore store(dir.filePath(u"audit_log.json"_s));
        AuditLog log(store, fixed_clock());
        log.add(u"BEFORE"_s);
        // Changes the file behind the log's back. The entry "BEFORE" must be gone after the
        // reload, so the file replaces the list and is not merged into it. The spy is made after
        // the add and so counts the reload alone.
        store.save(audit_entries_to_json(mixed_log()));
        QSignalSpy changed(&log, &AuditLog::changed);
        log.reload();
        QCOMPARE(log.entries(), mixed_log());
        QCOMPARE(changed.count(), 1);
    }

    // The list takes the entry and the signal goes out even though the write throws. A caller that
    // catches the error must not add the entry again, or it would be there twice.
    void a_failed_write_is_reported_and_the_entry_kept_for_the_next_write() {
        QTemporaryDir dir;
        const QString path = blocked_path(dir);
        AuditLog log(JsonStore(path), fixed_clock());
        QSignalSpy changed(&log, &AuditLog::changed);
        try {
            log.add(PROFILE_APPLY, AUDIT_INFO, Json{{"name", "Pi"}});
            QFAIL("the failed write was not reported");
        } catch (const Error& error) {
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
            QCOMPARE(audit_write_failure_line(error.message()),
                     u"Műveleti napló: "_s + error.message());
        }
        QCOMPARE(actions_of(log.entries()), QStringList{PROFILE_APPLY});
        QCOMPARE(changed.count(), 1);

        // With the obstacle gone, the next add writes the whole list, so the entry that failed
        // earlier reaches the file together with the new one.
        QVERIFY(QFile::remove(dir.filePath(u"blocker"_s)));
        log.add(u"NEXT"_s);
        QCOMPARE(actions_of(audit_entries_from_json(JsonStore(path).load(Json()))),
                 (QStringList{PROFILE_APPLY, u"NEXT"_s}));
    }

    void a_failed_clear_is_reported_too() {
        QTemporaryDir dir;
        AuditLog log(JsonStore(blocked_path(dir)), fixed_clock());
        QVERIFY_THROWS_EXCEPTION(Error, log.clear());
        // The list has been replaced although nothing could be written, just as a failed add keeps
        // its entry.
        QCOMPARE(actions_of(log.entries()), QStringList{AUDIT_CLEARED});
    }
};

// Runs without a GUI application, since nothing tested needs a window. The class is declared in a
// .cpp file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestAuditLog)
#include "test_audit_log.moc"
