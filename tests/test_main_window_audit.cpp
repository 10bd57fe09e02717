/*
 * Follows audit entries through the main window: from the stored JSON file or a call of
 * context().audit() to the table, the clipboard and the log. Tests that need existing entries
 * write SEEDED_LOG before they build the window, which then has to show them when the audit page
 * opens. Results are read back from the AuditLog in memory, from the file and from the table. The
 * file and the AuditLog run from oldest to newest, the table the other way round.
 */
#include "fakes/find_widget.h"
#include "fakes/test_environment.h"
#include "main_window.h"
#include "model/audit.h"
#include "records/audit_page.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::find_widget;
using korvane::testing::read_bytes;
using korvane::testing::TestEnvironment;
using korvane::testing::write_bytes;

namespace {

// Oldest first, as the file holds them.
const QByteArray SEEDED_LOG = R"([
  {"ts": "2024-05-01 10:00:00", "level": "INFO", "action": "PROFILE_SAVE",
   "details": {"name": "ESP32 lab", "preset": "Egyéni", "adapter": ""}},
  {"ts": "2024-05-01 10:05:00", "level": "WARN", "action": "PROFILE_DELETE",
   "details": {"name": "ESP32 lab"}},
  {"ts": "2024-05-02 09:00:00", "level": "WARN", "action": "AUDIT_CLEARED", "details": {}},
  {"ts": "2024-05-02 09:30:00", "level": "INFO", "action": "DIAG_EXPORT",
   "details": {"path": "C:/x/profile_dump.zip"}}
])";

QTableWidget* audit_table(const MainWindow& window) {
    return find_widget<QTableWidget>(window, u"tbl_audit"_s);
}

// A missing item gives an empty string, so positions in the list match the table's rows. Hidden
// rows would be counted too: a filter has to take rows out of the table to pass the tests.
QStringList column(const QTableWidget* table, int index) {
    QStringList cells;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, index);
        cells << (item ? item->text() : QString());
    }
    return cells;
}

QStringList actions_of(const AuditLog& log) {
    QStringList actions;
    for (const AuditEntry& entry : log.entries()) {
        actions << entry.action;
    }
    return actions;
}

// The placeholder is a single cell that spans four columns and cannot be selected, unlike the row
// of an entry. An empty table has no item at 0, 0, hence the null check before its text and flags
// are read.
bool shows_placeholder(const QTableWidget* table, const QString& text) {
    const QTableWidgetItem* item = table->item(0, 0);
    return table->rowCount() == 1 && item && item->text() == text &&
           !(item->flags() & Qt::ItemIsSelectable) && table->columnSpan(0, 0) == 4;
}

} // namespace

class TestMainWindowAudit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void an_empty_log_shows_the_placeholder_and_new_entries_appear_newest_first() {
        // Declared before the window, here and in the other tests, so that the fakes outlive the
        // window built from them.
        TestEnvironment te;
        MainWindow window(te.env());
        window.goto_page(u"audit"_s);
        QTableWidget* table = audit_table(window);
        QVERIFY(shows_placeholder(table, AUDIT_EMPTY_PLACEHOLDER));

