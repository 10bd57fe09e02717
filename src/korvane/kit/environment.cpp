#include "kit/environment.h"
#include "services/platform_services.h"

#include "kit/first_run_dialog.h"
#include "version.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace korvane {

namespace {

// The lab profile as it is on disk, before the documents are loaded; an unreadable file counts
// as empty (Windows capture then stays off).
Json read_lab_profile(const AppPaths& paths) {
    QFile file(paths.profile_path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Json::object();
    }
    const QByteArray bytes = file.readAll();
    try {
        return parse_document(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    } catch (const std::exception&) {
        return Json::object();
    }
}

} // namespace

bool QtDesktop::open_url(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool QtDesktop::open_path(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtDesktop::set_clipboard_text(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(text);
    }
}

void QtPrompts::info(const QString& text) {
    QMessageBox::information(parent_, APP_NAME, text);
}

void QtPrompts::warning(const QString& text) {
    QMessageBox::warning(parent_, APP_NAME, text);
}

void QtPrompts::critical(const QString& text) {
    QMessageBox::critical(parent_, APP_NAME, text);
}

bool QtPrompts::question(const QString& text) {
    return QMessageBox::question(parent_, APP_NAME, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool QtPrompts::warning_question(const QString& text) {
    return QMessageBox::warning(parent_, APP_NAME, text, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

bool QtPrompts::warning_question_default_yes(const QString& text) {
    return QMessageBox::warning(parent_, APP_NAME, text, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::Yes) == QMessageBox::Yes;
}

QString QtPrompts::open_file(const QString& caption, const QString& dir, const QString& filter) {
    return QFileDialog::getOpenFileName(parent_, caption, dir, filter);
}

QString QtPrompts::save_file(const QString& caption, const QString& path, const QString& filter) {
    return QFileDialog::getSaveFileName(parent_, caption, path, filter);
}

SaveFileChoice QtPrompts::save_file_with_filter(const QString& caption, const QString& path,
                                                const QString& filters) {
    SaveFileChoice choice;
    choice.path = QFileDialog::getSaveFileName(parent_, caption, path, filters, &choice.filter);
    return choice;
}

QString QtPrompts::existing_folder(const QString& caption, const QString& dir) {
    return QFileDialog::getExistingDirectory(parent_, caption, dir);
}

std::optional<QString> QtPrompts::text_input(const QString& label, const QString& initial,
                                             const QString& title) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent_, title, label, QLineEdit::Normal, initial, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QString> QtPrompts::item_choice(const QString& label, const QStringList& items,
                                              int current) {
    bool ok = false;
    const QString item =
        QInputDialog::getItem(parent_, APP_NAME, label, items, current, false, &ok);
    return ok ? std::optional<QString>(item) : std::nullopt;
}

FirstRunAnswer QtPrompts::first_run_dialog() {
    return run_first_run_dialog(parent_);
}

Environment Environment::production() {
    Environment env;
    env.complete_with_defaults();
    return env;
}

void Environment::complete_with_defaults() {
    if (!platform) {
        platform = std::make_shared<Platform>();
    }
    if (!runner) {
        runner = std::make_shared<ProcessRunner>(platform);
    }
    if (!launcher) {
        launcher = std::make_shared<ProcessLauncher>();
    }
    if (!desktop) {
        desktop = std::make_shared<QtDesktop>();
    }
    if (!prompts) {
        prompts = std::make_shared<QtPrompts>();
    }
    if (!paths) {
        paths = std::make_shared<AppPaths>(
            AppPaths::for_executable_dir(QCoreApplication::applicationDirPath()));
    }
    if (!clock) {
        clock = std::make_shared<Clock>();
    }
    if (!adapters) {
        adapters = make_network_manager(*platform, *runner);
    }
    if (!packet_port) {
        packet_port = make_packet_port(windows_packet_capture_allowed(read_lab_profile(*paths)));
    }
}

} // namespace korvane
