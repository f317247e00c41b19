#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kestrune {

/// What the command line asks for before any window: texts to print and a status to end with,
/// or nothing, and the program starts.
struct CommandLineOutcome {
  std::optional<int> exitStatus;  // empty: start the program
  QString out;                    // for standard output
  QString err;                    // for standard error
};

/// Reads the program's arguments (the first is its name): --help or -h gives the usage, --version
/// or -v the version, both with status 0; an unknown option or an argument gives one line and the
/// usage on standard error with status 2. Qt's own options (-platform, -style, ...) are left to
/// Qt. Needs no application object, so it works without a display.
CommandLineOutcome ReadCommandLine(const QStringList& arguments);

}  // namespace kestrune
