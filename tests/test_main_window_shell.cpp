/*
 * Checks the main window as a whole: its size, the sidebar and the pages and Lab views it opens,
 * the layout at common screen sizes, and how the documents on disk are read at the start. A test
 * that needs a window makes its own TestEnvironment, writes any files into it and only then
 * constructs MainWindow. Sidebar clicks are sent as signals, and the outcome is read from the page
 * key, the view name and widgets found by object name. Layout tests also resize and show the
 * window and wait until it is exposed, because sizes and visibility mean little before that.
 */
#include "fakes/find_widget.h"
#include "fakes/test_environment.h"
#include "kit/widgets.h"
#include "lab/lab_page.h"
#include "main_window.h"
#include "model/mac_registry.h"
#include "model/shell_navigation.h"
#include "model/window_documents.h"
#include "model/window_geometry.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>

// Lets these types serve as data columns with addColumn() and QFETCH.
Q_DECLARE_METATYPE(std::optional<QSize>)
Q_DECLARE_METATYPE(korvane::SidebarIcon)
Q_DECLARE_METATYPE(korvane::CardState)

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::find_widget;
using korvane::testing::TestEnvironment;
using korvane::testing::write_bytes;

namespace {

// Climbs two levels from the fixtures directory, and cleanPath() folds the dots away:
// /src/tests/fixtures would give /src/data/app/tool_catalog.json.
const QString SHIPPED_CATALOG =
    QDir::cleanPath(QStringLiteral(KORVANE_FIXTURES_DIR "/../../data/app/tool_catalog.json"));

template <class T> T* widget(const MainWindow& window, const char* name) {
    return find_widget<T>(window, QLatin1String(name));
}

// Walks the tree depth first, a parent before its children, so the Lab entry is followed by its
// sub-views and then by the next top-level entry. Items of a closed branch are included too.
QList<QTreeWidgetItem*> sidebar_items_in_order(QTreeWidget* tree) {
    QList<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        items << *it;
    }
    return items;
}

// Matches the end of the entry's text after a space, so callers leave the emoji out. "Lab" finds
// only the Lab entry, because "Lab állapot" and its siblings do not end with that word. The case
// counts, and an unknown text gives null.
QTreeWidgetItem* sidebar_item(MainWindow& window, const QString& text) {
    for (QTreeWidgetItem* item : sidebar_items_in_order(widget<QTreeWidget>(window, "sidebar"))) {
        if (item->text(0).endsWith(QLatin1Char(' ') + text)) {
            return item;
        }
    }
    return nullptr;
}

// Emits the tree's own signal, so the entry need not be in sight. A missing entry fails the test,
// but QVERIFY2 returns only from this helper and the caller runs on; the checks after the call
// must bear that.
void click_sidebar(MainWindow& window, const QString& text) {
    QTreeWidgetItem* item = sidebar_item(window, text);
    QVERIFY2(item, qPrintable(text));
    Q_EMIT widget<QTreeWidget>(window, "sidebar")->itemClicked(item, 0);
}

// Reads the value from the Lab page's settings, which shows that a profile's lease time got as far
// as the page and not just into the loaded document.
qint64 lease_seconds(MainWindow& window) {
    return window.lab().settings().lease_seconds;
}

