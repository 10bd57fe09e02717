#pragma once

#include <QtGlobal>

class QProcess;

namespace korvane {

// Ends the children it is given together with this program, however the program ends (closed,
// crashed, killed): a child left behind keeps serving the network unseen and holds its ports.
// Windows: a job object that kills its processes when its last handle closes, which the system
// does when the program ends. Linux: the parent-death signal, which the kernel sends when the
// thread that started the child ends — so start bound children from a thread that lives as long
// as the program (the GUI thread), never from a pool thread.
class ChildLifetimeBond {
public:
    ChildLifetimeBond() = default;
    // Windows: closing the job ends the children still in it; stop them first.
    ~ChildLifetimeBond();
    ChildLifetimeBond(const ChildLifetimeBond&) = delete;
    ChildLifetimeBond& operator=(const ChildLifetimeBond&) = delete;

    // Call before `process.start()`.
    void prepare(QProcess& process) const;
    // Call right after the child has started. Throws Error when it cannot be bound; the child
    // is left running for the caller to stop.
    void bind(const QProcess& process);

private:
#ifdef Q_OS_WIN
    void* job = nullptr; // the job object's HANDLE, created by the first bind
#endif
};

} // namespace korvane
