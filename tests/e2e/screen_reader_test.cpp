// The built program read through the real accessibility bus (at-spi2-core) and by the real screen
// reader (Orca), on a private X server and D-Bus session, with real key presses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>
#include <iostream>

#include "e2e/x_session.h"

namespace kestrune {
namespace {

using testing::XSession;

const QString kTitle = "Kestrune  v0.01";

// A D-Bus session with the accessibility bus on the test's own X server.
class AccessibilityBus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.Ready()) << "Xvfb did not start";
    ASSERT_TRUE(x.StartAccessibilityBus()) << "no D-Bus session or accessibility bus";
  }

  void TearDown() override {
    // Orca runs under `script`: it is stopped itself, and waited for, since a second Orca of the
    // same user refuses to start.
    if (reader.state() != QProcess::NotRunning) {
      const auto orca = x.Run("pgrep", {"-P", QString::number(reader.processId()), "-x", "orca"});
      if (orca && !orca->isEmpty()) {
        x.Run("kill", {QString::fromLatin1(*orca)});
        for (int i = 0; i < 50 && x.Run("kill", {"-0", QString::fromLatin1(*orca)}); ++i) {
          QThread::msleep(100);
        }
      }
    }
    for (QProcess* process : {&program, &reader}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->terminate();
      if (!process->waitForFinished(3000)) process->kill();
      process->waitForFinished(1000);
    }
  }

  void StartKestrune() {
    {
      QSettings stored(x.ConfigHome() + "/Palwick.conf", QSettings::IniFormat);
      stored.setValue("Tembrel/Sort", "0");  // the sort button is enabled
    }
    // Its messages go to a file: a pipe that nobody reads would stop it once full.
    program.setStandardOutputFile(x.Home() + "/kestrune.out");
    program.setStandardErrorFile(x.Home() + "/kestrune.err");
    x.Start(program, KESTRUNE_BINARY);
    ASSERT_TRUE(program.waitForStarted(5000));
    window = x.WaitForWindow(kTitle);
    ASSERT_FALSE(window.isEmpty()) << "no window appeared";
  }

  // The tree as the bus shows it: one line per object, "role\tname\tdescription".
  QStringList Tree() {
    const auto tree = x.Run("/usr/bin/python3", {ATSPI_TREE}, 20000);
    return tree ? QString::fromUtf8(*tree).split('\n') : QStringList();
  }

  XSession x;
  QProcess reader;
  QProcess program;
  QString window;
};

