#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

class QFileDevice;

namespace korvane {

// Writes `bytes` and pushes them out of the device's write buffer. A file device keeps small
// writes in its buffer and meets a full disk only when that buffer is flushed, so a successful
// write() alone proves nothing. False leaves the reason in the device's errorString().
bool write_completely(QFileDevice& file, const QByteArray& bytes);

// Writes `bytes` to `path` through a temporary file and a rename; throws Error on failure.
// `before_commit` runs after the bytes are written and before the rename; whatever it throws
// cancels the write and leaves the previous file as it was.
void write_file_atomically(const QString& path, const QByteArray& bytes,
                           const std::function<void()>& before_commit = {});

// Creates `path` with `bytes` (`mode` adds flags such as Text) unless something exists there.
// False when it existed or the write failed; a failed write removes the file it began, so it
// is not left empty for good.
bool write_new_file(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = {});

// Appends `text` to `path` (created when missing) in text mode, whole or not at all: a write
// that does not fit is taken back. Throws Error naming the file and the cause when it cannot be
// opened or the bytes do not reach it.
void append_text(const QString& path, const QString& text);

} // namespace korvane
