#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>
#include <utility>

namespace korvane {

// One INI section: its name as written between the brackets and its entries in file order.
struct IniSection {
    QString name;
    QList<std::pair<QString, QString>> entries;

    // The value of `key` (case-sensitive); absent when the section has no such key.
    std::optional<QString> value(QStringView key) const;
};

struct IniDocument {
    QList<IniSection> sections;
};

// Text files are written in the platform's text mode: CR LF on Windows, LF elsewhere.
inline QStringView native_line_break() {
#ifdef Q_OS_WIN
    return u"\r\n";
#else
    return u"\n";
#endif
}

// Strict reader: "[name]" headers, "key=value" or "key: value" entries with case-sensitive keys
// and literal values (surrounding blanks removed), full-line comments starting with "#" or ";",
// and indented lines continuing the previous value. A duplicate section, a duplicate key in one
// section, an entry before the first header or any other line throws Error naming the line.
// CR LF, LF and a leading byte-order mark are accepted.
IniDocument parse_ini(QStringView text);

// The sections separated by one empty line, every line (the last one too) ending in
// `line_break`. Throws Error for a name, key or value that would not read back as written.
QString format_ini(const IniDocument& document, QStringView line_break);

} // namespace korvane
