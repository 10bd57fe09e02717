/*
 * Mounts a 64 KiB tmpfs over a temporary folder so that tests can run a real file system out of
 * space. The constructor either mounts it or stores why it could not, path() names files inside
 * it, fill() uses up the rest, and the destructor detaches the mount.
 */
#include "fakes/full_disk.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace korvane::testing {

FullDisk::FullDisk() {
#ifdef Q_OS_LINUX
    if (geteuid() != 0) {
        reason = QStringLiteral("mounting a tmpfs needs root");
        return;
    }
    // 16 pages: room for a few small files before fill().
    const int status = QProcess::execute(
        QStringLiteral("mount"),
        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
         QStringLiteral("size=64k,mode=0700"), QStringLiteral("tmpfs"), folder.path()});
    mounted = status == 0;
    if (!mounted) {
        reason = QStringLiteral("mount -t tmpfs failed (status %1)").arg(status);
    }
#else
    reason = QStringLiteral("a full disk is simulated with a tmpfs mount (Linux only)");
#endif
}

FullDisk::~FullDisk() {
    if (mounted) {
        // The lazy unmount works even while a file in it is still open. It runs before `folder` is
        // destroyed and removes its directory.
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), folder.path()});
    }
}

QString FullDisk::path(const QString& relative) const {
    return QDir(folder.path()).filePath(relative);
}

void FullDisk::fill() const {
    QFile filler(path(QStringLiteral(".filler")));
    // Unbuffered, so that write() itself reports the full disk instead of a later flush.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        return;
    }
    const QByteArray page(4096, 'x');
    while (filler.write(page) > 0) {
    }
    while (filler.write("x", 1) > 0) {
    }
}

} // namespace korvane::testing
