#pragma once

#include <QString>

namespace korvane::testing {

// This thread in a named network namespace (/run/netns/{name}), and back when destroyed. Threads
// and processes it starts meanwhile (workers, their commands, a DHCP server) are born in that
// namespace. Linux only; ok() is false elsewhere or when the namespace cannot be entered.
class NamespaceEntered {
public:
    explicit NamespaceEntered(const QString& name);
    ~NamespaceEntered();
    NamespaceEntered(const NamespaceEntered&) = delete;
    NamespaceEntered& operator=(const NamespaceEntered&) = delete;

    bool ok() const { return entered; }

private:
    int original = -1;
    bool entered = false;
};

} // namespace korvane::testing