TEST_F(AccessibilityBus, SlotNamesCarryTheDrawnNumbers) {
  x.SetVariable("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
  StartKestrune();
  ASSERT_TRUE(x.Keys(window, {"Return"}));
  const QRegularExpression slot("^\\s*label\\tZahl (\\d+): (-?\\d+|leer)\\t");
  QStringList numbers;
  QString series;
  for (int attempt = 0; attempt < 40; ++attempt) {
    QThread::msleep(100);
    numbers.clear();
    series.clear();
    for (const QString& line : Tree()) {
      const auto match = slot.match(line);
      if (match.hasMatch()) numbers << match.captured(2);
      if (line.trimmed().startsWith("panel\tGezogen: "))
        series = line.trimmed().section('\t', 1, 1);
    }
    if (numbers.size() == 10 && numbers.join(", ") != QString("00, ").repeated(9) + "00") break;
  }
  ASSERT_EQ(numbers.size(), 10) << "the ten slots are not on the bus";
  EXPECT_NE(numbers.join(", "), QString("00, ").repeated(9) + "00") << "the names show no draw";
  EXPECT_EQ(series, "Gezogen: " + numbers.join(", ")) << "the series as one text";
  for (const QString& number : numbers) EXPECT_EQ(number.size(), 2) << number.toStdString();

  // The window is a frame (a window, to a screen reader) and its three groups are panels in it.
  const QStringList tree = Tree();
  EXPECT_EQ(tree.filter(QRegularExpression("^  frame\tKestrune  v0\\.01\t")).size(), 1)
      << tree.join('\n').toStdString();
  EXPECT_EQ(tree.filter(QRegularExpression("^    panel\t")).size(), 3)
      << tree.join('\n').toStdString();
  EXPECT_TRUE(tree.filter(QRegularExpression("^ {4,}frame\t")).isEmpty()) << "a frame inside";
}

TEST_F(AccessibilityBus, ScreenReaderSpeaksTheSeriesAndEveryControl) {
  if (x.Run("pgrep", {"-u", QString::number(getuid()), "-x", "orca"})) {
    GTEST_SKIP() << "an Orca of this user runs already, and a second one would not start";
  }
  // Under a window manager, as a user runs it: Orca follows the window it activates.
  ASSERT_TRUE(x.StartWindowManager())
      << "openbox did not start: " << x.WindowManagerOutput().toStdString();
  // Orca writes its log line by line only to a terminal: it runs on one (script) and logs there.
  // Its speech goes nowhere: no speech server is started for it, but what it would say is logged.
  x.SetVariable("SPEECHD_ADDRESS", "unix_socket:" + x.RuntimeDir() + "/no-speech-server");
  x.Start(reader, "script",
          {"-qfec", "orca --disable braille --debug-file /dev/stdout", "/dev/null"});
  ASSERT_TRUE(reader.waitForStarted(5000)) << "Orca did not start";
  QString log;
  auto logText = [&] {
    log += QString::fromUtf8(reader.readAllStandardOutput());
    return log;
  };
  // Everything Orca said so far, one utterance each.
  const QRegularExpression speech("SPEECH OUTPUT: '(.*)'\\s*\\{");
  auto spoken = [&] {
    QStringList texts;
    for (const QString& line : logText().split(QRegularExpression("\r?\n"))) {
      const auto match = speech.match(line);
      if (match.hasMatch()) texts << match.captured(1).trimmed();
    }
    return texts;
  };
  // Orca is ready once it says anything (that it is on, in whatever words its version uses).
  QElapsedTimer starting;
  starting.start();
  while (spoken().isEmpty() && starting.elapsed() < 15000) reader.waitForReadyRead(100);
  ASSERT_FALSE(spoken().isEmpty())
      << "Orca is not ready (" << reader.state() << ", " << reader.exitCode()
      << "): " << logText().right(3000).toStdString();
  // Waits until Orca has said something that `wanted` accepts, after the first `from` utterances.
  auto waitToHear = [&](qsizetype from, const std::function<bool(const QString&)>& wanted) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
      const QStringList texts = spoken();
      if (std::any_of(texts.begin() + std::min(from, texts.size()), texts.end(), wanted)) {
        return true;
      }
      reader.waitForReadyRead(100);
    }
    return false;
  };
  // A control as any Orca reads it: its name first, then its role ("push button" or "button",
  // "check box") and what else the version adds.
  auto control = [](const QString& name, const QString& role) {
    const QRegularExpression pattern("^" + QRegularExpression::escape(name) + ".*\\b" + role +
                                     "\\b");
    return [pattern](const QString& said) { return pattern.match(said).hasMatch(); };
  };
  // Only a draw puts other numbers than 00 into the slots.
  // (An announcement may come with a word of the reader's before it, as "notification".)
  const QRegularExpression drawn("Gezogen: ((\\d\\d), ){9}\\d\\d\\.?$");
  auto series = [&](const QString& said) {
    return drawn.match(said).hasMatch() &&
           !said.contains("Gezogen: " + QString("00, ").repeated(9) + "00");
  };

  StartKestrune();
  // Orca takes the new window in and reads where the focus is; sometimes it comes too late to
  // speak that first focus, which nothing below depends on.
  if (!waitToHear(0, control("OK", "button"))) {
    std::cout << "Orca did not read the first focus: " << spoken().join(" | ").toStdString()
              << "\n";
  }
  const qsizetype beforeTheDraw = spoken().size();
  ASSERT_TRUE(x.Keys(window, {"Return"}));
  const bool spokenAtTheEnd = waitToHear(beforeTheDraw, series);
  qsizetype from = spoken().size();
  // Every control on Tab by its name and role: the buttons and boxes, then the text fields by
  // their labels.
  const std::pair<const char*, const char*> tour[] = {
      {"automatisch sortieren", "check box.*not checked"},
      {"Sortieren", "button"},
      {"Exit", "button"},
      {"kleinste Zahl (0-xx):", "text"},
      {"größte Zahl (xx-99):", "text"},
      {"Anzahl der Zahlen:", "text"}};
  for (const auto& [name, role] : tour) {
    ASSERT_TRUE(x.Type({"Tab"}));
    EXPECT_TRUE(waitToHear(from, control(name, role)))
        << name << " (" << role << ") not in " << spoken().mid(from).join(" | ").toStdString();
    from = spoken().size();
  }
  // Back with Shift+Tab, the fields again by their labels.
  for (const char* name : {"größte Zahl (xx-99):", "kleinste Zahl (0-xx):"}) {
    ASSERT_TRUE(x.Type({"shift+Tab"}));
    EXPECT_TRUE(waitToHear(from, control(name, "text")))
        << name << " not in " << spoken().mid(from).join(" | ").toStdString();
    from = spoken().size();
  }
  // The series once for the draw, nothing of the rolling passes (no slot read on its own), and
  // not the window's title either.
  const QStringList sinceTheDraw = spoken().mid(beforeTheDraw);
  for (const QString& said : sinceTheDraw) {
    EXPECT_FALSE(said.startsWith("Kestrune")) << "the window was read at the draw";
  }
  if (spokenAtTheEnd) {
    EXPECT_EQ(std::count_if(sinceTheDraw.begin(), sinceTheDraw.end(), series), 1)
        << sinceTheDraw.join(" | ").toStdString();
  }
  for (const QString& said : sinceTheDraw) {
    EXPECT_FALSE(said.startsWith("Zahl "))
        << "a slot was read during the draw: " << said.toStdString();
  }
  if (!spokenAtTheEnd) {
    // At the latest when the focus comes back to OK.
    ASSERT_TRUE(x.Type({"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab"}));
  }
  EXPECT_TRUE(spokenAtTheEnd || waitToHear(from, series))
      << "the series was not spoken: " << spoken().join(" | ").toStdString();
  from = spoken().size();
  // The count field cuts 15 back to 10 with a beep: the kept text is told.
  // To the count field: on from the smallest, or back from OK.
  ASSERT_TRUE(
      x.Type(spokenAtTheEnd ? QStringList{"Tab", "Tab"} : QStringList{"shift+Tab", "shift+Tab"}));
  ASSERT_TRUE(waitToHear(from, control("Anzahl der Zahlen:", "text")));
  from = spoken().size();
  ASSERT_TRUE(x.Type({"1", "5"}));
  const QRegularExpression kept("(^|\\s)10\\.?$");
  EXPECT_TRUE(waitToHear(from, [&](const QString& said) { return kept.match(said).hasMatch(); }))
      << "the corrected text was not told: " << spoken().mid(from).join(" | ").toStdString();
  std::cout << "The series was spoken " << (spokenAtTheEnd ? "when the draw ended" : "on OK")
            << ".\n";
}

}  // namespace
}  // namespace kestrune

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
