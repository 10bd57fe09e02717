#pragma once

#include <QString>
#include <QTemporaryDir>

namespace korvane::testing {

// A tiny tmpfs mounted over a fresh folder: files written before `fill()` fit, every write
// after it meets "No space left on device". Mounting needs Linux and root (CI runs as root);
// elsewhere `ready()` is false and `skip_reason()` says why.
class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool ready() const { return mounted; }
    const QString& skip_reason() const { return reason; }
    QString path(const QString& relative) const;
    // Takes up all the space that is left.
    void fill() const;

private:
    QTemporaryDir folder;
    bool mounted = false;
    QString reason;
};

} // namespace korvane::testing
