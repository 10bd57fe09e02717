#include "model/static_pages_content.h"
#include "version.h"

#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

using namespace korvane;

namespace {

struct TocLink {
    QString target;
    QString text;
};

// What a QTextBrowser makes of the page: the links, the named anchors and the headings.
struct RenderedPage {
    QString title; // the second-level heading
    qreal title_top_margin = -1;
    QStringList section_headings; // third-level headings, in order
    QList<TocLink> links;
    QSet<QString> anchors;
};

RenderedPage render(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    RenderedPage page;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 2) {
            page.title = block.text();
            page.title_top_margin = block.blockFormat().topMargin();
        } else if (level == 3) {
            page.section_headings << block.text();
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor() && !format.anchorHref().isEmpty()) {
                page.links.append({format.anchorHref(), it.fragment().text()});
            }
            for (const QString& name : format.anchorNames()) {
                page.anchors.insert(name);
            }
        }
    }
    return page;
}

// The first capture of every match of pattern in the source HTML.
QSet<QString> captures(const QString& html, const QString& pattern) {
    QSet<QString> found;
    for (const auto& match : QRegularExpression(pattern).globalMatch(html)) {
        found.insert(match.captured(1));
    }
    return found;
}

const QStringList OVERVIEW_HEADINGS = {
    QStringLiteral("Tartalomjegyzék"),
    QStringLiteral("1. Mire használható?"),
    QStringLiteral("2. Működési elv röviden"),
    QStringLiteral("3. Fő felületek és szerepük"),
    QStringLiteral("4. Eszközkönyvtár és tools mappa logika"),
    QStringLiteral("5. Presetek és tipikus workflow-k"),
    QStringLiteral("6. Diagnosztika, napló, riport"),
    QStringLiteral("7. Biztonságos és etikus használat"),
    QStringLiteral("8. Kinek ajánlott?"),
};

const QStringList HELP_HEADINGS = {
    QStringLiteral("Tartalomjegyzék"),
    QStringLiteral("1. Gyors kezdés (5 perc)"),
    QStringLiteral("2. Notebook + Wi-Fi + RJ45 mini lab"),
    QStringLiteral("3. Presetek használata"),
    QStringLiteral("4. Kiosztások, Felderítés és cél IP"),
    QStringLiteral("5. Eszközkönyvtár (tools) beállítása"),
    QStringLiteral("6. Tipikus workflow-k"),
    QStringLiteral("7. Statikus IP-s eszközök"),
    QStringLiteral("8. Gyakori hibák és megoldások"),
    QStringLiteral("9. Biztonsági megjegyzések"),
};

QString numbered_anchor(QChar prefix, int number) {
    return prefix + QString::number(number);
}

} // namespace

class TestStaticPagesContent : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pages_have_the_fixed_headings_and_a_matching_toc_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QChar>("anchor_prefix");
        QTest::addColumn<bool>("toc_drops_number");
        QTest::newRow("overview") << overview_html() << APP_NAME + u' ' + APP_VERSION
                                  << OVERVIEW_HEADINGS << QChar(u'c') << false;
        QTest::newRow("help") << help_html() << QStringLiteral("Súgó") << HELP_HEADINGS
                              << QChar(u'h') << true;
    }

    void pages_have_the_fixed_headings_and_a_matching_toc() {
        QFETCH(QString, html);
        QFETCH(QString, title);
        QFETCH(QStringList, headings);
        QFETCH(QChar, anchor_prefix);
        QFETCH(bool, toc_drops_number);

        const RenderedPage page = render(html);
        QCOMPARE(page.title, title);
        QCOMPARE(page.title_top_margin, 0.0);
        QCOMPARE(page.section_headings, headings);

        // The table of contents lists every section in order, c1..c8 / h1..h9.
        const qsizetype section_count = headings.size() - 1;
        QCOMPARE(page.links.size(), section_count);
        QSet<QString> expected_anchors;
        for (int i = 0; i < section_count; ++i) {
            const QString anchor = numbered_anchor(anchor_prefix, i + 1);
            expected_anchors.insert(anchor);
            const QString& heading = headings.at(i + 1);
            const QString entry =
                toc_drops_number ? heading.mid(heading.indexOf(u". ") + 2) : heading;
            QCOMPARE(page.links.at(i).target, u'#' + anchor);
            QCOMPARE(page.links.at(i).text, entry);
        }

        // Every link has its anchor and every anchor is linked, in the source and as rendered.
        QCOMPARE(page.anchors, expected_anchors);
        const QString id_pattern = QStringLiteral(R"re(<h3 id="([^"]+)")re");
        const QString name_pattern = QStringLiteral(R"re(<a name="([^"]+)"></a>)re");
        QCOMPARE(captures(html, id_pattern), expected_anchors);
        QCOMPARE(captures(html, name_pattern), expected_anchors);
    }

    void toc_link_scrolls_the_browser_to_the_last_section_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("anchor");
        QTest::newRow("overview") << overview_html() << QStringLiteral("c8");
        QTest::newRow("help") << help_html() << QStringLiteral("h9");
    }

    void toc_link_scrolls_the_browser_to_the_last_section() {
        QFETCH(QString, html);
        QFETCH(QString, anchor);
        QTextBrowser browser;
        browser.setFixedSize(320, 200);
        browser.setHtml(html);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        QScrollBar* scroll_bar = browser.verticalScrollBar();
        QCOMPARE(scroll_bar->value(), 0);

        browser.scrollToAnchor(anchor);
        QTRY_VERIFY(scroll_bar->value() > 0);
        // The section heading itself, not its table of contents entry, is now in view.
        QTextBlock heading = browser.document()->lastBlock();
        while (heading.isValid() && heading.blockFormat().headingLevel() != 3) {
            heading = heading.previous();
        }
        QVERIFY(heading.isValid());
        const QRect heading_rect = browser.cursorRect(QTextCursor(heading));
        QVERIFY(browser.viewport()->rect().contains(heading_rect));
    }
};

QTEST_MAIN(TestStaticPagesContent)
#include "test_static_pages_content.moc"
