#include "services/file_write.h"

#include "base/error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace korvane {

namespace {

// Why a write of `wanted` bytes failed: "nincs hely az eszközön" when the disk is full, the
// device's errorString() otherwise.
QString write_failure_reason(const QFileDevice& file, qint64 wanted) {
    // Qt names a full disk only when not one byte fit (ResourceError, on POSIX); a write that
    // filled the disk part-way has no error text of its own ("Unknown error").
    const QStorageInfo storage(QFileInfo(file.fileName()).absolutePath());
    if (file.error() == QFileDevice::ResourceError ||
        (storage.isValid() && storage.bytesAvailable() < wanted)) {
        return QStringLiteral("nincs hely az eszközön");
    }
    return file.errorString();
}

} // namespace

bool write_completely(QFileDevice& file, const QByteArray& bytes) {
    return file.write(bytes) == bytes.size() && file.flush() &&
           file.error() == QFileDevice::NoError;
}

void write_file_atomically(const QString& path, const QByteArray& bytes,
                           const std::function<void()>& before_commit) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw Error(QStringLiteral("Nem írható: %1 (%2)").arg(path, file.errorString()));
    }
    const auto fail = [&](const QString& reason) {
        file.cancelWriting();
        throw Error(QStringLiteral("Mentési hiba: %1 (%2)").arg(path, reason));
    };
    // QSaveFile::commit() only knows about failures inside write(): after a failed flush it
    // would still rename the short temporary file over the document.
    if (!write_completely(file, bytes)) {
        fail(write_failure_reason(file, bytes.size()));
    }
    if (before_commit) {
        try {
            before_commit();
        } catch (...) {
            file.cancelWriting();
            throw;
        }
    }
    if (!file.commit()) {
        fail(file.errorString());
    }
}

bool write_new_file(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | mode)) {
        return false;
    }
    const bool written = write_completely(file, bytes);
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        file.remove();
        return false;
    }
    return true;
}

void append_text(const QString& path, const QString& text) {
    // Unbuffered, so that no part of a failed write waits in a buffer for the next flush or the
    // close to add it to the file after all.
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered)) {
        throw Error(QStringLiteral("Nem írható: %1 (%2)").arg(path, file.errorString()));
    }
    const qint64 old_size = file.size();
    const QByteArray bytes = text.toUtf8();
    if (!write_completely(file, bytes)) {
        const QString reason = write_failure_reason(file, bytes.size());
        // Whole lines or nothing: the part that did reach the file goes again.
        file.resize(old_size);
        throw Error(QStringLiteral("Mentési hiba: %1 (%2)").arg(path, reason));
    }
}

} // namespace korvane
