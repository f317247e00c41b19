/*
 * Checks ReadCommandLine against a table of argument lists: the exit status each gives, and what
 * standard output and standard error begin with. An empty expected text requires an empty stream,
 * and any error text must be followed by the usage on a later line. Each case runs under its own
 * name, with the program's name put in front of its arguments.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace kestrune {
namespace {

struct CommandCase {
  const char* name;
  QStringList arguments;  // after the program's name
  // No value where the outcome sets no exit status, as for no arguments or only Qt's own options.
  std::optional<int> status;
  const char* out;  // what standard output begins with
  const char* err;  // what standard error begins with
};

std::ostream& operator<<(std::ostream& out, const CommandCase& c) {
  return out << c.name;
}

class CommandLineTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineTest, AnswersOrStarts) {
  const CommandCase& c = GetParam();
  const CommandLineOutcome outcome = ReadCommandLine(QStringList{"kestrune"} + c.arguments);
  EXPECT_EQ(outcome.exitStatus, c.status);
  const std::string out = outcome.out.toStdString();
  const std::string err = outcome.err.toStdString();
  // rfind at position 0 can only match at the start, so this checks a prefix; an empty expectation
  // matches anything, hence the emptiness checks below.
  EXPECT_EQ(out.rfind(c.out, 0), 0U) << out;
  EXPECT_EQ(err.rfind(c.err, 0), 0U) << err;
  if (*c.out == '\0') {
    EXPECT_TRUE(outcome.out.isEmpty());
  }
  if (*c.err == '\0') {
    EXPECT_TRUE(outcome.err.isEmpty());
  } else {
    EXPECT_TRUE(outcome.err.contains("\nAufruf: kestrune")) << "the usage follows the line";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineTest,
    ::testing::Values(
        CommandCase{"Nothing", {}, std::nullopt, "", ""},
        CommandCase{"Help", {"--help"}, 0, "Aufruf: kestrune [Optionen]\n", ""},
        CommandCase{"ShortHelp", {"-h"}, 0, "Aufruf: kestrune [Optionen]\n", ""},
        CommandCase{"Version", {"--version"}, 0, "kestrune 0.01\n", ""},
        CommandCase{"ShortVersion", {"-v"}, 0, "kestrune 0.01\n", ""},
        CommandCase{"QtPlatform", {"-platform", "offscreen"}, std::nullopt, "", ""},
        CommandCase{
            "QtStyleThenVersion", {"-style", "Fusion", "--version"}, 0, "kestrune 0.01\n", ""},
        CommandCase{"QtReverse", {"-reverse"}, std::nullopt, "", ""},
        CommandCase{"Unknown", {"--bogus"}, 2, "", "kestrune: unbekannte Option „--bogus“\n"},
        CommandCase{"UnknownShort", {"-x"}, 2, "", "kestrune: unbekannte Option „-x“\n"},
        CommandCase{
            "Argument", {"numbers.txt"}, 2, "", "kestrune: unerwartetes Argument „numbers.txt“\n"},
        CommandCase{"QtOptionWithoutValue", {"-platform"}, 2, "", "kestrune: "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrune
