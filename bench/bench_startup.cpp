// Starts the real main window the way the program does (style sheet on the application, the
// production environment, first-start files) on a fresh application root holding only the tool
// catalog. The first-paint probe (LD_PRELOAD) measures it. Usage: bench_startup <tool_catalog.json>
#include "kit/style.h"
#include "main_window.h"
#include "services/app_paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace korvane;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: bench_startup <tool_catalog.json>\n");
        return 2;
    }
    app.setStyleSheet(APP_STYLESHEET);
    const QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("app"));
    if (!QFile::copy(app.arguments()[1], root.filePath(QStringLiteral("app/tool_catalog.json")))) {
        std::fprintf(stderr, "cannot copy the tool catalog\n");
        return 2;
    }
    Environment env = Environment::production();
    env.paths = std::make_shared<AppPaths>(AppPaths::from_roots(root.path(), root.path()));
    ensure_first_start_files(*env.paths);
    MainWindow window(std::move(env));
    window.showMaximized();
    return app.exec();
}
