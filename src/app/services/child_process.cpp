#include "services/child_process.h"

#include <QProcess>

namespace korvane {

void stop_child_process(QProcess& process, int grace_ms) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
#ifdef Q_OS_WIN
    process.kill();
#else
    process.terminate();
#endif
    if (!process.waitForFinished(grace_ms)) {
        process.kill();
        process.waitForFinished(-1);
    }
}

} // namespace korvane
