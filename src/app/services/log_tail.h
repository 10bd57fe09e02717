#pragma once

#include <QString>
#include <QStringList>

namespace korvane {

// The last `limit` lines of a text file (all of them when `limit` is 0 or less), read from the
// end of the file so that a long log is not loaded whole. UTF-8 with undecodable bytes dropped;
// lines end in CR LF, LF or CR, and a final line break adds no empty line. A missing or
// unreadable file gives no lines.
QStringList safe_tail_lines(const QString& path, int limit = 120);

} // namespace korvane
