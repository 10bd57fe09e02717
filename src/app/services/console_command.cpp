#include "services/console_command.h"

#include "base/error.h"

#include <algorithm>

namespace korvane {

namespace {

// Blanks split arguments for the C runtime; the rest mean something to cmd.exe.
const QString CONSOLE_SPECIAL = QStringLiteral(" \t\"&|<>^()%!,;=");
// What cmd.exe acts on outside quotes; each gets a caret in front.
const QString CMD_METACHARACTERS = QStringLiteral("\"&|<>^()%!");

bool needs_quoting(const QString& argument) {
    if (argument.isEmpty()) {
        return true;
    }
    for (const QChar ch : argument) {
        if (CONSOLE_SPECIAL.contains(ch)) {
            return true;
        }
    }
    return false;
}

// The C runtime's rules: the text goes inside double quotes, an embedded quote becomes \",
// and backslashes are doubled only where they precede a quote (the closing one included).
QString quote_for_c_runtime(const QString& text) {
    QString quoted(QLatin1Char('"'));
    qsizetype backslashes = 0;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (ch == QLatin1Char('"')) {
            quoted += QString(2 * backslashes + 1, QLatin1Char('\\'));
        } else {
            quoted += QString(backslashes, QLatin1Char('\\'));
        }
        quoted += ch;
        backslashes = 0;
    }
    quoted += QString(2 * backslashes, QLatin1Char('\\'));
    quoted += QLatin1Char('"');
    return quoted;
}

// Percent signs stay outside the quotes, each text between them in quotes of its own: then
// every %NAME% that a console could look up holds quotes and names no variable. (Windows'
// cmd.exe expands before it removes carets, Wine's after; the quotes stop both.)
QString quote_around_percent_signs(const QString& argument) {
    if (!argument.contains(QLatin1Char('%'))) {
        return quote_for_c_runtime(argument);
    }
    QStringList pieces = argument.split(QLatin1Char('%'));
    for (QString& piece : pieces) {
        if (!piece.isEmpty()) {
            piece = quote_for_c_runtime(piece);
        }
    }
    return pieces.join(QLatin1Char('%'));
}

// Every quote is escaped too, so cmd.exe never enters its quoted mode and every caret counts.
QString escape_for_cmd(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() * 2);
    for (const QChar ch : text) {
        if (CMD_METACHARACTERS.contains(ch)) {
            escaped += QLatin1Char('^');
        }
        escaped += ch;
    }
    return escaped;
}

} // namespace

QString quote_console_argument(const QString& argument) {
    if (!needs_quoting(argument)) {
        return argument;
    }
    return escape_for_cmd(quote_around_percent_signs(argument));
}

QString cmd_arguments(const QStringList& command, ConsoleEnd end) {
    // cmd.exe ends its command line at a line break, and a NUL ends the whole line.
    const bool breaks_the_line =
        std::any_of(command.begin(), command.end(), [](const QString& part) {
            return part.contains(QLatin1Char('\r')) || part.contains(QLatin1Char('\n')) ||
                   part.contains(QChar(0));
        });
    if (breaks_the_line) {
        throw Error(QStringLiteral("Sortörés vagy NUL karakter nem adható át a konzolnak"));
    }
    const QString console_switch =
        end == ConsoleEnd::KeepOpen ? QStringLiteral("/k") : QStringLiteral("/c");
    if (command.isEmpty()) {
        return console_switch;
    }
    // cmd.exe finds the program only inside real quotes; a Windows path holds no '"'.
    QStringList parts{QLatin1Char('"') + command.first() + QLatin1Char('"')};
    for (qsizetype i = 1; i < command.size(); ++i) {
        parts.append(quote_console_argument(command.at(i)));
    }
    return console_switch + QStringLiteral(" \"") + parts.join(QLatin1Char(' ')) + QLatin1Char('"');
}

} // namespace korvane
