/*
 * Switches the calling thread to a named network namespace and keeps a descriptor of the original
 * one to return to.
 */
#include "fakes/network_namespace.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#endif

namespace korvane::testing {

#ifdef Q_OS_LINUX
NamespaceEntered::NamespaceEntered(const QString& name)
    : original(::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC)) {
    const int target = ::open(QFile::encodeName(QStringLiteral("/run/netns/") + name).constData(),
                              O_RDONLY | O_CLOEXEC);
    // setns() affects only the calling thread, so the object must be destroyed on the thread that
    // created it.
    entered = original >= 0 && target >= 0 && ::setns(target, CLONE_NEWNET) == 0;
    // The thread stays in the namespace without this descriptor.
    if (target >= 0) {
        ::close(target);
    }
}

NamespaceEntered::~NamespaceEntered() {
    if (entered) {
        ::setns(original, CLONE_NEWNET);
    }
    if (original >= 0) {
        ::close(original);
    }
}
#else
NamespaceEntered::NamespaceEntered(const QString&) {}
NamespaceEntered::~NamespaceEntered() = default;
#endif

} // namespace korvane::testing
