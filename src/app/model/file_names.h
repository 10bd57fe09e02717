#pragma once

#include <QString>

namespace korvane {

// CON, PRN, AUX, NUL, COM1–COM9 or LPT1–LPT9 in any case: Windows opens the device instead of a
// file of that name, whatever extension follows the first ".".
bool is_windows_device_name(const QString& base);

// The longest file name the file systems take: 255 bytes (ext4 and most others count UTF-8
// bytes) and 255 UTF-16 units (NTFS). A name within the bytes is within the units too: no
// character takes more UTF-16 units than UTF-8 bytes.
inline constexpr qsizetype FILE_NAME_MAX_BYTES = 255;

// The longest start of `text` that takes at most `max_bytes` bytes in UTF-8, cut between
// characters: never inside a UTF-8 sequence or a surrogate pair.
QString utf8_prefix(const QString& text, qsizetype max_bytes);

// `stem` followed by `extension` (".zip", "_client_bundle.zip"), the stem cut so that the whole
// name takes at most FILE_NAME_MAX_BYTES.
QString fitted_file_name(const QString& stem, const QString& extension);

} // namespace korvane
