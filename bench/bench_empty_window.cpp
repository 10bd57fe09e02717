// The floor for bench_startup: an empty QMainWindow with the program's style sheet (on the
// application and on the window, as the main window does), shown the same way.
#include "kit/style.h"
#include "startup_probe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setStyleSheet(korvane::APP_STYLESHEET);
    QMainWindow window;
    window.setStyleSheet(korvane::APP_STYLESHEET);
    startup_probe::FirstPaint first_paint;
    window.installEventFilter(&first_paint);
    window.showMaximized();
    return app.exec();
}
