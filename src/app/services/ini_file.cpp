#include "services/ini_file.h"

#include "base/error.h"

#include <QSet>
#include <algorithm>

namespace korvane {

std::optional<QString> IniSection::value(QStringView key) const {
    for (const auto& [entry_key, value] : entries) {
        if (entry_key == key) {
            return value;
        }
    }
    return std::nullopt;
}

namespace {

QList<QStringView> split_lines(QStringView text) {
    if (text.startsWith(QChar(0xFEFF))) {
        text = text.mid(1);
    }
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r') {
            continue;
        }
        lines.append(text.sliced(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
        }
        start = i + 1;
    }
    if (start < text.size()) {
        lines.append(text.sliced(start));
    }
    return lines;
}

qsizetype indentation(QStringView line) {
    qsizetype count = 0;
    while (count < line.size() && line[count].isSpace()) {
        ++count;
    }
    return count;
}

bool is_comment(QStringView content) {
    return content.startsWith(u'#') || content.startsWith(u';');
}

// Key and value are split at the first "=" or ":", whichever comes first.
qsizetype first_separator(QStringView content) {
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content[i] == u'=' || content[i] == u':') {
            return i;
        }
    }
    return -1;
}

std::optional<QString> header_name(QStringView content) {
    if (content.size() > 2 && content.startsWith(u'[') && content.endsWith(u']')) {
        return content.sliced(1, content.size() - 2).toString();
    }
    return std::nullopt;
}

enum class IniMode { Strict, Lenient };

// Reads line by line; an entry's value stays open for indented continuation lines until a line
// at the entry's own indentation or less arrives. In lenient mode a fault drops the section it
// is found in and the reader skips to the next header.
class IniParser {
public:
    explicit IniParser(IniMode reading_mode)
        : mode(reading_mode) {}

    IniReading finish() { return IniReading{std::move(document), std::move(faults)}; }

    void read(int number, QStringView line) {
        const QStringView content = line.trimmed();
        if (content.isEmpty()) {
            blank_lines_in_value += open_value_indent ? 1 : 0;
            return;
        }
        if (is_comment(content)) {
            return;
        }
        // The server's own documentation indents client sections.
        if (content.startsWith(u'[')) {
            close_value();
            begin_section(number, content, line);
            return;
        }
        if (skipping) {
            return;
        }
        const qsizetype indent = indentation(line);
        if (open_value_indent && indent > *open_value_indent) {
            continue_value(content);
            return;
        }
        close_value();
        if (add_entry(number, content, line)) {
            open_value_indent = indent;
        }
    }

private:
    // Strict: throws. Lenient: records the fault and leaves the current section out.
    void fail(int number, const QString& problem, QStringView line) {
        IniFault fault{current_name, number, problem, line.toString()};
        if (mode == IniMode::Strict) {
            throw Error(fault.message());
        }
        faults.append(std::move(fault));
        if (current_in_document) {
            document.sections.removeLast();
            current_in_document = false;
        }
        close_value();
        skipping = true;
    }

    void begin_section(int number, QStringView content, QStringView line) {
        current_in_document = false;
        skipping = false;
        keys.clear();
        const std::optional<QString> name = header_name(content);
        current_name = name.value_or(content.toString());
        if (!name) {
            fail(number, QStringLiteral("értelmezhetetlen sor"), line);
            return;
        }
        if (section_names.contains(*name)) {
            fail(number, QStringLiteral("ismétlődő szakasz"), line);
            return;
        }
        section_names.insert(*name);
        document.sections.append(IniSection{*name, {}});
        current_in_document = true;
    }

    bool add_entry(int number, QStringView content, QStringView line) {
        const qsizetype separator = first_separator(content);
        if (separator < 0) {
            fail(number, QStringLiteral("értelmezhetetlen sor"), line);
            return false;
        }
        if (!current_in_document) {
            fail(number, QStringLiteral("bejegyzés szakaszfejléc előtt"), line);
            return false;
        }
        const QString key = shared_key(content.first(separator).trimmed());
        if (key.isEmpty()) {
            fail(number, QStringLiteral("üres kulcs"), line);
            return false;
        }
        if (!is_new_key(key)) {
            fail(number, QStringLiteral("ismétlődő kulcs"), line);
            return false;
        }
        document.sections.last().entries.append(
            {key, content.sliced(separator + 1).trimmed().toString()});
        return true;
    }

    // Sections of one file mostly repeat the same keys in the same order: the previous section's
    // key at this position is shared instead of allocating another copy.
    QString shared_key(QStringView key) const {
        const qsizetype sections = document.sections.size();
        const qsizetype position = sections ? document.sections.last().entries.size() : 0;
        if (sections > 1) {
            const auto& previous = document.sections[sections - 2].entries;
            if (position < previous.size() && previous[position].first == key) {
                return previous[position].first;
            }
        }
        return key.toString();
    }

