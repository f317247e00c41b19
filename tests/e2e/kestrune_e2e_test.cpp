// The built program on a real X server, driven by real key presses.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <optional>
#include <ostream>

#include "e2e/x_session.h"

namespace kestrune {
namespace {

using testing::XSession;

// The title check in StartsWithItsTitleAndSize compares this byte for byte with what xdotool
// reports, so the double space is part of the match.
const QString kTitle = "Kestrune  v0.01";

// gtest builds a fresh fixture, and so a fresh XSession, for each test. Every test therefore
// begins with the program already running and its window found. TearDown clears up whatever a test
// left running.
class Kestrune : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body. The program is never started without an X
  // server.
  void SetUp() override {
    ASSERT_TRUE(x.Ready()) << "Xvfb did not start";
    Start();
  }

  // The restart tests call this again after the program has finished. It reuses the same QProcess
  // and replaces window with the new window's id.
  void Start() {
    x.Start(program, KESTRUNE_BINARY);
    ASSERT_TRUE(program.waitForStarted(5000));
    window = x.WaitForWindow(kTitle);
    ASSERT_FALSE(window.isEmpty()) << "no window appeared";
  }

  // The exit code must be 0 within two seconds. On failure the program's stderr is printed to show
  // why it ended otherwise.
  void CloseWithEscape() {
    ASSERT_TRUE(x.Keys(window, {"Escape"}));
    ASSERT_TRUE(program.waitForFinished(2000));
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  }

  QString SettingsFile() const { return x.ConfigHome() + "/Palwick.conf"; }

  // A missing file and an empty file both give an empty array. The tests treat that as "nothing
  // written".
  QByteArray SettingsText() const {
    QFile file(SettingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // This kills rather than pressing Escape, so a hung program or a test that stopped midway cannot
  // run on into the next test.
  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(2000);
    }
  }

