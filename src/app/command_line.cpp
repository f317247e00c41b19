/*
 * Turns the program's arguments into a CommandLineOutcome with QCommandLineParser, before any
 * application object exists. Help, version and every option Qt reads itself are registered, the Qt
 * ones hidden from the help, so the parser accepts them and only other options or any positional
 * argument count as errors. An error outranks help, and help outranks version: "--help --bogus"
 * ends with status 2. With none of them the outcome stays empty and the caller starts the program.
 */
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace kestrune {
namespace {

// Printed on standard output for help and after the error line on standard error.
const char* const kUsage =
    "Aufruf: kestrune [Optionen]\n"
    "Zieht eine Reihe von Zufallszahlen in zehn Felder.\n"
    "\n"
    "Optionen:\n"
    "  -h, --help     zeigt diese Hilfe\n"
    "  -v, --version  zeigt die Version\n"
    "\n"
    "Dazu die Optionen von Qt, etwa -platform und -style.\n";

// The options QGuiApplication and QApplication take from the command line themselves.
const char* const kQtOptionsWithValue[] = {"platform",
                                           "platformpluginpath",
                                           "platformtheme",
                                           "plugin",
                                           "qwindowgeometry",
                                           "qwindowicon",
                                           "qwindowtitle",
                                           "style",
                                           "stylesheet",
                                           "display",
                                           "geometry",
                                           "session",
                                           "name",
                                           "title",
                                           "qmljsdebugger"};
const char* const kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

}  // namespace

CommandLineOutcome ReadCommandLine(const QStringList& arguments) {
  // The usual start has nothing to read; the parser's code stays out of memory then.
  if (arguments.size() <= 1) return {};
  QCommandLineParser parser;
  // "-platform" is one option, as Qt reads it, not eight letters.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help({"h", "help"}, "zeigt diese Hilfe");
  const QCommandLineOption version({"v", "version"}, "zeigt die Version");
  parser.addOption(help);
  parser.addOption(version);
  for (const char* name : kQtOptionsWithValue) {
    // Naming a value makes the option take the next argument, so "-style fusion" does not leave
    // "fusion" as a positional argument, which would be refused.
    QCommandLineOption option(name, QString(), "wert");
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : kQtFlags) {
    // Registered without a value, so "-sync" alone is accepted and not reported as unknown.
    QCommandLineOption option(name);
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }

  CommandLineOutcome outcome;
  QString problem;
  if (!parser.parse(arguments)) {
    const QStringList unknown = parser.unknownOptionNames();
    // Without unknown names the parser's own text is used, as for a missing value; otherwise only
    // the first unknown name is reported, with one dash for a single letter and two for longer
    // names, so "-x" reads "-x" while "-foo" reads "--foo".
    problem = unknown.isEmpty()
                  ? parser.errorText()
                  : QString("unbekannte Option \u201E%1%2\u201C")
                        .arg(unknown.first().size() == 1 ? "-" : "--", unknown.first());
  } else if (!parser.positionalArguments().isEmpty()) {
    problem =
        QString("unerwartetes Argument \u201E%1\u201C").arg(parser.positionalArguments().first());
  }
  // A failed parse goes first, so help or version given next to a bad option is never honoured.
  if (!problem.isEmpty()) {
    outcome.exitStatus = 2;
    outcome.err = "kestrune: " + problem + "\n" + kUsage;
  } else if (parser.isSet(help)) {
    outcome.exitStatus = 0;
    outcome.out = kUsage;
  } else if (parser.isSet(version)) {
    outcome.exitStatus = 0;
    outcome.out = QString("kestrune %1\n").arg(KESTRUNE_VERSION);
  }
  // An outcome without a status tells the caller to start the program.
  return outcome;
}

}  // namespace kestrune
