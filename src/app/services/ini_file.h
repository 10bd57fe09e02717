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

    friend bool operator==(const IniSection&, const IniSection&) = default;
};

struct IniDocument {
    QList<IniSection> sections;

    friend bool operator==(const IniDocument&, const IniDocument&) = default;
};

// The first broken line of a section that the lenient reader left out.
struct IniFault {
    QString section; // as written between the brackets; empty before the first header
    int line = 0;
    QString problem; // "ismétlődő kulcs", "értelmezhetetlen sor", …
    QString text;    // the line as written

    // "INI hiba a(z) {line}. sorban ({problem}): {text}", the strict reader's error text.
    QString message() const;
    // The same fault, wherever lines added above it have moved it since.
    bool same_fault(const IniFault& other) const;
};

struct IniReading {
    IniDocument document;
    QList<IniFault> faults;
};

// Text files are written in the platform's text mode: CR LF on Windows, LF elsewhere.
inline QStringView native_line_break() {
#ifdef Q_OS_WIN
    return u"\r\n";
#else
    return u"\n";
#endif
}

// Strict reader: "[name]" headers (indented ones too), "key=value" or "key: value" entries with
// case-sensitive keys and literal values (surrounding blanks removed), full-line comments
// starting with "#" or ";", and indented lines continuing the previous value. A duplicate
// section, a duplicate key in one section, an entry before the first header or any other line
// throws Error naming the line. CR LF, LF and a leading byte-order mark are accepted.
IniDocument parse_ini(QStringView text);

// The same rules for files others write: a section with a broken line is left out with its
// first fault, the rest of the file is read. Lines before the first header count as a section
// without a name; a broken header line starts a section that is left out.
IniReading read_ini_leniently(QStringView text);

// The sections separated by one empty line, every line (the last one too) ending in
// `line_break`. Throws Error for anything parse_ini would not read back as written: an empty or
// repeated section name, an empty or repeated key, a key holding "=" or ":" or starting with
// "#", ";" or "[", blanks around a key or value, a line break anywhere.
QString format_ini(const IniDocument& document, QStringView line_break);

} // namespace korvane
