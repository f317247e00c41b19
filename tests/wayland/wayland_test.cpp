// The real window under a headless Wayland compositor (weston), where a program cannot place its
// own window: it starts, draws, and leaves the stored place in the file as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <string>
#include <vector>

#include "platform/qt_settings_store.h"
#include "startup/form_events.h"
#include "support/form_fixture.h"
#include "window/form_window.h"

namespace kestrune {
namespace {

TEST(Wayland, DrawsAndLeavesTheStoredPlaceAsItWas) {
  ASSERT_TRUE(QGuiApplication::platformName().startsWith("wayland"))
      << QGuiApplication::platformName().toStdString();
  QTemporaryDir config;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
  {
    QFile file(config.filePath("Palwick.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Tembrel]\nWinTop=3000\nWinLeft=6000\nSort=0\n");
  }
  QtSettingsStore store;
  testing::FormFixture f(&store);
  f.clock.step = 0.01;  // pauses end at once
  {
    FormWindow window(f.form, 15, 15);
    Form_Load(f.form);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.FocusFirstEnabled();
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_NE(f.form.Z[0].Caption(), "00") << "Enter drew nothing";
    window.close();
  }
  ASSERT_TRUE(f.form.Unloaded());
  ASSERT_TRUE(store.Flush());
  QSettings saved(config.filePath("Palwick.conf"), QSettings::IniFormat);
  EXPECT_EQ(saved.value("Tembrel/WinTop").toString().toStdString(), "3000");
  EXPECT_EQ(saved.value("Tembrel/WinLeft").toString().toStdString(), "6000");
  EXPECT_EQ(saved.value("Tembrel/Stellen").toString().toStdString(), "10")
      << "the rest is saved as usual";
}

}  // namespace
}  // namespace kestrune

// Starts weston with its headless backend on a socket of its own, then the test on it.
int main(int argc, char* argv[]) {
  QTemporaryDir runtime;
  QFile::setPermissions(runtime.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  QProcess weston;
  weston.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  weston.start("weston", {"--backend=headless-backend.so", "--socket=kestrune-test",
                          "--idle-time=0", "--no-config"});
  if (!weston.waitForStarted(5000)) {
    std::fprintf(stderr, "weston did not start\n");
    return 1;
  }
  for (int i = 0; i < 100 && !QFile::exists(runtime.filePath("kestrune-test")); ++i) {
    QThread::msleep(50);
  }
  qputenv("WAYLAND_DISPLAY", "kestrune-test");
  qputenv("QT_QPA_PLATFORM", "wayland");
  int status = 0;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    status = RUN_ALL_TESTS();
  }
  weston.terminate();
  weston.waitForFinished(5000);
  return status;
}
