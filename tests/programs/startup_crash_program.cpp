// The real start-up code with a window that cannot be built. Without arguments the window's
// construction throws; with "abort" it aborts, which the fatal-fault handler records.
// The critical box is accepted automatically and its text printed to standard output, so that a
// test can read what the user would have seen.
#include "application.h"
#include "base/error.h"
#include "services/crash_log.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void accept_modal_boxes() {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::printf("BOX TITLE: %s\nBOX TEXT: %s\nBOX END\n",
                        box->windowTitle().toUtf8().constData(), box->text().toUtf8().constData());
            std::fflush(stdout);
            box->accept();
        }
    });
    timer->start(20);
}

} // namespace

int main(int argc, char** argv) {
    korvane::arm_bootstrap_crash_log(argc, argv);
    const bool abort_instead = argc > 1 && std::strcmp(argv[1], "abort") == 0;
    return korvane::run_application(
        argc, argv, [abort_instead](korvane::Environment) -> std::unique_ptr<QWidget> {
            accept_modal_boxes();
            if (abort_instead) {
                std::abort();
            }
            throw korvane::Error(QStringLiteral("Próba: az ablak nem épült fel"));
        });
}
