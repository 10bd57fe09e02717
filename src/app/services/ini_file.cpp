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

// Reads line by line; an entry's value stays open for indented continuation lines until a line
// at the entry's own indentation or less arrives.
class IniParser {
public:
    IniDocument finish() { return std::move(document); }

    void read(int number, QStringView line) {
        const QStringView content = line.trimmed();
        if (content.isEmpty()) {
            blank_lines_in_value += open_value_indent ? 1 : 0;
            return;
        }
        if (is_comment(content)) {
            return;
        }
        const qsizetype indent = indentation(line);
        if (open_value_indent && indent > *open_value_indent) {
            continue_value(content);
            return;
        }
        open_value_indent.reset();
        blank_lines_in_value = 0;
        if (const std::optional<QString> name = header_name(content)) {
            begin_section(number, *name, line);
        } else {
            add_entry(number, content, line);
            open_value_indent = indent;
        }
    }

private:
    [[noreturn]] static void fail(int number, const QString& problem, QStringView line) {
        throw Error(QStringLiteral("INI hiba a(z) %1. sorban (%2): %3")
                        .arg(number)
                        .arg(problem, line.toString()));
    }

    void begin_section(int number, const QString& name, QStringView line) {
        if (section_names.contains(name)) {
            fail(number, QStringLiteral("ismétlődő szakasz"), line);
        }
        section_names.insert(name);
        keys.clear();
        document.sections.append(IniSection{name, {}});
    }

    void add_entry(int number, QStringView content, QStringView line) {
        const qsizetype separator = first_separator(content);
        if (separator < 0) {
            fail(number, QStringLiteral("értelmezhetetlen sor"), line);
        }
        if (document.sections.isEmpty()) {
            fail(number, QStringLiteral("bejegyzés szakaszfejléc előtt"), line);
        }
        const QString key = shared_key(content.first(separator).trimmed());
        if (key.isEmpty()) {
            fail(number, QStringLiteral("üres kulcs"), line);
        }
        if (!is_new_key(key)) {
            fail(number, QStringLiteral("ismétlődő kulcs"), line);
        }
        document.sections.last().entries.append(
            {key, content.sliced(separator + 1).trimmed().toString()});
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

    void continue_value(QStringView content) {
        QString& value = document.sections.last().entries.last().second;
        value = QString(value + QString(blank_lines_in_value + 1, u'\n') + content).trimmed();
        blank_lines_in_value = 0;
    }

    IniDocument document;
    QSet<QString> section_names;
    static constexpr qsizetype INDEXED_SECTION_SIZE = 16;
    QSet<QString> keys; // of the current section, once it is large
    std::optional<qsizetype> open_value_indent;
    int blank_lines_in_value = 0;
};

bool has_line_break(const QString& text) {
    return text.contains(u'\n') || text.contains(u'\r');
}

} // namespace

IniDocument parse_ini(QStringView text) {
    IniParser parser;
    int number = 0;
    for (const QStringView line : split_lines(text)) {
        parser.read(++number, line);
    }
    return parser.finish();
}

QString format_ini(const IniDocument& document, QStringView line_break_view) {
    const QString line_break = line_break_view.toString();
    QString text;
    for (const IniSection& section : document.sections) {
        if (has_line_break(section.name)) {
            throw Error(QStringLiteral("Sortörés az INI szakasz nevében: %1").arg(section.name));
        }
        if (!text.isEmpty()) {
            text += line_break;
        }
        text += u'[' + section.name + u']' + line_break;
        for (const auto& [key, value] : section.entries) {
            if (has_line_break(key) || has_line_break(value)) {
                throw Error(
                    QStringLiteral("Sortörés az INI bejegyzésben: [%1] %2").arg(section.name, key));
            }
            text += key + u'=' + value + line_break;
        }
    }
    return text;
}

} // namespace korvane