        // The page is not on screen: every append still redraws it.
        window.context().audit(AuditEvent{PROFILE_SAVE, AUDIT_INFO, Json{{"name", "A"}}});
        // The level is given in lower case, yet the table has to show AUDIT_WARN.
        window.context().audit(AuditEvent{PROFILE_DELETE, u"warn"_s, Json{{"name", "A"}}});
        QCOMPARE(column(table, 2), (QStringList{PROFILE_DELETE, PROFILE_SAVE}));
        QCOMPARE(column(table, 1), (QStringList{AUDIT_WARN, AUDIT_INFO}));
        // The first row is the newest entry, PROFILE_DELETE; its details appear as JSON on one
        // line, with a blank after the colon.
        QCOMPARE(column(table, 3).first(), uR"({"name": "A"})"_s);
        QVERIFY(table->item(0, 0)->flags() & Qt::ItemIsSelectable);
        QVERIFY(!(table->item(0, 0)->flags() & Qt::ItemIsEditable));
        // Parsing the file shows that both entries were stored, without tying the test to the
        // layout of the text.
        QCOMPARE(Json::parse(read_bytes(te.paths->audit_log_path).toStdString()).size(), 2u);
    }

    void level_filter_and_search_narrow_the_table() {
        TestEnvironment te;
        write_bytes(te.paths->audit_log_path, SEEDED_LOG);
        MainWindow window(te.env());
        window.goto_page(u"audit"_s);
        auto* level = find_widget<QComboBox>(window, u"cmb_audit_level"_s);
        auto* search = find_widget<QLineEdit>(window, u"ed_audit_filter"_s);
        QTableWidget* table = audit_table(window);
        QCOMPARE(column(table, 2),
                 (QStringList{DIAG_EXPORT, AUDIT_CLEARED, PROFILE_DELETE, PROFILE_SAVE}));

        level->setCurrentText(AUDIT_WARN);
        QCOMPARE(column(table, 2), (QStringList{AUDIT_CLEARED, PROFILE_DELETE}));
        // The level stays at AUDIT_WARN, so both conditions apply: AUDIT_CLEARED passes the level
        // but does not hold "profile".
        QTest::keyClicks(search, u"Profile"_s);
        QCOMPARE(column(table, 2), (QStringList{PROFILE_DELETE}));

        // The search also matches the details and the time, case ignored.
        level->setCurrentText(AUDIT_LEVEL_ALL);
        // The stored name has quotes directly around it, so the text is found only once its outer
        // blanks are dropped.
        search->setText(u"  ESP32 LAB "_s);
        QCOMPARE(column(table, 2), (QStringList{PROFILE_DELETE, PROFILE_SAVE}));
        // The last two seeded entries are dated 2024-05-02, the first two 2024-05-01.
        search->setText(u"05-02"_s);
        QCOMPARE(column(table, 2), (QStringList{DIAG_EXPORT, AUDIT_CLEARED}));

        // No seeded entry has this level. The placeholder is another one than for an empty log, so
        // the user can tell that the filter hides the entries.
        level->setCurrentText(AUDIT_ERROR);
        QVERIFY(shows_placeholder(table, AUDIT_NO_MATCH_PLACEHOLDER));
    }

    void markdown_copy_takes_the_whole_log_to_the_clipboard() {
        TestEnvironment te;
        write_bytes(te.paths->audit_log_path, SEEDED_LOG);
        MainWindow window(te.env());
        window.goto_page(u"audit"_s);
        // The page's filter does not narrow the copy.
        find_widget<QComboBox>(window, u"cmb_audit_level"_s)->setCurrentText(AUDIT_ERROR);
        find_widget<QPushButton>(window, u"btn_audit_copy"_s)->click();

        // The copy keeps the file's order, oldest first, and the details keep the order of their
        // keys: name, preset, adapter rather than alphabetical. There is no line end after the
        // last item.
        QCOMPARE(te.desktop->clipboard,
                 u"# Korvane – Műveleti napló\n\n"
                 u"- `2024-05-01 10:00:00` **INFO** `PROFILE_SAVE` — "
                 u"{\"name\": \"ESP32 lab\", \"preset\": \"Egyéni\", \"adapter\": \"\"}\n"
                 u"- `2024-05-01 10:05:00` **WARN** `PROFILE_DELETE` — {\"name\": \"ESP32 lab\"}\n"
                 u"- `2024-05-02 09:00:00` **WARN** `AUDIT_CLEARED` — {}\n"
                 u"- `2024-05-02 09:30:00` **INFO** `DIAG_EXPORT` — "
                 u"{\"path\": \"C:/x/profile_dump.zip\"}"_s);
        QCOMPARE(te.prompts->texts(u"info"_s), QStringList{AUDIT_COPIED_MESSAGE});
    }

    void clearing_asks_first_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No keeps the log") << false;
        QTest::newRow("Yes leaves one AUDIT_CLEARED") << true;
    }

    void clearing_asks_first() {
        QFETCH(bool, yes);
        TestEnvironment te;
        write_bytes(te.paths->audit_log_path, SEEDED_LOG);
        MainWindow window(te.env());
        window.goto_page(u"audit"_s);
        // A reference, so it shows the log as it is after the click, while the list taken from it
        // next keeps the old actions for comparison.
        const AuditLog& log = window.context().audit_log;
        const QStringList before = actions_of(log);
        // Queued before the click, because the question is asked and answered while click() runs.
        te.prompts->answers.push_back(yes);
        find_widget<QPushButton>(window, u"btn_audit_clear"_s)->click();

        QCOMPARE(te.prompts->texts(u"question"_s), QStringList{AUDIT_CLEAR_QUESTION});
        // After a No the file has to match byte for byte, so even rewriting the same entries in
        // another layout would fail.
        if (!yes) {
            QCOMPARE(actions_of(log), before);
            QCOMPARE(read_bytes(te.paths->audit_log_path), SEEDED_LOG);
            QCOMPARE(audit_table(window)->rowCount(), 4);
            return;
        }
        // Clearing leaves its own trace: one AUDIT_CLEARED entry at warning level, in memory, in
        // the file and in the table.
        QCOMPARE(actions_of(log), QStringList{AUDIT_CLEARED});
        QCOMPARE(log.entries().front().level, AUDIT_WARN);
        const Json stored = Json::parse(read_bytes(te.paths->audit_log_path).toStdString());
        QCOMPARE(stored.size(), 1u);
        QCOMPARE(QString::fromStdString(stored[0]["action"].get<std::string>()), AUDIT_CLEARED);
        QCOMPARE(column(audit_table(window), 2), QStringList{AUDIT_CLEARED});
    }

    void a_failed_audit_write_is_logged_and_the_entry_kept() {
        TestEnvironment te;
        // Writing to this path fails whatever rights the user running the test has.
        QDir().mkpath(te.paths->audit_log_path); // a folder where the file should be
        MainWindow window(te.env());
        window.goto_page(u"audit"_s);
        window.context().audit(AuditEvent{PROFILE_APPLY, AUDIT_INFO, Json{{"name", "Pi"}}});

        // The entry stays in memory and in the table although it could not be stored.
        QCOMPARE(actions_of(window.context().audit_log), QStringList{PROFILE_APPLY});
        QCOMPARE(column(audit_table(window), 2), QStringList{PROFILE_APPLY});
        const QString log_text = QString::fromUtf8(read_bytes(te.paths->log_path));
        // The log is where the failure shows, and its line has to name the path concerned.
        QVERIFY2(log_text.contains(u"Műveleti napló: "_s) &&
                     log_text.contains(te.paths->audit_log_path),
                 qPrintable(log_text));
    }
};

QTEST_MAIN(TestMainWindowAudit)
#include "test_main_window_audit.moc"
