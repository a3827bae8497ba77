#pragma once

#include "foundation/OperationError.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

namespace kivotra {

// The program's headless commands, `kivotra NAME [OPTION]... [ARGUMENT]...`:
// the windows' own logic, run by cron, a systemd timer or a script, with no
// window opened. Messages go to stderr, a command's result line to stdout;
// the exit code is 0 on success, 1 when the work could not be done (the
// reason on stderr) and 2 for arguments the command does not take.
//
// A command is one row of the table in CommandLine.cpp:
//
//   {"import-legacy", "FOLDER", QStringLiteral("옛 프로그램의 자료 폴더를 ... 불러오고 ..."),
//    ImportLegacyOptions, ImportLegacyCommand, false},
//
// where ImportLegacyOptions(QCommandLineParser &) adds the command's options
// and positional arguments, and ImportLegacyCommand(const QCommandLineParser &)
// does the work and returns the line for stdout. The front parses, answers
// --help, and turns what the command throws into the message and exit code.
struct HeadlessCommand {
    const char *name;     // the first argument: a word, or an option ("--copy-store-to")
    const char *synopsis; // what follows the name, for --help
    QString summary;      // one line for --help
    void (*options)(QCommandLineParser &parser);
    // Throws UsageError for an argument it does not take (exit 2), any other
    // std::exception for work not done (exit 1).
    QString (*run)(const QCommandLineParser &parser);
    // It lays out pages (PDF), which takes the fonts of a GUI application.
    bool laysOutPages;
};

// An argument a command does not take: a set or format it does not know, a
// date that is not a date. Thrown before the command touches anything.
class UsageError : public InputRefused {
public:
    using InputRefused::InputRefused;
};

// The commands, in the order --help lists them.
const QList<HeadlessCommand> &HeadlessCommands();

// Runs what the command line asks for when it names a command, --help or
// --version, and gives the exit code; nothing when it names none (no
// argument, or only Qt's own options), and the program opens its windows.
std::optional<int> RunCommandLine(int argc, char *argv[]);

} // namespace kivotra
