#include "services/file_write.h"

#include "base/error.h"

#include <QFile>
#include <QSaveFile>

namespace korvane {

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
        fail(file.errorString());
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
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text)) {
        throw Error(QStringLiteral("Nem írható: %1 (%2)").arg(path, file.errorString()));
    }
    if (!write_completely(file, text.toUtf8())) {
        throw Error(QStringLiteral("Mentési hiba: %1 (%2)").arg(path, file.errorString()));
    }
}

} // namespace korvane
