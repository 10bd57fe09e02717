#include "main_window.h"

#include "model/static_pages_content.h"
#include "widgets.h"

#include <QFile>
#include <QLabel>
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

// In-page links ("#c1") scroll the browser itself; other links open in the system browser.
QTextBrowser* html_browser(const QString& html) {
    auto* browser = new QTextBrowser();
    browser->setOpenExternalLinks(true);
    // The palette's dark link blue is unreadable on the dark theme.
    browser->document()->setDefaultStyleSheet(QStringLiteral("a { color: #93c5fd; }"));
    browser->setHtml(html);
    return browser;
}

QString changelog_text(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("Nem olvasható a CHANGELOG.md\n\n") + file.errorString();
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

void MainWindow::_ui_about() {
    Panel* content = build_static_page(
        tab_about, QStringLiteral("Program bemutatása"),
        QStringLiteral("Átfogó leírás, működési logika, fő funkciók és gyakorlati használat."),
        QStringLiteral("Korvane – áttekintés"));
    txt_about = html_browser(overview_html());
    content->body->addWidget(txt_about);
}

void MainWindow::_ui_versions() {
    Panel* content =
        build_static_page(tab_versions, QStringLiteral("Verziókövetés"),
                          QStringLiteral("Itt látszik a teljes változáslista (changelog)."),
                          QStringLiteral("CHANGELOG"));
    txt_versions = new QTextEdit();
    txt_versions->setReadOnly(true);
    txt_versions->setPlainText(changelog_text(env.paths->changelog_path));
    content->body->addWidget(txt_versions);
}

void MainWindow::_ui_help() {
    Panel* content = build_static_page(
        tab_help, QStringLiteral("Súgó – részletes használat"),
        QStringLiteral("Lépésről lépésre útmutató, hibakeresés és tipikus mini-lab "
                       "forgatókönyvek."),
        QStringLiteral("Súgó tartalom"));
    txt_help = html_browser(help_html());
    content->body->addWidget(txt_help);
}

} // namespace korvane
