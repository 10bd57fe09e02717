#include "static_pages/static_pages.h"

#include "kit/app_context.h"
#include "kit/widgets.h"
#include "model/static_pages_content.h"
#include "services/mac_registry_files.h"

#include <QFile>
#include <QLabel>
#include <QStyle>
#include <QTextBrowser>
#include <QTextEdit>
#include <QVBoxLayout>

namespace korvane {

namespace {

// A static page: a short title panel with one explanatory label above the content panel, which
// takes the rest of the page.
Panel* build_static_page(QWidget* page, const QString& title, const QString& explanation,
                         const QString& content_title) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    auto* title_panel = new Panel(title);
    auto* label = new QLabel(explanation);
    label->setWordWrap(true);
    title_panel->body->addWidget(label);
    auto* content_panel = new Panel(content_title);
    layout->addWidget(title_panel);
    layout->addWidget(content_panel, 1);
    return content_panel;
}

// Long lines are hard to follow: the text keeps to under 100 characters a line however wide the
// window is. The width is measured on running Hungarian text in the view's own font (a font's
// "average character" differs from its letters by font and system).
constexpr int READABLE_LINE_CHARS = 95;

int running_text_width(const QFontMetrics& metrics, int chars) {
    static const QString sample = QStringLiteral(
        "A lab egy külön hálózati porton fut, saját címmel és DHCP szerverrel, a fő hálózattól "
        "elválasztva.");
    return metrics.horizontalAdvance(sample) * chars / int(sample.size());
}

// Measured with the style sheet's font, so the view must be in the page already.
void keep_lines_readable(QTextEdit* view) {
    view->ensurePolished();
    const int text_width = running_text_width(view->fontMetrics(), READABLE_LINE_CHARS);
    const int margins = 2 * static_cast<int>(view->document()->documentMargin()) +
                        2 * view->frameWidth() +
                        view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    view->setMaximumWidth(text_width + margins);
}

// In-page links ("#c1") scroll the browser itself; other links open in the system browser.
QTextBrowser* html_browser(const QString& name, const QString& html) {
    auto* browser = new QTextBrowser();
    browser->setObjectName(name);
    browser->setOpenExternalLinks(true);
    // The palette's dark link blue is unreadable on the dark theme.
    browser->document()->setDefaultStyleSheet(QStringLiteral("a { color: #93c5fd; }"));
    browser->setHtml(html);
    return browser;
}

// The change log rendered as Markdown, or the reason it cannot be read as plain text.
void show_changelog(QTextEdit* view, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        view->setPlainText(QStringLiteral("Nem olvasható a CHANGELOG.md\n\n") + file.errorString());
        return;
    }
    view->setMarkdown(QString::fromUtf8(file.readAll()));
}

} // namespace

void AboutPage::build_ui() {
    Panel* content = build_static_page(
        this, QStringLiteral("Program bemutatása"),
        QStringLiteral("Átfogó leírás, működési logika, fő funkciók és gyakorlati használat."),
        QStringLiteral("Korvane – áttekintés"));
    auto* browser = html_browser(QStringLiteral("txt_about"), overview_html());
    content->body->addWidget(browser);
    keep_lines_readable(browser);
    auto* registry =
        named(new QLabel(mac_registry_summary(*active_mac_registry())), "lbl_mac_registry");
    registry->setWordWrap(true);
    content->body->addWidget(registry);
}

void VersionsPage::build_ui() {
    Panel* content =
        build_static_page(this, QStringLiteral("Verziókövetés"),
                          QStringLiteral("Itt látszik a teljes változáslista (changelog)."),
                          QStringLiteral("CHANGELOG"));
    auto* txt_versions = new QTextEdit();
    txt_versions->setObjectName(QStringLiteral("txt_versions"));
    txt_versions->setReadOnly(true);
    show_changelog(txt_versions, context.env.paths->changelog_path);
    content->body->addWidget(txt_versions);
    keep_lines_readable(txt_versions);
}

void HelpPage::build_ui() {
    Panel* content = build_static_page(
        this, QStringLiteral("Súgó – részletes használat"),
        QStringLiteral("Lépésről lépésre útmutató, hibakeresés és tipikus mini-lab "
                       "forgatókönyvek."),
        QStringLiteral("Súgó tartalom"));
    auto* browser = html_browser(QStringLiteral("txt_help"), help_html());
    content->body->addWidget(browser);
    keep_lines_readable(browser);
}

} // namespace korvane
