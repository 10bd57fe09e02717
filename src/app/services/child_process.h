#pragma once

#include <QtGlobal>

class QProcess;

namespace korvane {

// Windows: the child gets no window at all (CREATE_NO_WINDOW, SW_HIDE) so that no console flashes
// up. Elsewhere nothing to do.
void hide_child_window(QProcess& process);

// Ends a child the way "terminate" means on its platform — TerminateProcess on Windows (Qt's
// terminate() only posts WM_CLOSE there), SIGTERM elsewhere — waits up to `grace_ms`, then kills
// it. Returns once the child has ended; a child that is not running is left alone.
void stop_child_process(QProcess& process, int grace_ms);

// A child together with every process it starts, so that all of them can be ended at once: a
// job object on Windows, a process group of its own elsewhere. `prepare` before the child
// starts, `adopt` right after a successful start; the tree must outlive the start. The child runs
// nothing outside the tree: on Windows it starts suspended and `adopt` lets it run once it is in
// the job; elsewhere it enters its group before its program is executed.
class ProcessTree {
public:
    ProcessTree() = default;
    ~ProcessTree();
    ProcessTree(const ProcessTree&) = delete;
    ProcessTree& operator=(const ProcessTree&) = delete;

    void prepare(QProcess& process);
    void adopt(const QProcess& process);
    // Kills every process of the tree that is still running; the child's QProcess still has to
    // wait for its end.
    void kill();

private:
#ifdef Q_OS_WIN
    void* job = nullptr;
    void* started = nullptr; // Qt's PROCESS_INFORMATION of the child, set while it starts
#else
    qint64 group = 0;
#endif
};

} // namespace korvane
