#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct zip;

namespace korvane {

// One ZIP file through libzip: read its members, or create it anew with deflated members.
// Every failure throws Error naming the file. A created archive reaches the disk only in
// close(); an archive destroyed without close() leaves the disk as it was. A created archive
// without members is not written (libzip removes the file instead).
class ZipArchive {
public:
    enum class Mode {
        Read,
        Create, // replaces an existing file when closed
    };

    ZipArchive(const QString& path, Mode mode);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The Unix permissions a member carries in its external attributes; unzip and other tools
    // give them to the file they unpack.
    enum class Access {
        Shared,    // 0644
        OwnerOnly, // 0600: private keys
    };

    // Adds a deflated member; members keep the order in which they were added.
    void add(const QString& name, const QByteArray& data, Access access = Access::Shared);
    // Member names in archive order.
    QStringList names() const;
    QByteArray read(const QString& name) const;
    // At most `max_bytes` of the member, read in blocks without trusting the size its header
    // gives, so a forged or bombed member cannot take more memory than that.
    QByteArray read_at_most(const QString& name, qint64 max_bytes) const;
    // Writes a created archive (nothing to write for a read one) and releases the file.
    void close();

    const QString& path() const { return file_path; }

private:
    [[noreturn]] void fail(const QString& what) const;
    ::zip* open_handle() const;

    QString file_path;
    ::zip* handle = nullptr;
};

} // namespace korvane
