#pragma once
// The program's command line. A plain start opens the windows; --help and --version answer
// and exit; the commands act on the copy that is already running, through the session bus,
// so desktop shortcuts and scripts can drive it.

#include "startoverrides.h"

#include <QCommandLineParser>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

inline constexpr const char* FileVersion = "3.00";  // the captions say 4.0

struct CommandLine {
    enum Action { PlainStart, Help, Version, Start, Stop, Lock, Status, Mistake };
    Action action = PlainStart;
    QString interval;  // Start: milliseconds as typed; empty keeps the interval box's text
    StartOverrides overrides;  // Start: the choices of "高级设置" changed for this run
    int x = 0, y = 0;  // Lock: the point, in screen pixels
    QString mistake;   // Mistake: what is wrong, for standard error
};

class CommandLineParser {
public:
    CommandLineParser();
    // arguments start with the program's name, as argv does.
    CommandLine parse(const QStringList& arguments);
    QString helpText() const { return parser_.helpText(); }

private:
    CommandLine commandFromOptions() const;
    CommandLine lockFromArguments() const;
    CommandLine startFromOptions() const;
    QStringList numbersAsPositional(const QStringList& arguments) const;

    QCommandLineParser parser_;
    QCommandLineOption help_, version_, start_, interval_, stop_, lock_, status_;
    QCommandLineOption button_, hold_, count_, seconds_, jitter_;
    QSet<QString> takesValue_;  // option names whose value is the next argument
};

// Handles everything but a plain start and returns the exit code: 0 done, 1 refused or no
// running copy, 2 a mistake in the command line. Nothing for a plain start.
std::optional<int> runCommandLine(int argc, char* argv[]);
