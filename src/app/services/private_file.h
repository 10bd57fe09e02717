#pragma once

#include <QByteArray>
#include <QString>

namespace korvane {

// Private keys and archives that hold one are readable by their owner only where the platform
// allows it (POSIX mode 0600). On Windows the folder's access list applies and nothing changes.
void restrict_to_owner(const QString& path);

// Prepares the target of a secret before anything is written: an existing file is restricted,
// a missing one is created empty and owner-only. Writers that keep the target's mode (QSaveFile,
// libzip's temporary file) then never expose the secret. A placeholder created here is removed
// again when the write is not committed.
class OwnerOnlyTarget {
public:
    explicit OwnerOnlyTarget(QString path);
    ~OwnerOnlyTarget();
    OwnerOnlyTarget(const OwnerOnlyTarget&) = delete;
    OwnerOnlyTarget& operator=(const OwnerOnlyTarget&) = delete;

    // The secret is in place: restricts the final file once more and keeps it.
    void commit();

private:
    QString path;
    bool created_placeholder = false;
    bool committed = false;
};

// Writes `bytes` atomically to an owner-only file, replacing an existing one. Throws Error.
void write_private_file(const QString& path, const QByteArray& bytes);

} // namespace korvane