// The document position of the last in-page link of the browser's table of contents.
std::optional<int> last_toc_link_position(const QTextBrowser* browser) {
    std::optional<int> position;
    // Each later match overwrites the earlier one, so the last link whose target starts with '#'
    // wins. Links to other addresses are passed over, and a page without in-page links leaves the
    // result empty.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref().startsWith(QLatin1Char('#'))) {
                // One past the fragment's start puts the cursor behind the link's first character.
                // A click there lands inside the link, not on its left edge.
                position = fragment.position() + 1;
            }
        }
    }
    return position;
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name without that ending. Qt
// Test runs the latter once per row, so every row gets its own environment and window.
class TestMainWindowShell : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restored_size_keeps_within_the_limits_data() {
        QTest::addColumn<std::optional<QSize>>("available");
        QTest::addColumn<QSize>("expected");
        // 92 percent of 3840x2100 is far above the upper limit, so both sides are capped to
        // 1400x900.
        QTest::newRow("huge screen") << std::optional<QSize>(QSize(3840, 2100)) << QSize(1400, 900);
        // 92 percent would be 736x552, so both sides are raised to the lower limit of 980x680.
        QTest::newRow("small screen") << std::optional<QSize>(QSize(800, 600)) << QSize(980, 680);
        // Both sides lie between the limits: 1280 * 0.92 = 1177.6 and 777 * 0.92 = 714.84, and the
        // fractions are cut, not rounded.
        QTest::newRow("92 percent floored")
            << std::optional<QSize>(QSize(1280, 777)) << QSize(1177, 714);
        // The width of 1766.4 is capped to 1400, while the height of 800 * 0.92 = 736 stays: each
        // side is limited by itself.
        QTest::newRow("only width capped")
            << std::optional<QSize>(QSize(1920, 800)) << QSize(1400, 736);
        QTest::newRow("no screen") << std::optional<QSize>() << QSize(1200, 800);
        // A default QSize is invalid (-1 x -1). It must get the same fixed size as no screen at
        // all and not be scaled or raised to the lower limit.
        QTest::newRow("invalid area") << std::optional<QSize>(QSize()) << QSize(1200, 800);
    }

    void restored_size_keeps_within_the_limits() {
        QFETCH(std::optional<QSize>, available);
        QFETCH(QSize, expected);
        QCOMPARE(restored_window_size(available), expected);
    }

    void window_frame_title_and_minimum_size() {
        TestEnvironment test_env;
        MainWindow window(test_env.env());
        QCOMPARE(window.windowTitle(), QStringLiteral("Korvane v4.3.5"));
        // Above the 980x680 that restored_window_size() may return, so on a small screen this
        // minimum has the last word.
        QCOMPARE(window.minimumSize(), QSize(1100, 700));
        // The restored size of a small screen never undercuts the minimum.
        QVERIFY(window.width() >= 1100 && window.height() >= 700);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("titleMain"))->text(),
                 QStringLiteral("Korvane"));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("versionBadge"))->text(),
                 QStringLiteral("v4.3.5"));
        // isHidden() tells whether the widget itself was hidden and works without showing the
        // window. isVisible() would be false for every widget here, since the window is never
        // shown in this test.
        QVERIFY(widget<QLabel>(window, "headerToolSummary")->isHidden());
        QCOMPARE(widget<QLabel>(window, "headerToolSummary")->text(),
                 QStringLiteral("Státusz összesítés: –"));
        // One page for each top-level sidebar entry. The Lab sub-views are tabs inside the Lab
        // page and add nothing to this count.
        QCOMPARE(widget<QStackedWidget>(window, "pages")->count(), 11);
        QVERIFY(QDir(test_env.paths->openvpn_keygen_root).exists());
        QVERIFY(QDir(test_env.paths->runtime_dir).exists());
        const QTimer* timer = widget<QTimer>(window, "timer");
        // Both timers have their interval of 3 seconds set, but a window that was only built must
        // not be polling yet.
        QVERIFY(!timer->isActive() && timer->interval() == 3000);
        const QTimer* leases_timer = widget<QTimer>(window, "leases_timer");
        QVERIFY(!leases_timer->isActive() && leases_timer->interval() == 3000);
    }

    void sidebar_lists_every_entry_with_its_label_and_icon() {
        TestEnvironment test_env;
        MainWindow window(test_env.env());
        const QStringList expected = {
            QStringLiteral("🖥️ Lab"),
            QStringLiteral("✅ Lab állapot"),
            QStringLiteral("⚙️ Lab konfiguráció"),
            QStringLiteral("💾 Lab session"),
            QStringLiteral("🔁 Lab workflow"),
            QStringLiteral("🪄 One-Click"),
            QStringLiteral("🔒 OpenVPN"),
            QStringLiteral("🧙\u200d♂️ Lab varázsló"),
            QStringLiteral("🧰 Üzembe helyezés"),
            QStringLiteral("📦 Eszközkönyvtár"),
            QStringLiteral("🧩 Státusz mátrix"),
            QStringLiteral("📡 Kiosztások"),
            QStringLiteral("👥 Lab profilok"),
            QStringLiteral("🧾 Műveleti napló"),
            QStringLiteral("📝 Napló"),
            QStringLiteral("ℹ️ Info"),
            QStringLiteral("🗂️ Verziók"),
            QStringLiteral("🆘 Súgó"),
        };
        QStringList shown;
        QStringList without_icon;
        for (QTreeWidgetItem* item :
             sidebar_items_in_order(widget<QTreeWidget>(window, "sidebar"))) {
            shown << item->text(0);
            if (item->icon(0).isNull()) {
                without_icon << item->text(0);
            }
        }
        QCOMPARE(shown, expected);
        // Only the Lab entry and "Lab állapot" go without an icon; for the latter sidebar_icon()
        // finds no keyword. A new entry that matches no keyword would show up in this list.
        QCOMPARE(without_icon, QStringList({expected[0], expected[1]}));
        QTreeWidgetItem* lab = widget<QTreeWidget>(window, "sidebar")->topLevelItem(0);
        QVERIFY(lab->isExpanded());
        // Seven children and eleven top-level entries make the 18 items that the layout tests
        // below count on.
        QCOMPARE(lab->childCount(), 7);
        QCOMPARE(widget<QTreeWidget>(window, "sidebar")->topLevelItemCount(), 11);
    }

    void sidebar_label_does_not_repeat_the_emoji() {
        QCOMPARE(sidebar_label(QStringLiteral("📝"), QStringLiteral("Napló")),
                 QStringLiteral("📝 Napló"));
        // A label that already starts with the emoji comes back unchanged.
        QCOMPARE(sidebar_label(QStringLiteral("📝"), QStringLiteral("📝 Napló")),
                 QStringLiteral("📝 Napló"));
    }

    void sidebar_icon_follows_the_keyword_order_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<SidebarIcon>("icon");
        // The capitals show that the keyword is found whatever its case, accented letters
        // included.
        QTest::newRow("config") << QStringLiteral("⚙️ Lab KONFIGURÁCIÓ")
                                << SidebarIcon::FileDialogDetailedView;
        // The label holds two keywords that each have an icon; the session one comes first in the
        // order and decides. "Napló info" below tests the same for another pair.
        QTest::newRow("session before workflow")
            << QStringLiteral("Session workflow") << SidebarIcon::DirOpen;
        QTest::newRow("one-click") << QStringLiteral("🪄 One-Click") << SidebarIcon::MediaPlay;
        QTest::newRow("vpn") << QStringLiteral("Saját VPN") << SidebarIcon::DriveNet;
        QTest::newRow("wizard") << QStringLiteral("Setup wizard")
                                << SidebarIcon::MessageBoxInformation;
        QTest::newRow("eszköz") << QStringLiteral("📦 Eszközkönyvtár") << SidebarIcon::File;
        QTest::newRow("lease") << QStringLiteral("Leases") << SidebarIcon::DriveHD;
        QTest::newRow("napló before info")
            << QStringLiteral("Napló info") << SidebarIcon::FileDialogInfoView;
        QTest::newRow("about") << QStringLiteral("About") << SidebarIcon::MessageBoxInformation;
        QTest::newRow("help") << QStringLiteral("Help") << SidebarIcon::DialogHelpButton;
        QTest::newRow("profiles") << QStringLiteral("👥 Lab profilok")
                                  << SidebarIcon::FileDialogListView;
        // Without a keyword the result is None, the case in which the sidebar entry stays without
        // an icon.
        QTest::newRow("no keyword") << QStringLiteral("✅ Lab állapot") << SidebarIcon::None;
    }

    void sidebar_icon_follows_the_keyword_order() {
        QFETCH(QString, label);
        QFETCH(SidebarIcon, icon);
        QCOMPARE(sidebar_icon(label), icon);
    }

    void start_shows_the_lab_state_view() {
        TestEnvironment test_env;
        MainWindow window(test_env.env());
        QCOMPARE(window.current_page_key(), QStringLiteral("lab"));
        // In these tabs index 0 goes with the form, 1 is "Lab állapot" and 2 is the session view.
        QCOMPARE(widget<QTabWidget>(window, "lab_state_tabs")->currentIndex(), 1);
        // With the tab bar hidden the tabs are mere containers, and the user moves between them
        // from the sidebar.
        QVERIFY(widget<QTabWidget>(window, "lab_state_tabs")->tabBar()->isHidden());
        // The form and the views panel take turns: whenever one is shown, the other is hidden.
        QVERIFY(widget<QWidget>(window, "lab_cfg_wrap")->isHidden());
        QVERIFY(!widget<QWidget>(window, "lab_views_panel")->isHidden());
        QCOMPARE(window.current_view_name(), QStringLiteral("Lab / Lab állapot"));
        QCOMPARE(widget<QTreeWidget>(window, "sidebar")->currentItem()->text(0),
                 QStringLiteral("✅ Lab állapot"));
    }

    // Small screens keep "Műveletek" in sight under the scrolled form, the preset note beside the
    // form, and "Lab állapot" takes the height the window has.
    void lab_page_fits_the_window_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x700") << QSize(1280, 700);
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    void lab_page_fits_the_window() {
        QFETCH(QSize, size);
        TestEnvironment test_env;
        MainWindow window(test_env.env());
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // If the platform gave the window another size, the checks below would measure something
        // else than the row's name says.
        QCOMPARE(window.size(), size);
        // True only if the widget is visible, lies within the window and has no covered or clipped
        // part. The last condition is needed for widgets in a scroll area: they can lie inside the
        // window's rectangle and still be cut off by the viewport.
        const auto fully_shown = [&window](const QWidget* shown) {
            const QRect in_window(shown->mapTo(&window, QPoint(0, 0)), shown->size());
            return shown->isVisible() && window.rect().contains(in_window) &&
                   shown->visibleRegion().boundingRect() == shown->rect();
        };

        click_sidebar(window, QStringLiteral("Lab konfiguráció"));
        QCOMPARE(window.current_view_name(), QStringLiteral("Lab / Működési jegyzet"));
        for (const char* name :
             {"btn_preflight", "btn_apply", "btn_start", "btn_stop", "btn_restore"}) {
            // Retried, because the layout settles in the event loop after the switch of views.
            QTRY_VERIFY2(fully_shown(widget<QPushButton>(window, name)), name);
        }
        auto* note = widget<QTextEdit>(window, "txt_hint");
        QVERIFY(note->isVisible() && !note->visibleRegion().isEmpty());
        QVERIFY(!note->toPlainText().isEmpty());

        click_sidebar(window, QStringLiteral("Lab állapot"));
        auto* runtime = widget<QTextEdit>(window, "txt_runtime");
        QTRY_VERIFY(runtime->isVisible());
        QVERIFY(runtime->height() >= 220);
        // It reaches down to the status bar, less the page's and panels' margins.
        const int bottom = runtime->mapTo(&window, QPoint(0, runtime->height())).y();
        const int status_bar_top = window.statusBar()->mapTo(&window, QPoint(0, 0)).y();
        QVERIFY(window.statusBar()->isVisible() && status_bar_top > bottom);
        // The gap must be above 0 and below 60 pixels: text that ends at 640 over a status bar at
        // 680 leaves 40 and passes, while an end at 600 leaves 80 and fails.
        QVERIFY2(status_bar_top - bottom < 60, qPrintable(QString::number(bottom)));
        QVERIFY(fully_shown(runtime));
        // The page itself never scrolls: the views that are not shown ask for no room.
        auto* page_scroll = qobject_cast<QScrollArea*>(
            widget<QWidget>(window, "tab_lab")->parentWidget()->parentWidget());
        // QScrollArea puts its widget into a viewport, so the area is the page's grandparent. The
        // cast gives null if that nesting changes, and the test stops here before using the
        // pointer.
        QVERIFY(page_scroll);
        QVERIFY(!page_scroll->verticalScrollBar()->isVisible());
        QVERIFY(!page_scroll->horizontalScrollBar()->isVisible());
    }

    // A 1280x720 screen leaves the window about 700 pixels under a window manager's title bar.
    void sidebar_shows_every_entry_without_scrolling_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x700") << QSize(1280, 700);
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1366x768") << QSize(1366, 768);
    }

    void sidebar_shows_every_entry_without_scrolling() {
        QFETCH(QSize, size);
        TestEnvironment test_env;
        MainWindow window(test_env.env());
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), size);
        auto* sidebar = widget<QTreeWidget>(window, "sidebar");
        const QList<QTreeWidgetItem*> items = sidebar_items_in_order(sidebar);
        // Also guards the loop: with an empty or shortened tree it would pass without having
        // looked at every entry.
        QCOMPARE(items.size(), 18);
        for (QTreeWidgetItem* item : items) {
            const QRect row = sidebar->visualItemRect(item);
            // An item in a closed branch has an empty rectangle, so this also proves that the Lab
            // entry is open. The whole row has to lie in the viewport; a last row cut in half
            // fails.
            QVERIFY2(!row.isEmpty() && sidebar->viewport()->rect().contains(row),
                     qPrintable(item->text(0)));
        }
        QVERIFY(!sidebar->verticalScrollBar()->isVisible());
    }

    // No page and no Lab view scrolls sideways, and every button is shown whole: at the window
    // sizes of small notebooks and of a full HD screen.
    void every_page_and_view_fits_the_width_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    void every_page_and_view_fits_the_width() {
        QFETCH(QSize, size);
        TestEnvironment test_env;
        MainWindow window(test_env.env());
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The central widget is the common frame: the page and its buttons are mapped into its
        // coordinates, so nested panels and scroll offsets are already accounted for.
        const QWidget* client = window.centralWidget();
        auto* sidebar = widget<QTreeWidget>(window, "sidebar");
        const QList<QTreeWidgetItem*> entries = sidebar_items_in_order(sidebar);
        QCOMPARE(entries.size(), 18);
        for (QTreeWidgetItem* entry : entries) {
            Q_EMIT sidebar->itemClicked(entry, 0);
            // Lets the layout work caused by the switch run before anything is measured.
            QCoreApplication::processEvents();
            const QString where = entry->text(0);
            const auto fail = [&where](const QString& what) {
                return qPrintable(where + QStringLiteral(": ") + what);
            };
            auto* stack = widget<QStackedWidget>(window, "pages");
            auto* page_scroll = qobject_cast<QScrollArea*>(stack->currentWidget());
            QVERIFY2(page_scroll, fail(QStringLiteral("no page")));
            QWidget* page = page_scroll->widget();
            // A page that cannot shrink to the viewport keeps its own width and would scroll
            // sideways. The check is retried because the resize may arrive late.
            QTRY_VERIFY2(page->width() <= page_scroll->viewport()->width(),
                         fail(QStringLiteral("page %1 px wide in %2 px")
                                  .arg(page->width())
                                  .arg(page_scroll->viewport()->width())));
            // The rectangle is one pixel high on purpose: only the width counts, since a page may
            // be taller than the window and scroll down.
            QVERIFY2(client->rect().contains(
                         QRect(page->mapTo(client, QPoint(0, 0)), QSize(page->width(), 1))),
                     fail(QStringLiteral("page wider than the window")));
            // Covers the scroll areas nested in the page as well. One that is not visible is
            // passed over, as it belongs to a view that is not shown.
            for (const QScrollArea* scroll : page_scroll->findChildren<QScrollArea*>()) {
                QVERIFY2(!scroll->isVisible() || !scroll->horizontalScrollBar()->isVisible(),
                         fail(QStringLiteral("%1 scrolls sideways").arg(scroll->objectName())));
            }
            QVERIFY2(!page_scroll->horizontalScrollBar()->isVisible(),
                     fail(QStringLiteral("the page scrolls sideways")));
            for (const QPushButton* button : page->findChildren<QPushButton*>()) {
                // Buttons of views that are not shown have no settled place or size yet; they are
                // measured when the loop reaches their own entry.
                if (!button->isVisible()) {
                    continue;
                }
                const QRect in_client(button->mapTo(client, QPoint(0, 0)), button->size());
                const QString name = button->objectName() + QLatin1Char(' ') + button->text();
                // QRect::right() is the last pixel column inside the rectangle, so a button flush
                // with the edge still passes. Top and bottom are left out, because the page may
                // scroll vertically.
                QVERIFY2(in_client.left() >= 0 && in_client.right() <= client->rect().right(),
                         fail(name + QStringLiteral(" outside the window")));
                // A button narrower than its size hint has no room for its whole text.
                QVERIFY2(button->width() >= button->sizeHint().width(),
                         fail(name + QStringLiteral(" cut to %1 of %2 px")
                                         .arg(button->width())
                                         .arg(button->sizeHint().width())));
            }
        }
    }

    // The help, overview and change log keep to readable lines on a wide screen, and still fit a
    // small one.
    void static_pages_keep_lines_readable_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QSize>("size");
        // Three pages at two sizes give six rows; the width goes into the row's name, as in "help
        // 1920" and "help 1280".
        for (const QSize& size : {QSize(1920, 1080), QSize(1280, 720)}) {
            QTest::addRow("help %d", size.width())
                << QStringLiteral("help") << QStringLiteral("txt_help") << size;
            QTest::addRow("about %d", size.width())
                << QStringLiteral("about") << QStringLiteral("txt_about") << size;
            QTest::addRow("versions %d", size.width())
                << QStringLiteral("versions") << QStringLiteral("txt_versions") << size;
        }
    }

    void static_pages_keep_lines_readable() {
        QFETCH(QString, page);
        QFETCH(QString, view);
        QFETCH(QSize, size);
        TestEnvironment test_env;
        // Written before the window is built. The sentence has 44 characters, so twenty copies
        // make a paragraph of about 880, which cannot fit the limit of 100 per line without
        // wrapping at least eight times.
        write_bytes(test_env.paths->changelog_path,
                    QByteArray("# Változások\n\n") +
                        QByteArray("Egy nagyon hosszú bekezdés a változásokról, ").repeated(20));
        MainWindow window(test_env.env());
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.goto_page(page);
        auto* text = find_widget<QTextEdit>(window, view);
        QTRY_VERIFY(text->isVisible());
        // The lines exist only after the document has been laid out, and until then there is
        // nothing to count.
        QTRY_VERIFY(text->document()->documentLayout()->documentSize().height() > 0);
        int longest = 0;
        int wrapped = 0;
        for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            for (int index = 0; layout && index < layout->lineCount(); ++index) {
                // textLength() counts characters, not pixels, so the limit of 100 does not depend
                // on the font's width.
                longest = std::max(longest, layout->lineAt(index).textLength());
            }
            // Counts the paragraphs that take more than one line; a block without a layout adds
            // nothing.
            wrapped += layout && layout->lineCount() > 1 ? 1 : 0;
        }
        QVERIFY2(longest <= 100, qPrintable(QString::number(longest)));
        // Long paragraphs wrap, so the bound is the widget's, not the text's.
        QVERIFY(wrapped > 0);
        // The limit on the line length must not make the text wider than the place it has on the
        // small window.
        QVERIFY(text->width() <= text->parentWidget()->width());
    }

    // The tool list shows every tool's whole name beside the details.
    void tool_names_are_shown_whole_data() { every_page_and_view_fits_the_width_data(); }

    void tool_names_are_shown_whole() {
        QFETCH(QSize, size);
        TestEnvironment test_env;
        // QFile::copy() creates no directories and does not overwrite, so the folder has to exist
        // and the target must not.
        QDir().mkpath(QFileInfo(test_env.paths->catalog_path).absolutePath());
        QVERIFY(QFile::copy(SHIPPED_CATALOG, test_env.paths->catalog_path));
        MainWindow window(test_env.env());
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.goto_page(QStringLiteral("tools"));
        auto* list = widget<QListWidget>(window, "lst_tools");
        QTRY_VERIFY(list->isVisible());
        // A nearly empty list would let the loop below pass without proving much, so the shipped
        // catalogue has to be loaded first.
        QVERIFY(list->count() > 10);
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        for (int row = 0; row < list->count(); ++row) {
            const QListWidgetItem* item = list->item(row);
            // The item's padding is 8 px on each side.
            const int needed = list->fontMetrics().horizontalAdvance(item->text()) + 16;
            // A name 180 px wide needs 196 px. The viewport is measured, not the list, because a
            // vertical scroll bar takes its width from the names.
            QVERIFY2(list->viewport()->width() >= needed,
                     qPrintable(item->text() + QStringLiteral(": %1 px for %2 px of text")
                                                   .arg(list->viewport()->width())
                                                   .arg(needed)));
        }
    }

    void lab_children_switch_between_form_and_views() {
        TestEnvironment test_env;
        MainWindow window(test_env.env());

        click_sidebar(window, QStringLiteral("Lab konfiguráció"));
        QVERIFY(!widget<QWidget>(window, "lab_cfg_wrap")->isHidden());
        QVERIFY(widget<QWidget>(window, "lab_views_panel")->isHidden());
        // The form has its own tab index although the panel with the tabs is hidden, and so the
        // view gets a name of its own: "Működési jegyzet", not the text of the sidebar entry.
        QCOMPARE(widget<QTabWidget>(window, "lab_state_tabs")->currentIndex(), 0);
        QCOMPARE(window.current_view_name(), QStringLiteral("Lab / Működési jegyzet"));

        click_sidebar(window, QStringLiteral("Lab session"));
        QVERIFY(widget<QWidget>(window, "lab_cfg_wrap")->isHidden());
        QVERIFY(!widget<QWidget>(window, "lab_views_panel")->isHidden());
        QCOMPARE(widget<QTabWidget>(window, "lab_state_tabs")->currentIndex(), 2);

        // Leaves the Lab page while the session view is open, which sets up the return below.
        // Other pages have no sub-views, so their view name is the entry's text alone.
        click_sidebar(window, QStringLiteral("Eszközkönyvtár"));
        QCOMPARE(window.current_page_key(), QStringLiteral("tools"));
        QCOMPARE(window.current_view_name(), QStringLiteral("Eszközkönyvtár"));

        // The Lab entry itself returns to the page and leaves the sub-view as it was.
        click_sidebar(window, QStringLiteral("Lab"));
        QCOMPARE(window.current_page_key(), QStringLiteral("lab"));
        QCOMPARE(widget<QTabWidget>(window, "lab_state_tabs")->currentIndex(), 2);
        QVERIFY(widget<QWidget>(window, "lab_cfg_wrap")->isHidden());
        QVERIFY(!widget<QWidget>(window, "lab_views_panel")->isHidden());
        QCOMPARE(window.current_view_name(), QStringLiteral("Lab / Lab session"));
    }

    void sidebar_follows_the_keyboard() {
        TestEnvironment test_env;
        MainWindow window(test_env.env());
        auto* sidebar = widget<QTreeWidget>(window, "sidebar");
        QTreeWidgetItem* lab = sidebar->topLevelItem(0);

        // The keys go to the tree itself, without a click. Moving the current item is enough to
        // open its page, and End reaches the last entry, the help page.
        QTest::keyClick(sidebar, Qt::Key_End);
        QCOMPARE(window.current_page_key(), QStringLiteral("help"));
        QTest::keyClick(sidebar, Qt::Key_Up);
        QCOMPARE(window.current_page_key(), QStringLiteral("versions"));
        QTest::keyClick(sidebar, Qt::Key_Home);
        QCOMPARE(sidebar->currentItem(), lab);
        QCOMPARE(window.current_page_key(), QStringLiteral("lab"));

        // Enter and Space open and close the Lab entry's sub-views.
        QVERIFY(lab->isExpanded());
        QTest::keyClick(sidebar, Qt::Key_Return);
        QVERIFY(!lab->isExpanded());
        // The branch has to be open again before the Down keys: from a closed Lab entry the next
        // row would be the first page after it, not "Lab állapot".
        QTest::keyClick(sidebar, Qt::Key_Space);
        QVERIFY(lab->isExpanded());
        QTest::keyClick(sidebar, Qt::Key_Down);
        QCOMPARE(window.current_view_name(), QStringLiteral("Lab / Lab állapot"));
        QTest::keyClick(sidebar, Qt::Key_Down);
        QCOMPARE(window.current_view_name(), QStringLiteral("Lab / Működési jegyzet"));
    }

    void every_lab_child_selects_its_tab_data() {
        // The entry's text and the view's name differ for some views, such as "OpenVPN" and
        // "OpenVPN PKI", so both are given.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("view_name");
        QTest::newRow("workflow") << QStringLiteral("Lab workflow")
                                  << QStringLiteral("Lab / Lab workflow");
        QTest::newRow("one-click")
            << QStringLiteral("One-Click") << QStringLiteral("Lab / One-Click (4.0)");
        QTest::newRow("openvpn") << QStringLiteral("OpenVPN")
                                 << QStringLiteral("Lab / OpenVPN PKI");
        QTest::newRow("wizard") << QStringLiteral("Lab varázsló")
                                << QStringLiteral("Lab / Lab varázsló");
    }

    void every_lab_child_selects_its_tab() {
        QFETCH(QString, entry);
        QFETCH(QString, view_name);
        TestEnvironment test_env;
        MainWindow window(test_env.env());
        // A new window already hides the form. Opening it first makes the checks below show that
        // the entry under test hides it again.
        click_sidebar(window, QStringLiteral("Lab konfiguráció"));
        click_sidebar(window, entry);
        QCOMPARE(window.current_view_name(), view_name);
        QVERIFY(widget<QWidget>(window, "lab_cfg_wrap")->isHidden());
        QVERIFY(!widget<QWidget>(window, "lab_views_panel")->isHidden());
    }

    // The first frame holds none of the Lab page's sub-views; each is built into its tab when the
    // sidebar first shows it, and kept for the next visit.
    void lab_sub_view_is_built_when_first_shown_data() {
        // Each row names the sidebar entry, the object name of the view it builds and that of the
        // tab which must hold it.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("tab");
        QTest::newRow("session") << u"Lab session"_s << u"lab_session_view"_s
                                 << u"lab_tab_session"_s;
        QTest::newRow("workflow") << u"Lab workflow"_s << u"workflow_panel"_s
                                  << u"lab_tab_workflow"_s;
        QTest::newRow("one-click")
            << u"One-Click"_s << u"one_click_view"_s << u"lab_tab_one_click"_s;
        QTest::newRow("openvpn") << u"OpenVPN"_s << u"tab_ovpn"_s << u"lab_tab_openvpn"_s;
        QTest::newRow("wizard") << u"Lab varázsló"_s << u"lab_wizard_view"_s << u"lab_tab_wizard"_s;
    }

    void lab_sub_view_is_built_when_first_shown() {
        QFETCH(QString, entry);
        QFETCH(QString, view);
        QFETCH(QString, tab);
        TestEnvironment test_env;
        MainWindow window(test_env.env());
        // Uses findChild() directly, as it returns null for a name that does not exist, and that
        // is the expected result here.
        for (const char* name : {"lab_session_view", "workflow_panel", "one_click_view", "tab_ovpn",
                                 "lab_wizard_view"}) {
            QVERIFY2(!window.findChild<QWidget*>(QLatin1String(name)), name);
        }

        click_sidebar(window, entry);
        QWidget* built = widget<QWidget>(window, qPrintable(view));
        QCOMPARE(built->parentWidget(), widget<QWidget>(window, qPrintable(tab)));
        QVERIFY(!built->isHidden());
        click_sidebar(window, u"Lab állapot"_s);
        click_sidebar(window, entry);
        // Exactly one widget of that name, and the same pointer as before: the second visit
        // neither builds another view nor replaces the first.
        QCOMPARE(window.findChildren<QWidget*>(view).size(), 1);
        QCOMPARE(widget<QWidget>(window, qPrintable(view)), built);
        QCOMPARE(widget<QTabWidget>(window, "lab_state_tabs")->currentWidget(),
                 widget<QWidget>(window, qPrintable(tab)));
    }

    void dark_icons_get_a_light_variant() {
        QPixmap play(16, 16);
        play.fill(Qt::transparent);
        // The black square covers pixels 4 to 11 each way, so (8, 8) lies in the drawing and (1,
        // 1) in the transparent border. The temporary painter ends with this statement, before the
        // pixmap is turned into an icon.
        QPainter(&play).fillRect(4, 4, 8, 8, Qt::black);
        const QImage light = readable_on_dark(QIcon(play)).pixmap(16, 16).toImage();
        QVERIFY(light.pixelColor(8, 8).lightnessF() > 0.8);
        QCOMPARE(light.pixelColor(1, 1).alpha(), 0);

        QPixmap info(16, 16);
        // A colour that is already light enough has to come back exactly as it was; only dark
        // drawings are changed.
        info.fill(QColor(0x38, 0xbd, 0xf8));
        QCOMPARE(readable_on_dark(QIcon(info)).pixmap(16, 16).toImage().pixelColor(8, 8),
                 QColor(0x38, 0xbd, 0xf8));
    }

    void goto_page_ignores_unknown_keys() {
        TestEnvironment test_env;
        MainWindow window(test_env.env());
        // Blanks around the key are dropped before it is looked up.
        window.goto_page(QStringLiteral("  leases "));
        QCOMPARE(window.current_page_key(), QStringLiteral("leases"));
        QCOMPARE(window.current_view_name(), QStringLiteral("Kiosztások"));
        // The sidebar's highlight follows a page opened from a button.
        const QTreeWidgetItem* current = widget<QTreeWidget>(window, "sidebar")->currentItem();
        QVERIFY(current);
        // Each entry carries a map under Qt::UserRole, and its "page" value links the entry to the
        // page key. The text alone would not prove that link.
        QCOMPARE(current->data(0, Qt::UserRole).toMap().value(QStringLiteral("page")).toString(),
                 QStringLiteral("leases"));
        // An empty key and an unknown one leave both the window and the current page as they are.
        window.goto_page(QString());
        window.goto_page(QStringLiteral("nincs_ilyen"));
        QCOMPARE(window.current_page_key(), QStringLiteral("leases"));
    }

    void status_card_paints_its_state_data() {
        QTest::addColumn<CardState>("state");
        QTest::addColumn<QString>("color");
        QTest::newRow("ok") << CardState::Ok << QStringLiteral("#22c55e");
        QTest::newRow("warn") << CardState::Warn << QStringLiteral("#f59e0b");
        QTest::newRow("err") << CardState::Err << QStringLiteral("#ef4444");
        QTest::newRow("neutral") << CardState::Neutral << QStringLiteral("#64748b");
        QTest::newRow("info") << CardState::Info << QStringLiteral("#3b82f6");
    }

    void status_card_paints_its_state() {
        QFETCH(CardState, state);
        QFETCH(QString, color);
        StatusCard card(QStringLiteral("DHCP"));
        card.resize(200, 90);
        // Sets another state first, so the colour is seen to change with set_state() and not just
        // to be there from the start. In the "err" row both calls are the same.
        card.set_state(CardState::Err);
        card.set_state(state);
        QCOMPARE(card.state(), state);
        // The strip at the left edge, over the card's full height.
        const QImage image = card.grab().toImage();
        // The card is 200x90, so y = 45 is its middle and y = 88 is close to the bottom. x = 2
        // falls inside the strip and x = 8 beyond it, which bounds the strip's width from both
        // sides.
        QCOMPARE(image.pixelColor(2, 45).name(), color);
        QCOMPARE(image.pixelColor(2, 88).name(), color);
        QVERIFY(image.pixelColor(8, 45).name() != color);
    }

    void wrong_type_documents_fall_back_to_their_defaults() {
        TestEnvironment test_env;
        // All files but one hold valid JSON of the wrong kind, such as a list where an object is
        // expected; the catalogue is not JSON at all. Both cases must lead to the default and not
        // stop the window from opening.
        write_bytes(test_env.paths->profile_path, "[1, 2]");
        write_bytes(test_env.paths->catalog_path, "{broken");
        write_bytes(test_env.paths->lab_sessions_path, "[{\"name\": \"x\"}]");
        write_bytes(test_env.paths->tool_packs_path, "[]");
        write_bytes(test_env.paths->lab_profiles_path, "\"szöveg\"");
        write_bytes(test_env.paths->audit_log_path, "{\"a\": 1}");
        write_bytes(test_env.paths->setup_wizard_path, "[]");
        write_bytes(test_env.paths->tool_meta_path, "7");
        write_bytes(test_env.paths->preset_targets_path, "null");
        write_bytes(test_env.paths->dhcp_reservations_path, "{}");
        MainWindow window(test_env.env());

        QVERIFY(window.context().documents.profile == default_lab_profile());
        QVERIFY(window.context().documents.catalog == Json({{"tools", Json::array()}}));
        QVERIFY(window.context().documents.lab_sessions == Json::object());
        // The defaults of the tool packs and lab profiles are not bare containers: they carry the
        // version and an empty list.
        const Json empty_packs = Json::parse(R"({"version": "4.3.5", "packs": []})");
        QVERIFY(window.context().documents.tool_packs_data == empty_packs);
        const Json empty_profiles = Json::parse(R"({"version": "4.3.5", "profiles": []})");
        QVERIFY(window.context().documents.lab_profiles == empty_profiles);
        QVERIFY(window.context().audit_log.entries().empty());
        QVERIFY(window.context().documents.setup_wizard_state == Json::object());
        QVERIFY(window.context().documents.tool_meta == Json::object());
        QVERIFY(window.context().documents.preset_targets == Json::object());
        QVERIFY(window.context().documents.dhcp_reservations == Json::array());
        QVERIFY(!window.context().documents.safe_lab_mode);
        // One day (24 * 3600), the lease time used when the profile gives none that can be used.
        QCOMPARE(lease_seconds(window), qint64(86400));
        // Only the owners rewrite their files.
        QCOMPARE(testing::read_bytes(test_env.paths->lab_sessions_path),
                 QByteArray("[{\"name\": \"x\"}]"));
    }

    void documents_of_the_right_kind_are_kept() {
        TestEnvironment test_env;
        // The profile has only two values, yet it is kept as it is: the kind of the document
        // decides, not its completeness.
        write_bytes(test_env.paths->profile_path,
                    R"({"profile_name": "Saját", "dhcp": {"lease_time_seconds": 3600}})");
        write_bytes(test_env.paths->lab_profiles_path,
                    R"({"version": "4.3.5", "profiles": [], "safe_lab_mode_default": true})");
        write_bytes(test_env.paths->lab_sessions_path, R"({"teszt": {"host_ip": "10.0.0.1"}})");
        MainWindow window(test_env.env());
        QCOMPARE(qs(window.context().documents.profile["profile_name"].get<std::string>()),
                 QStringLiteral("Saját"));
        QCOMPARE(lease_seconds(window), qint64(3600));
        // The switch has no file of its own here; it is taken from "safe_lab_mode_default" in the
        // lab profiles document.
        QVERIFY(window.context().documents.safe_lab_mode);
        QVERIFY(window.context().documents.lab_sessions.contains("teszt"));
    }

    // Usable values are whole numbers from 1 to 2147483647; everything else gives the default of
    // 86400.
    void lease_seconds_of_profile_needs_a_whole_number_data() {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("integer") << QByteArray(R"({"dhcp": {"lease_time_seconds": 600}})")
                                 << qint64(600);
        // JSON may write a whole number as a float. 7200.0 has no fraction and is accepted, while
        // 60.5 is not cut to 60.
        QTest::newRow("whole float")
            << QByteArray(R"({"dhcp": {"lease_time_seconds": 7200.0}})") << qint64(7200);
        QTest::newRow("fraction") << QByteArray(R"({"dhcp": {"lease_time_seconds": 60.5}})")
                                  << qint64(86400);
        // A number in quotes is not converted, even if its digits would make a valid lease time.
        QTest::newRow("text") << QByteArray(R"({"dhcp": {"lease_time_seconds": "600"}})")
                              << qint64(86400);
        QTest::newRow("missing") << QByteArray(R"({"dhcp": {}})") << qint64(86400);
        // Never cut to what a 32-bit lease field would keep (4294967396 s would become 100 s).
        QTest::newRow("above the servers' range")
            << QByteArray(R"({"dhcp": {"lease_time_seconds": 4294967396}})") << qint64(86400);
        // The upper limit itself, 2^31 - 1, is still accepted.
        QTest::newRow("largest the servers take")
            << QByteArray(R"({"dhcp": {"lease_time_seconds": 2147483647}})") << qint64(2147483647);
        QTest::newRow("negative") << QByteArray(R"({"dhcp": {"lease_time_seconds": -60}})")
                                  << qint64(86400);
        QTest::newRow("zero") << QByteArray(R"({"dhcp": {"lease_time_seconds": 0}})")
                              << qint64(86400);
        QTest::newRow("dhcp not a map") << QByteArray(R"({"dhcp": [600]})") << qint64(86400);
    }

    void lease_seconds_of_profile_needs_a_whole_number() {
        QFETCH(QByteArray, profile);
        QFETCH(qint64, seconds);
        const Json document = Json::parse(profile.toStdString());
        QCOMPARE(lease_seconds_of_profile(document), seconds);
        // Only a value that is given and cannot be used is worth a log line.
        const Json dhcp = json_object(document, "dhcp");
        // The list in the "dhcp not a map" row has no such member, so it counts as not given, like
        // a missing value, and no log line is expected.
        const bool given = json_member(dhcp, "lease_time_seconds") != nullptr;
        // Takes the default as the sign of an unusable value. A row that really gives 86400
        // seconds would therefore fail here, although that value is fine.
        QCOMPARE(!profile_lease_problem(document).isEmpty(), given && seconds == 86400);
    }

    void versions_page_shows_the_changelog_or_the_error() {
        TestEnvironment test_env;
        {
            // There is no change log yet, so the page has to show the error. The block ends this
            // window before the file is written, and the second window starts with the file in
            // place.
            MainWindow window(test_env.env());
            window.goto_page(QStringLiteral("versions"));
            const QString text = widget<QTextEdit>(window, "txt_versions")->toPlainText();
            QVERIFY2(text.startsWith(QStringLiteral("Nem olvasható a CHANGELOG.md\n\n")),
                     qPrintable(text));
            // Something has to follow the heading, so the page is not left with the bare error
            // message.
            QVERIFY(text.size() > QStringLiteral("Nem olvasható a CHANGELOG.md\n\n").size());
            QVERIFY(widget<QTextEdit>(window, "txt_versions")->isReadOnly());
        }
        const QByteArray changelog = "# Változások\n\n## v4.3.5\n\n- **Első** kiadás.";
        write_bytes(test_env.paths->changelog_path, changelog);
        MainWindow window(test_env.env());
        window.goto_page(QStringLiteral("versions"));
        // Rendered as Markdown: headings and emphasis are formatting, not characters.
        auto* view = widget<QTextEdit>(window, "txt_versions");
        // The blank lines between the Markdown paragraphs only separate blocks, so each block
        // takes one line here.
        QCOMPARE(view->toPlainText(), QStringLiteral("Változások\nv4.3.5\nElső kiadás."));
        // Plain text loses the emphasis; turning the document back into Markdown shows that the
        // bold text was kept as formatting.
        QVERIFY2(view->toMarkdown().contains(QStringLiteral("**Első**")),
                 qPrintable(view->toMarkdown()));
        QCOMPARE(view->document()->begin().blockFormat().headingLevel(), 1);
    }

    // A newer vendor list in app/config/ieee/ is read after the start and named on the Info page.
    void info_page_names_the_vendor_registry_in_use() {
        TestEnvironment test_env;
        QVERIFY(QDir().mkpath(test_env.paths->config_dir + QStringLiteral("/ieee")));
        QFile oui(test_env.paths->config_dir + QStringLiteral("/ieee/oui.csv"));
        QVERIFY(oui.open(QIODevice::WriteOnly));
        // One assignment below the header line, which is the count that the log message has to
        // name.
        oui.write("Registry,Assignment,Organization Name,Organization Address\n"
                  "MA-L,0CAABB,Uj Gyarto Kft.,Budapest\n");
        // Closing writes the buffered text out, so the window finds the whole file.
        oui.close();
        MainWindow window(test_env.env());
        window.goto_page(QStringLiteral("log"));
        QTextEdit* log = widget<QTextEdit>(window, "txt_log");
        // The list is read after the window has started, so the message may come late. The Info
        // page is opened only after it, when the new registry is in use.
        QTRY_VERIFY(log->toPlainText().contains(QStringLiteral("oui.csv betöltve (1 kiosztás)")));
        window.goto_page(QStringLiteral("about"));
        const QString line = widget<QLabel>(window, "lbl_mac_registry")->text();
        QVERIFY2(line.startsWith(
                     QStringLiteral("MAC gyártó-adatbázis: IEEE regiszter (MA-L: oui.csv, ")),
                 qPrintable(line));
        // Only the MA-L file was supplied, so the MA-M ranges must still come from the built-in
        // list.
        QVERIFY2(line.contains(QStringLiteral("MA-M: beépített, 2022-08-27")), qPrintable(line));
        // The registry is set through a free function and not through the window, so it outlives
        // this window and is withdrawn for the tests that follow.
        use_mac_registry(nullptr);
    }

    void table_of_contents_link_scrolls_to_its_section_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("info") << QStringLiteral("about");
        QTest::newRow("help") << QStringLiteral("help");
    }

    void table_of_contents_link_scrolls_to_its_section() {
        QFETCH(QString, page);
        TestEnvironment test_env;
        MainWindow window(test_env.env());
        window.goto_page(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTextBrowser* browser =
            widget<QTextBrowser>(window, page == QLatin1String("about") ? "txt_about" : "txt_help");
        QVERIFY(browser->openExternalLinks());
        // The last link is taken because its section lies far down the page. The first section
        // could already be in sight, and then nothing would scroll.
        const std::optional<int> link = last_toc_link_position(browser);
        QVERIFY2(link, "no table-of-contents link on the page");
        QTextCursor cursor(browser->document());
        cursor.setPosition(*link);
        QScrollBar* scroll_bar = browser->verticalScrollBar();
        // The browser must still be at the top: the check after the click only asks for a value
        // above 0.
        QCOMPARE(scroll_bar->value(), 0);
        // cursorRect() gives viewport coordinates, so the click goes to the viewport and not to
        // the browser around it.
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {},
                          browser->cursorRect(cursor).center());
        QTRY_VERIFY(scroll_bar->value() > 0);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc file has
// to be included after it.
QTEST_MAIN(TestMainWindowShell)
#include "test_main_window_shell.moc"
