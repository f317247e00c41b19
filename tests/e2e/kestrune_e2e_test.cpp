// The built program on a real X server, driven by real key presses.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

#include "e2e/x_session.h"

namespace kestrune {
namespace {

using testing::XSession;

const QString kTitle = "Kestrune  v0.01";

class Kestrune : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.Ready()) << "Xvfb did not start";
    Start();
  }

  void Start() {
    x.Start(program, KESTRUNE_BINARY);
    ASSERT_TRUE(program.waitForStarted(5000));
    window = x.WaitForWindow(kTitle);
    ASSERT_FALSE(window.isEmpty()) << "no window appeared";
  }

  void CloseWithEscape() {
    ASSERT_TRUE(x.Keys(window, {"Escape"}));
    ASSERT_TRUE(program.waitForFinished(2000));
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  }

  QString SettingsFile() const { return x.ConfigHome() + "/Palwick.conf"; }

  QByteArray SettingsText() const {
    QFile file(SettingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(2000);
    }
  }

  XSession x;
  QProcess program;
  QString window;
};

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
  for (int i = 0; i < 50 && (after.isEmpty() || after == before); ++i) {
    QThread::msleep(50);
    after = x.Picture(window);
  }
  EXPECT_NE(after, before) << "Enter did not change the slots";

  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(x.Keys(window, {"Escape"}));
  ASSERT_TRUE(program.waitForFinished(1000)) << "still running a second after Esc";
  EXPECT_LT(clock.elapsed(), 1500);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

TEST_F(Kestrune, InputsAndPlaceSurviveARestart) {
  EXPECT_TRUE(SettingsText().isEmpty()) << "a first start writes nothing before it closes";
  ASSERT_TRUE(x.Run("xdotool", {"windowmove", "--sync", window, "100", "200"}));
  // From OK: Tab to the auto-sort box and clear it, then on to the fields and the duplicates box.
  ASSERT_TRUE(x.Keys(window, {"Tab", "space", "Tab", "Tab", "Tab", "5", "Tab", "2", "0", "Tab", "7",
                              "Tab", "space"}));
  CloseWithEscape();

  QSettings stored(SettingsFile(), QSettings::IniFormat);
  stored.beginGroup("Tembrel");
  EXPECT_EQ(stored.value("Min").toString(), "5");
  EXPECT_EQ(stored.value("Max").toString(), "20");
  EXPECT_EQ(stored.value("Stellen").toString(), "7");
  EXPECT_EQ(stored.value("Sort").toString(), "0");
  EXPECT_EQ(stored.value("Doppelt").toString(), "1");
  EXPECT_EQ(stored.value("WinTop").toString(), "3000");
  EXPECT_EQ(stored.value("WinLeft").toString(), "1500");
  const QByteArray first = SettingsText();

  Start();
  const QByteArray geometry = x.Run("xdotool", {"getwindowgeometry", window}).value_or("");
  EXPECT_TRUE(geometry.contains("Position: 100,200")) << geometry.toStdString();
  CloseWithEscape();
  EXPECT_EQ(SettingsText(), first) << "the restored inputs were saved unchanged";
}

TEST_F(Kestrune, KilledRunLeavesTheFileAsItWas) {
  CloseWithEscape();
  const QByteArray before = SettingsText();
  ASSERT_FALSE(before.isEmpty());
  Start();
  ASSERT_TRUE(x.Keys(window, {"Tab", "Tab", "Tab", "Tab", "3", "Return"}));
  program.kill();
  ASSERT_TRUE(program.waitForFinished(2000));
  EXPECT_EQ(SettingsText(), before);
}

TEST_F(Kestrune, FailedSaveClosesAtOnceAndExitsWithOne) {
  program.kill();
  ASSERT_TRUE(program.waitForFinished(2000));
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
  ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
  EXPECT_TRUE(said[0].contains(SettingsFile())) << said[0].toStdString();
  EXPECT_TRUE(QFileInfo(SettingsFile()).isDir());
}

}  // namespace
}  // namespace kestrune

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
