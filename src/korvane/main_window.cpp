#include "main_window.h"

#include "version.h"

#include <QDir>
#include <QFile>

namespace korvane {

MainWindow::MainWindow(Environment environment, QWidget* parent)
    : QMainWindow(parent)
    , env(std::move(environment)) {
    env.complete_with_defaults();
    setWindowTitle(APP_NAME + QLatin1Char(' ') + APP_VERSION);
    log(QStringLiteral("Indulás: %1 %2 (%3)").arg(APP_NAME, APP_VERSION, env.platform->os_name()));
}

MainWindow::~MainWindow() = default;

void MainWindow::log(const QString& message) {
    const QString line = QLatin1Char('[') + env.clock->now_str() + QStringLiteral("] ") + message;
    QDir().mkpath(env.paths->log_dir);
    QFile file(env.paths->log_path);
    if (file.open(QIODevice::Append | QIODevice::Text)) {
        file.write((line + QLatin1Char('\n')).toUtf8());
    }
}

} // namespace korvane
