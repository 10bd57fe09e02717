/*
 * Drives the log page of a MainWindow built on fakes, and checks the rule that sorts a log line
 * into error, warning or neutral. The page tests build a LogWindow, which fixes the clock, waits
 * for start-up to end, logs the given messages and opens the page. They then type into the filter
 * or press buttons and compare the view, the clipboard and the log file. Since the clock stands
 * still, an expected line is one constant stamp followed by its message. The sorting rule needs no
 * window and is called directly.
 */
#include "fakes/find_widget.h"
#include "fakes/test_environment.h"
#include "kit/widgets.h"
#include "main_window.h"
#include "model/log_lines.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

// A test data column holds its values by metatype, so the enum is declared as one. The macro
// specialises a Qt template and has to stand outside the namespaces.
Q_DECLARE_METATYPE(korvane::CardState)

using namespace korvane;
using korvane::testing::find_widget;
using korvane::testing::read_bytes;
using korvane::testing::TestEnvironment;

namespace {

// Has to agree with the time that LogWindow's clock returns. The closing blank belongs to it,
// which makes it 22 characters long.
const QString STAMP = QStringLiteral("[2026-03-14 09:26:53] ");

// A window with a fixed clock whose log holds these messages after the start-up lines; the log
// page shown.
struct LogWindow {
    explicit LogWindow(const QStringList& messages) {
        // Set before the window exists, so that the start-up lines carry the fixed time as well.
        test_env.clock->now_fn = [] {
            return QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53));
        };
        // No network interfaces: the start-up lines hold no error.
        test_env.runner->handler = [](const RunRequest&) {
            return RunResult{0, QStringLiteral("[]"), QString()};
        };
        window = std::make_unique<MainWindow>(test_env.env());
        // Start-up has to be over before the messages are logged; otherwise its own lines could
        // land between or after them.
        QTRY_VERIFY(window->start_up_finished());
        for (const QString& message : messages) {
            window->log(message);
        }
        window->goto_page(QStringLiteral("log"));
    }

    template <class T> T* widget(const char* name) const {
        return find_widget<T>(*window, QLatin1String(name));
    }
    QTextEdit* view() const { return widget<QTextEdit>("txt_log"); }
    QLineEdit* filter() const { return widget<QLineEdit>("ed_log_filter"); }
    void press(const char* button) const {
        QTest::mouseClick(widget<QPushButton>(button), Qt::LeftButton);
    }
    // With "\n" line ends (the file has CR LF on Windows).
    QString file() const {
        QByteArray bytes = read_bytes(test_env.paths->log_path);
        bytes.replace("\r\n", "\n");
        return QString::fromUtf8(bytes);
    }

    // Declared before the window and so destroyed after it: the window is built from these fakes.
    TestEnvironment test_env;
    std::unique_ptr<MainWindow> window;
};

// The tests pick these by index. Entries 0 and 3 are neutral and share "Lab ind", entry 1 is a
// warning and alone holds "pool", entry 2 is an error and alone holds "hiba:". A changed text has
// to keep these matches apart.
const QStringList MESSAGES = {
    QStringLiteral("Lab indítva: Ethernet 2"),
    QStringLiteral("Figyelem: a pool átfedi a host IP-t"),
    QStringLiteral("Lease olvasás hiba: nincs ilyen fájl"),
    QStringLiteral("✓ Lab indítás kérése elküldve."),
};

QStringList stamped(const QStringList& messages) {
    QStringList lines;
    for (const QString& message : messages) {
        lines << STAMP + message;
    }
    return lines;
}

} // namespace

class TestLogPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows pin down where a marker counts. "hiba:" makes an error at the start of a line or
    // inside it, while "HIBAKERESÉS" and "hibás" share its letters and stay neutral.
    void line_state_follows_the_programs_markers_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<CardState>("state");
        // The stamp in front must not hide the marker; the other rows have no stamp and are sorted
        // all the same.
        QTest::newRow("prefix error")
            << STAMP + QStringLiteral("Lease olvasás hiba: x") << CardState::Err;
        QTest::newRow("capital error")
            << QStringLiteral("Hiba: a fájl nem írható") << CardState::Err;
        QTest::newRow("failed") << QStringLiteral("Host IP beállítás sikertelen") << CardState::Err;
        QTest::newRow("cross mark")
            << QStringLiteral("✗ Lab indítás megszakítva") << CardState::Err;
        QTest::newRow("warning") << QStringLiteral("Figyelem: ütközés") << CardState::Warn;
        QTest::newRow("warned") << QStringLiteral("Lab session mentve figyelmeztetéssel: a (b)")
                                << CardState::Warn;
        QTest::newRow("warning sign") << QStringLiteral("⚠ Safe Lab mód") << CardState::Warn;
        // Holds both "Figyelem" and "hiba:", and the more serious state decides.
        QTest::newRow("error wins")
            << QStringLiteral("Figyelem: Preset cél mentési hiba: x") << CardState::Err;
        QTest::newRow("debugging is no error")
            << QStringLiteral("HIBAKERESÉS JAVASOLT a naplóban") << CardState::Neutral;
        QTest::newRow("faulty is no error") << QStringLiteral("hibás kábel?") << CardState::Neutral;
        QTest::newRow("check mark") << QStringLiteral("✓ Lab indítva") << CardState::Neutral;
    }

    void line_state_follows_the_programs_markers() {
        QFETCH(QString, line);
        QFETCH(CardState, state);
        QCOMPARE(log_line_state(line), state);
    }

    // Every line in its state's colour from the theme; plain lines keep the text colour.
    void warnings_and_errors_show_in_the_theme_colours() {
        LogWindow w(MESSAGES);
        QMap<QString, QBrush> shown;
        // The first fragment's brush stands for the whole line. Lines with equal text share one
        // map entry, and the last of them counts.
        for (QTextBlock block = w.view()->document()->begin(); block.isValid();
             block = block.next()) {
            shown.insert(block.text(), block.begin().fragment().charFormat().foreground());
        }
        const QStringList lines = stamped(MESSAGES);
        QCOMPARE(shown.value(lines[1]).color(), QColor(status_state_color(CardState::Warn)));
        QCOMPARE(shown.value(lines[2]).color(), QColor(status_state_color(CardState::Err)));
        // The presence of the line is checked first, because value() returns a default brush for a
        // missing key, and that one has the style NoBrush too.
        for (const QString& plain : {lines[0], lines[3]}) {
            QVERIFY2(shown.contains(plain), qPrintable(plain));
            QCOMPARE(shown.value(plain).style(), Qt::NoBrush);
        }
    }

    void filter_shows_the_matching_lines_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        // The capital Í has to match the í in the log, so ignoring case must cover accented
        // letters.
        QTest::newRow("any case") << QStringLiteral("LAB INDÍT")
                                  << stamped({MESSAGES[0], MESSAGES[3]});
        QTest::newRow("one line") << QStringLiteral("hiba:") << stamped({MESSAGES[2]});
        // MESSAGES[1] does not hold the text with its two leading blanks, so the row finds that
        // line only if the filter is trimmed.
        QTest::newRow("surrounding blanks") << QStringLiteral("  pool ") << stamped({MESSAGES[1]});
        QTest::newRow("nothing") << QStringLiteral("nincs ilyen sor") << QStringList();
    }

    // A line logged while the filter is set appears only when it matches; clearing the filter
    // shows every line again, the later ones included.
    void filter_shows_the_matching_lines() {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        LogWindow w(MESSAGES);
        // Holds the start-up lines too, which must come back once the filter is cleared.
        const QString all_before = w.view()->toPlainText();
        QTest::keyClicks(w.filter(), filter);
        QCOMPARE(w.view()->toPlainText(), shown.join(QLatin1Char('\n')));
        // This text matches none of the filters in the data rows, so the view has to stay as it
        // was.
        w.window->log(QStringLiteral("későbbi sor"));
        QCOMPARE(w.view()->toPlainText(), shown.join(QLatin1Char('\n')));
        w.filter()->clear();
        QCOMPARE(w.view()->toPlainText(),
                 all_before + QLatin1Char('\n') + STAMP + QStringLiteral("későbbi sor"));
    }

    void copy_takes_the_selection_or_every_shown_line() {
        LogWindow w(MESSAGES);
        QTest::keyClicks(w.filter(), QStringLiteral("lab ind"));
        w.press("btn_log_copy");
        const QStringList shown = stamped({MESSAGES[0], MESSAGES[3]});
        QCOMPARE(w.test_env.desktop->clipboard, shown.join(QLatin1Char('\n')));
        QCOMPARE(w.widget<QLabel>("lbl_log_status")->text(),
                 QStringLiteral("Vágólapra másolva: 2 sor."));

        // The selection: from the first line's message to the end of the second line's stamp.
        QTextCursor cursor(w.view()->document());
        // The selection runs from 22 to 68: the first line has 22 + 23 = 45 characters, the break
        // between the two lines counts as 1, and the second stamp adds 22.
        cursor.setPosition(int(STAMP.size()));
        cursor.setPosition(int(shown[0].size() + 1 + STAMP.size()), QTextCursor::KeepAnchor);
        w.view()->setTextCursor(cursor);
        w.press("btn_log_copy");
        // Qt's selected text has U+2029 between paragraphs; the clipboard has to hold a plain line
        // feed there.
        QCOMPARE(w.test_env.desktop->clipboard, MESSAGES[0] + QLatin1Char('\n') + STAMP);
    }

    void copy_of_an_empty_view_leaves_the_clipboard() {
        LogWindow w(MESSAGES);
        // A text put there beforehand shows that nothing was written, not even an empty string.
        w.test_env.desktop->clipboard = QStringLiteral("korábbi");
        QTest::keyClicks(w.filter(), QStringLiteral("nincs ilyen sor"));
        w.press("btn_log_copy");
        QCOMPARE(w.test_env.desktop->clipboard, QStringLiteral("korábbi"));
        QCOMPARE(w.widget<QLabel>("lbl_log_status")->text(),
                 QStringLiteral("Nincs másolható sor."));
    }

    // Only the view: the file keeps every line, and the lines logged afterwards show.
    void clear_empties_the_view_not_the_file() {
        LogWindow w(MESSAGES);
        const QString file_before = w.file();
        QVERIFY(file_before.contains(MESSAGES[2]));
        w.press("btn_log_clear");
        QCOMPARE(w.view()->toPlainText(), QString());
        QCOMPARE(w.file(), file_before);
        // Setting a filter and clearing it makes the page work out its lines afresh; the cleared
        // ones must not come back that way.
        w.filter()->setText(QStringLiteral("x"));
        w.filter()->clear();
        QCOMPARE(w.view()->toPlainText(), QString());
        w.window->log(QStringLiteral("új sor"));
        QCOMPARE(w.view()->toPlainText(), STAMP + QStringLiteral("új sor"));
        QCOMPARE(w.file(), file_before + STAMP + QStringLiteral("új sor\n"));
    }

    // Ctrl+F focuses the filter of the log page, as it does a search field elsewhere.
    void find_shortcut_focuses_the_filter() {
        LogWindow w(MESSAGES);
        w.window->show();
        // Keyboard focus needs an active window, so the test waits for that before it sends the
        // shortcut.
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.view()->setFocus();
        QVERIFY(!w.filter()->hasFocus());
        QTest::keySequence(w.window.get(), QKeySequence::Find);
        QTRY_VERIFY(w.filter()->hasFocus());
    }
};

QTEST_MAIN(TestLogPage)
#include "test_log_page.moc"
