#include "main_window.h"

#include "services/app_paths.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korvane::Environment env = korvane::Environment::production();
    korvane::ensure_first_start_files(*env.paths);
    korvane::MainWindow window(env);
    window.showMaximized();
    return app.exec();
}
