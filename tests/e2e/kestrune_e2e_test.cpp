// The built program on a real X server, driven by real key presses.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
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
    x.Start(program, KESTRUNE_BINARY);
    ASSERT_TRUE(program.waitForStarted(5000));
    window = x.WaitForWindow(kTitle);
    ASSERT_FALSE(window.isEmpty()) << "no window appeared";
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

}  // namespace
}  // namespace kestrune

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