  XSession x;
  QProcess program;
  // The X window id from WaitForWindow, handed to xdotool and the other tools; it is empty when no
  // window was found.
  QString window;
};

// This fixture starts no window manager, so the geometry is the client area alone, 281 by 155.
TEST_F(Kestrune, StartsWithItsTitleAndSize) {
  EXPECT_EQ(x.Run("xdotool", {"getwindowname", window}), kTitle.toUtf8());
  const QByteArray geometry = x.Run("xdotool", {"getwindowgeometry", window}).value_or("");
  EXPECT_TRUE(geometry.contains("Geometry: 281x155")) << geometry.toStdString();
}

TEST_F(Kestrune, EnterDrawsAndEscapeEndsTheProgram) {
  const QByteArray before = x.Picture(window);
  ASSERT_FALSE(before.isEmpty());
  ASSERT_TRUE(x.Keys(window, {"Return"}));
  QByteArray after;
  // This polls up to 50 times, 50 ms apart (about 2.5 s), until a picture was taken and it differs
  // from the one before Enter. An empty capture keeps it polling.
  for (int i = 0; i < 50 && (after.isEmpty() || after == before); ++i) {
    QThread::msleep(50);
    after = x.Picture(window);
  }
  EXPECT_NE(after, before) << "Enter did not change the slots";

  // The clock starts before the key is sent, so the 1500 ms limit covers key delivery plus
  // shutdown.
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(x.Keys(window, {"Escape"}));
  ASSERT_TRUE(program.waitForFinished(1000)) << "still running a second after Esc";
  EXPECT_LT(clock.elapsed(), 1500);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

TEST_F(Kestrune, InputsAndPlaceSurviveARestart) {
  // This relies on the fresh session: no settings file exists yet.
  EXPECT_TRUE(SettingsText().isEmpty()) << "a first start writes nothing before it closes";
  // --sync waits until the move is done, before any keys are typed.
  ASSERT_TRUE(x.Run("xdotool", {"windowmove", "--sync", window, "100", "200"}));
  // From OK: Tab to the auto-sort box and clear it, then on to the fields and the duplicates box.
  ASSERT_TRUE(x.Keys(window, {"Tab", "space", "Tab", "Tab", "Tab", "5", "Tab", "2", "0", "Tab", "7",
                              "Tab", "space"}));
  // Closing with Escape is what writes the settings checked below.
  CloseWithEscape();

  QSettings stored(SettingsFile(), QSettings::IniFormat);
  stored.beginGroup("Tembrel");
  EXPECT_EQ(stored.value("Min").toString(), "5");
  EXPECT_EQ(stored.value("Max").toString(), "20");
  EXPECT_EQ(stored.value("Stellen").toString(), "7");
  EXPECT_EQ(stored.value("Sort").toString(), "0");
  EXPECT_EQ(stored.value("Doppelt").toString(), "1");
  // 200 pixels at 15 twips per pixel give 3000 for the top, and 100 pixels give 1500 for the left.
  EXPECT_EQ(stored.value("WinTop").toString(), "3000");
  EXPECT_EQ(stored.value("WinLeft").toString(), "1500");
  // These bytes are kept to show below that a start which restores them and then closes writes the
  // same text again.
  const QByteArray first = SettingsText();

  Start();
  const QByteArray geometry = x.Run("xdotool", {"getwindowgeometry", window}).value_or("");
  // The stored 3000 and 1500 twips come back as 100,200 pixels.
  EXPECT_TRUE(geometry.contains("Position: 100,200")) << geometry.toStdString();
  CloseWithEscape();
  EXPECT_EQ(SettingsText(), first) << "the restored inputs were saved unchanged";
}

TEST_F(Kestrune, KilledRunLeavesTheFileAsItWas) {
  CloseWithEscape();
  const QByteArray before = SettingsText();
  ASSERT_FALSE(before.isEmpty());
  Start();
  // This changes an input and draws, then the program is killed before any normal close.
  ASSERT_TRUE(x.Keys(window, {"Tab", "Tab", "Tab", "Tab", "3", "Return"}));
  // On Unix, kill sends SIGKILL, so the program gets no chance to write anything.
  program.kill();
  ASSERT_TRUE(program.waitForFinished(2000));
  EXPECT_EQ(SettingsText(), before);
}

TEST_F(Kestrune, FailedSaveClosesAtOnceAndExitsWithOne) {
  // The fixture already started one run. It is ended so the settings path can be replaced before a
  // fresh start.
  program.kill();
  ASSERT_TRUE(program.waitForFinished(2000));
  // With a directory standing at the file's path, the save on close cannot write the file.
  ASSERT_TRUE(QDir().mkpath(SettingsFile()));  // a folder where the file should be
  Start();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(x.Keys(window, {"Escape"}));
  ASSERT_TRUE(program.waitForFinished(2000)) << "the close was refused";
  EXPECT_LT(clock.elapsed(), 1500);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 1);
  // Ours are the lines that begin with the program's name; Qt and the sanitizers add their own.
  const QStringList said = QString::fromLocal8Bit(program.readAllStandardError())
                               .split('\n')
                               .filter(QRegularExpression("^kestrune: "));
  // Exactly one such line is expected, and it must name the path it could not write.
  ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
  EXPECT_TRUE(said[0].contains(SettingsFile())) << said[0].toStdString();
  // The directory is still there after the failed save.
  EXPECT_TRUE(QFileInfo(SettingsFile()).isDir());
}

// Under a window manager that adds a caption and borders, the outer rectangle obeys the placement
// rules: on a 1024 x 768 screen at 15 twips per pixel, a window whose bottom or right edge would
// pass the screen's is pulled back (its bottom 28 pixels above the edge), the top and left edges
// win, and a window fully on the screen stays where it was stored.
struct FramedCase {
  // Used as the test name suffix, and printed for the case on failure.
  const char* name;
  int storedTop;   // twips
  int storedLeft;  // twips
};

// Lets gtest print a case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const FramedCase& c) {
  return out << c.name;
}

