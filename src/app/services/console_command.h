#pragma once

#include <QString>
#include <QStringList>

namespace korvane {

// What cmd.exe does once the command has run.
enum class ConsoleEnd {
    KeepOpen, // "/k": the console stays open for the user
    Close,    // "/c": the console closes with the command
};

// One argument written so that cmd.exe passes it on untouched and the program's C runtime reads
// it back as exactly this one literal argument. An argument with blanks, quotes or console
// control characters is quoted by the C runtime's rules (percent signs left outside the quotes),
// and then every cmd.exe metacharacter of the result, its quotes included, gets a caret: cmd.exe
// never sees a quoted section, so every character is escaped. Other arguments stay as they are.
QString quote_console_argument(const QString& argument);

// The native command line for "cmd.exe": "/k" (or "/c") and the whole command wrapped in one
// more pair of quotes, which cmd.exe strips before it parses the rest (the line always holds
// more than two quotes, so that rule never keeps them). The program goes in plain quotes, the
// only form cmd.exe accepts for a program path with blanks; a percent sign in the program path
// itself would still be expanded. A CR, LF or NUL anywhere would end the command line early, so
// it throws Error instead.
QString cmd_arguments(const QStringList& command, ConsoleEnd end = ConsoleEnd::KeepOpen);

} // namespace korvane
