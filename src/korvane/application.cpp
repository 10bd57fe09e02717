#include "application.h"

#include "kit/style.h"
#include "main_window.h"
#include "services/crash_log.h"
#include "version.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <exception>

namespace korvane {

std::unique_ptr<QWidget> make_main_window(Environment env) {
    return std::make_unique<MainWindow>(std::move(env));
}

QStringList startup_crash_folder_candidates(const AppPaths& paths) {
    return {paths.log_dir, paths.app_root + QStringLiteral("/logs"),
            QDir::current().filePath(QStringLiteral("logs")),
            QDir::home().filePath(QStringLiteral("Korvane-logs"))};
}

QString startup_crash_message(const QString& crash_folder, const QString& kind,
                              const QString& message) {
    QString text = QStringLiteral("Indulási hiba történt.\n");
    if (!crash_folder.isEmpty()) {
        text += QStringLiteral("A részletes napló ide került: ") +
                QDir::toNativeSeparators(crash_folder) + QLatin1Char('\n');
    }
    return text + kind + QStringLiteral(": ") + message;
}

namespace {

// Called inside the catch block: the file, standard error and the box, then the file is closed.
void report_startup_crash(StartupCrashFile& crash_file, const QString& crash_folder) {
    const ExceptionDescription error = describe_current_exception();
    crash_file.write_crash(error.kind, error.message);
    write_bytes_to_fd(STDERR_DESCRIPTOR, (QStringLiteral("Korvane startup crash: ") + error.kind +
                                          QStringLiteral(": ") + error.message + QLatin1Char('\n'))
                                             .toUtf8());
    write_stack_trace(STDERR_DESCRIPTOR);
    QMessageBox::critical(nullptr, APP_NAME,
                          startup_crash_message(crash_folder, error.kind, error.message));
    crash_file.close();
}

} // namespace

int run_application(int& argc, char** argv, const WindowFactory& make_window) {
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/korvane/korvane.ico")));
    app.setStyleSheet(APP_STYLESHEET);
    Environment env = Environment::production();
    ensure_first_start_files(*env.paths);
    remove_stale_save_temporaries(*env.paths);

    StartupCrashFile crash_file;
    const QString crash_folder = first_writable_folder(startup_crash_folder_candidates(*env.paths),
                                                       QStringLiteral(".__writetest__"));
    if (!crash_folder.isEmpty()) {
        crash_file.open(crash_folder, QDateTime::currentDateTime());
    }
    try {
        const std::unique_ptr<QWidget> window = make_window(std::move(env));
        window->showMaximized();
        const int status = app.exec();
        crash_file.close();
        return status;
    } catch (...) {
        report_startup_crash(crash_file, crash_folder);
        // The uncaught-exception handler records the error and ends the process with status 1.
        // Called here, with the error current: an exception rethrown out of main() aborts on
        // some runtimes (MinGW's SEH unwinder) without ever reaching that handler.
        std::terminate();
    }
}

} // namespace korvane