// This suite does not use the Kestrune fixture. Each case builds its own session with a window
// manager.
class FramedPlacement : public ::testing::TestWithParam<FramedCase> {};

// The frame's outer rectangle in pixels. The defaulted == compares all four fields.
struct Outer {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Outer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outer& o) {
  return out << o.width << "x" << o.height << "+" << o.x << "+" << o.y;
}

// The client's place from the X server and the frame the window manager put around it.
std::optional<Outer> OuterRectangle(XSession& x, const QString& window) {
  const auto info = x.Run("xwininfo", {"-id", window});
  const auto extents = x.Run("xprop", {"-id", window, "_NET_FRAME_EXTENTS"});
  if (!info || !extents || !extents->contains("=")) return std::nullopt;
  // This reads the first number after the label; a missing label gives 0.
  auto field = [&](const char* name) {
    const QRegularExpression pattern(QString(name) + ":\\s*(-?\\d+)");
    return pattern.match(QString::fromLatin1(*info)).captured(1).toInt();
  };
  // The text after the first '=' is split into the four extents.
  const QStringList frame = QString::fromLatin1(*extents).section('=', 1).split(',');
  if (frame.size() != 4) return std::nullopt;
  const int left = frame[0].trimmed().toInt(), right = frame[1].trimmed().toInt();
  const int top = frame[2].trimmed().toInt(), bottom = frame[3].trimmed().toInt();
  return Outer{field("Absolute upper-left X") - left, field("Absolute upper-left Y") - top,
               field("Width") + left + right, field("Height") + top + bottom};
}

TEST_P(FramedPlacement, OuterRectangleFollowsThePlacementRules) {
  const FramedCase& c = GetParam();
  XSession x;
  ASSERT_TRUE(x.Ready()) << "Xvfb did not start";
  ASSERT_TRUE(x.StartWindowManager()) << "openbox did not start";
  {
    // QSettings writes the file when it is destroyed at the end of this block, before the program
    // starts.
    QSettings stored(x.ConfigHome() + "/Palwick.conf", QSettings::IniFormat);
    stored.setValue("Tembrel/WinTop", c.storedTop);
    stored.setValue("Tembrel/WinLeft", c.storedLeft);
  }
  QProcess program;
  x.Start(program, KESTRUNE_BINARY);
  ASSERT_TRUE(program.waitForStarted(5000));
  const QString window = x.WaitForWindow(kTitle);
  ASSERT_FALSE(window.isEmpty()) << "no window appeared";

  std::optional<Outer> outer;
  Outer expected;
  QElapsedTimer clock;
  clock.start();
  // The window manager frames and moves the window on its own time. The check is therefore retried
  // every 50 ms for up to 3 s, and expected is recomputed from the current outer size each pass.
  do {
    QThread::msleep(50);
    outer = OuterRectangle(x, window);
    // In a do-while, continue goes to the condition, which loops on while outer is empty and time
    // remains.
    if (!outer) continue;
    // A client alone is 155 high, so anything taller proves a frame was added.
    ASSERT_GT(outer->height, 155) << "the window manager drew no frame";
    // The rules, in pixels, for the outer size the window manager gave it.
    expected = {c.storedLeft / 15, c.storedTop / 15, outer->width, outer->height};
    // The bottom and right rules come first and the clamps to 0 come after, so the top and left
    // edges win. For example, with an outer height of 176, BottomOnePixelPastTheEdge starts at y
    // 593 and 593+176=769 exceeds 768, so y becomes 768-176-28=564. Negative gives -20, which is
    // clamped to 0.
    if (expected.y + expected.height > 768) expected.y = 768 - expected.height - 28;
    if (expected.x + expected.width > 1024) expected.x = 1024 - expected.width;
    expected.y = std::max(expected.y, 0);
    expected.x = std::max(expected.x, 0);
  } while ((!outer || !(*outer == expected)) && clock.elapsed() < 3000);
  ASSERT_TRUE(outer.has_value());
  EXPECT_EQ(*outer, expected);

  ASSERT_TRUE(x.Keys(window, {"Escape"}));
  ASSERT_TRUE(program.waitForFinished(2000));
  EXPECT_EQ(program.exitCode(), 0);
  QSettings saved(x.ConfigHome() + "/Palwick.conf", QSettings::IniFormat);
  // The corrected position is what gets stored, not the original; Negative, for instance, saves 0
  // and 0.
  EXPECT_EQ(saved.value("Tembrel/WinTop").toInt(), expected.y * 15) << "saved as it stands";
  EXPECT_EQ(saved.value("Tembrel/WinLeft").toInt(), expected.x * 15);
}