    // Small sections are searched in order; a set of their keys is built only once one grows
    // large, which keeps the many small server sections free of a set each.
    bool is_new_key(const QString& key) {
        const QList<std::pair<QString, QString>>& entries = document.sections.last().entries;
        if (entries.size() < INDEXED_SECTION_SIZE) {
            return std::none_of(entries.begin(), entries.end(),
                                [&](const auto& entry) { return entry.first == key; });
        }
        if (keys.isEmpty()) {
            for (const auto& entry : entries) {
                keys.insert(entry.first);
            }
        }
        const qsizetype before = keys.size();
        keys.insert(key);
        return keys.size() > before;
    }

    // Appended in place: the value, already trimmed, grows by whole trimmed lines, so it never
    // needs trimming again (rebuilding it for every line made long values quadratic).
    void continue_value(QStringView content) {
        QString& value = document.sections.last().entries.last().second;
        if (!value.isEmpty()) {
            value.append(QString(blank_lines_in_value + 1, u'\n'));
        }
        value.append(content);
        blank_lines_in_value = 0;
    }

    void close_value() {
        open_value_indent.reset();
        blank_lines_in_value = 0;
    }

    IniMode mode;
    IniDocument document;
    QList<IniFault> faults;
    QSet<QString> section_names;
    QString current_name;
    bool current_in_document = false; // the current section is in `document` (not left out)
    bool skipping = false;            // lenient: inside a section that was left out
    static constexpr qsizetype INDEXED_SECTION_SIZE = 16;
    QSet<QString> keys; // of the current section, once it is large
    std::optional<qsizetype> open_value_indent;
    int blank_lines_in_value = 0;
};

IniReading read_ini(QStringView text, IniMode mode) {
    IniParser parser(mode);
    int number = 0;
    for (const QStringView line : split_lines(text)) {
        parser.read(++number, line);
    }
    return parser.finish();
}

bool has_line_break(QStringView text) {
    return text.contains(u'\n') || text.contains(u'\r');
}

bool has_outer_blanks(QStringView text) {
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}

// Why the reader would not give `key` back from "key=value"; empty when it would.
QString key_problem(const QString& key) {
    if (key.isEmpty()) {
        return QStringLiteral("üres kulcs");
    }
    if (has_outer_blanks(key)) {
        return QStringLiteral("szóköz a kulcs szélén");
    }
    if (first_separator(key) >= 0) {
        return QStringLiteral("elválasztó a kulcsban");
    }
    if (is_comment(key) || key.startsWith(u'[')) {
        return QStringLiteral("megjegyzésnek vagy fejlécnek látszó kulcs");
    }
    return {};
}

[[noreturn]] void refuse(const QString& problem, const QString& section, const QString& key = {}) {
    throw Error(
        QStringLiteral("Az INI fájlba nem írható (%1): [%2] %3").arg(problem, section, key));
}

void check_section_name(const QString& name, QSet<QString>& names) {
    if (name.isEmpty()) {
        refuse(QStringLiteral("üres szakasznév"), name);
    }
    if (has_line_break(name)) {
        refuse(QStringLiteral("sortörés a szakasz nevében"), name);
    }
    if (names.contains(name)) {
        refuse(QStringLiteral("ismétlődő szakasz"), name);
    }
    names.insert(name);
}

void check_entry(const QString& section, const QString& key, const QString& value,
                 QSet<QString>& keys) {
    if (has_line_break(key) || has_line_break(value)) {
        refuse(QStringLiteral("sortörés a bejegyzésben"), section, key);
    }
    if (const QString problem = key_problem(key); !problem.isEmpty()) {
        refuse(problem, section, key);
    }
    if (has_outer_blanks(value)) {
        refuse(QStringLiteral("szóköz az érték szélén"), section, key);
    }
    if (keys.contains(key)) {
        refuse(QStringLiteral("ismétlődő kulcs"), section, key);
    }
    keys.insert(key);
}

} // namespace

QString IniFault::message() const {
    return QStringLiteral("INI hiba a(z) %1. sorban (%2): %3")
        .arg(QString::number(line), problem, text);
}

bool IniFault::same_fault(const IniFault& other) const {
    return section == other.section && problem == other.problem && text == other.text;
}

IniDocument parse_ini(QStringView text) {
    return read_ini(text, IniMode::Strict).document;
}

IniReading read_ini_leniently(QStringView text) {
    return read_ini(text, IniMode::Lenient);
}

QString format_ini(const IniDocument& document, QStringView line_break_view) {
    const QString line_break = line_break_view.toString();
    QString text;
    QSet<QString> names;
    for (const IniSection& section : document.sections) {
        check_section_name(section.name, names);
        if (!text.isEmpty()) {
            text += line_break;
        }
        text += u'[' + section.name + u']' + line_break;
        QSet<QString> keys;
        for (const auto& [key, value] : section.entries) {
            check_entry(section.name, key, value, keys);
            text += key + u'=' + value + line_break;
        }
    }
    return text;
}

} // namespace korvane
