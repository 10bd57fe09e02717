// The floor of the start-up comparison: an empty QMainWindow with the program's style sheet (on
// the application and on the window, as the main window does), shown the same way. The
// first-paint probe (LD_PRELOAD) measures it.
#include "kit/style.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setStyleSheet(korvane::APP_STYLESHEET);
    QMainWindow window;
    window.setStyleSheet(korvane::APP_STYLESHEET);
    window.showMaximized();
    return app.exec();
}