// The name lambda makes each case's name the test name suffix, so names must stay letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Openbox, FramedPlacement,
                         ::testing::Values(FramedCase{"BottomOnePixelPastTheEdge", 8895, 1500},
                                           FramedCase{"FarBelow", 99999, 1500},
                                           FramedCase{"FarRight", 3000, 99999},
                                           FramedCase{"Negative", -300, -300},
                                           FramedCase{"OnScreen", 3000, 1500}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NoDisplay, SaysSoInOneLineAndExitsWithOne) {
  // An empty string means DISPLAY is left unset. ":97" is set as a display for the program to try
  // to open.
  for (const char* display : {"", ":97"}) {
    SCOPED_TRACE(std::string("DISPLAY=") + display);
    QTemporaryDir home;
    // Pre-filled so the run can be shown to leave the file byte for byte as it was.
    const QByteArray stored = "[Tembrel]\nMin=5\n";
    {
      QFile file(home.filePath("Palwick.conf"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(stored);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    // Removed so no platform choice from the surrounding environment reaches the program.
    environment.remove("QT_QPA_PLATFORM");
    if (*display != '\0') environment.insert("DISPLAY", display);
    environment.insert("XDG_CONFIG_HOME", home.path());
    QProcess program;
    program.setProcessEnvironment(environment);
    // Running there lets the core* check below see any core dump.
    program.setWorkingDirectory(home.path());  // where a core file would land
    program.start(KESTRUNE_BINARY);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "it aborted";
    EXPECT_EQ(program.exitCode(), 1);
    const QStringList said = QString::fromLocal8Bit(program.readAllStandardError())
                                 .split('\n', Qt::SkipEmptyParts)
                                 .filter(QRegularExpression("^(kestrune: |This application)"));
    ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
    EXPECT_TRUE(said[0].startsWith("kestrune: cannot open display")) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(*display != '\0' ? display : "DISPLAY not set"))
        << said[0].toStdString();
    EXPECT_TRUE(QDir(home.path()).entryList({"core*"}, QDir::Files).isEmpty());
    QFile file(home.filePath("Palwick.conf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), stored);
  }
}

// No DISPLAY is given, so each of these options must be answered before any window is needed. The
// German texts are matched as printed.
TEST(CommandLine, AnswersWithoutADisplay) {
  struct Case {
    QStringList arguments;
    int status;
    const char* out;
    const char* err;
  };
  for (const Case& c : {Case{{"--help"}, 0, "Aufruf: kestrune [Optionen]", ""},
                        Case{{"-v"}, 0, "kestrune 0.01\n", ""},
                        Case{{"--bogus"}, 2, "", "kestrune: unbekannte Option"}}) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(KESTRUNE_BINARY, c.arguments);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), c.status);
    const QByteArray out = program.readAllStandardOutput();
    const QByteArray err = program.readAllStandardError();
    EXPECT_TRUE(out.startsWith(c.out)) << out.toStdString();
    EXPECT_TRUE(err.startsWith(c.err)) << err.toStdString();
    // An unknown option is followed on stderr by the usage text on a new line.
    if (c.status == 2) {
      EXPECT_TRUE(err.contains("\nAufruf: kestrune")) << err.toStdString();
    }
  }
}

}  // namespace
}  // namespace kestrune

// The Qt application object is created before any test runs, so it outlives every QProcess and
// QSettings the tests create.
int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
