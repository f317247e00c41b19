#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <optional>

namespace kestrune::testing {

/// A private X server (Xvfb) for the life of the object, and helpers that run programs on it.
class XSession {
 public:
  explicit XSession(int width = 1024, int height = 768) {
    // No reset when the last client goes: a program that connects meanwhile would be refused.
    server_.start("Xvfb",
                  {"-displayfd", "1", "-screen", "0", QString("%1x%2x24").arg(width).arg(height),
                   "-nolisten", "tcp", "-noreset"});
    if (server_.waitForStarted(5000) && server_.waitForReadyRead(10000)) {
      display_ = ":" + QString::fromLatin1(server_.readLine().trimmed());
    }
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert("DISPLAY", display_);
    environment_.remove("WAYLAND_DISPLAY");
    environment_.remove("QT_QPA_PLATFORM");
    environment_.insert("XDG_CONFIG_HOME", config_.path());
  }
  ~XSession() {
    for (QProcess* process : {&launcher_, &dbus_}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->terminate();
      if (!process->waitForFinished(3000)) process->kill();
      process->waitForFinished(1000);
    }
    windowManager_.terminate();
    windowManager_.waitForFinished(5000);
    server_.terminate();
    server_.waitForFinished(5000);
  }
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool Ready() const { return display_.size() > 1; }
  /// What the window manager said, for a failure's message.
  QByteArray WindowManagerOutput() { return windowManager_.readAll(); }
  /// Sets a variable for every program started from here on.
  void SetVariable(const QString& name, const QString& value) { environment_.insert(name, value); }
  QString ConfigHome() const { return config_.path(); }
  const QProcessEnvironment& Environment() const { return environment_; }

  /// Runs a helper program to its end and gives its standard output; nothing on failure.
  std::optional<QByteArray> Run(const QString& program, const QStringList& arguments,
                                int timeoutMs = 10000) {
    QProcess process;
    process.setProcessEnvironment(environment_);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
      process.kill();
      process.waitForFinished(1000);
      return std::nullopt;
    }
    return process.readAllStandardOutput().trimmed();
  }

  /// Starts a window manager that frames windows (openbox) and waits until it runs; a second try
  /// if the first one does not come up within five seconds.
  bool StartWindowManager() {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (windowManager_.state() != QProcess::NotRunning) {
        windowManager_.kill();
        windowManager_.waitForFinished(2000);
      }
      windowManager_.setProcessChannelMode(QProcess::MergedChannels);
      Start(windowManager_, "openbox", {"--sm-disable"});
      if (!windowManager_.waitForStarted(5000)) continue;
      for (int i = 0; i < 100 && windowManager_.state() == QProcess::Running; ++i) {
        const auto check = Run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
        if (check && check->contains("window id")) return true;
        QThread::msleep(50);
      }
    }
    return false;
  }

  /// A D-Bus session of its own with the accessibility bus (AT-SPI) on this display, and a home
  /// and runtime folder of their own for every program started from here on. GSettings keeps
  /// its values in memory unless a backend is set before.
  bool StartAccessibilityBus() {
    if (!runtime_.isValid() || !home_.isValid()) return false;
    QFile::setPermissions(runtime_.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    SetVariable("XDG_RUNTIME_DIR", runtime_.path());
    SetVariable("HOME", home_.path());
    // Services the bus starts (the desktop portal) take its environment as it is now.
    if (!environment_.contains("GSETTINGS_BACKEND")) SetVariable("GSETTINGS_BACKEND", "memory");
    Start(dbus_, "dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (!dbus_.waitForStarted(5000) || !dbus_.waitForReadyRead(5000)) return false;
    SetVariable("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(dbus_.readLine().trimmed()));
    Start(launcher_, "/usr/libexec/at-spi-bus-launcher", {"--launch-immediately"});
    return launcher_.waitForStarted(5000);
  }
  QString RuntimeDir() const { return runtime_.path(); }
  QString Home() const { return home_.path(); }

  /// Starts a program on this display in the background.
  void Start(QProcess& process, const QString& program, const QStringList& arguments = {}) {
    process.setProcessEnvironment(environment_);
    process.start(program, arguments);
  }

  /// Waits for a visible window with exactly this title and gives its id.
  QString WaitForWindow(const QString& title) {
    const auto found =
        Run("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"});
    return found ? QString::fromLatin1(*found).section('\n', 0, 0) : QString();
  }

  /// Real key presses (XTEST) into the given window, which first takes the input focus.
  bool Keys(const QString& window, const QStringList& keys) {
    if (!Run("xdotool", {"windowfocus", "--sync", window})) return false;
    QStringList arguments{"key", "--delay", "30"};
    arguments += keys;
    return Run("xdotool", arguments).has_value();
  }

  /// Real key presses into whichever window has the input focus.
  bool Type(const QStringList& keys) {
    QStringList arguments{"key", "--delay", "30"};
    arguments += keys;
    return Run("xdotool", arguments).has_value();
  }

  /// The window's picture, as raw pixels.
  QByteArray Picture(const QString& window) {
    return Run("import", {"-window", window, "-depth", "8", "rgb:-"}).value_or(QByteArray());
  }

 private:
  QProcess server_;
  QProcess windowManager_;
  QString display_;
  QTemporaryDir config_;
  QTemporaryDir runtime_;
  QTemporaryDir home_;
  QProcess dbus_;
  QProcess launcher_;
  QProcessEnvironment environment_;
};

}  // namespace kestrune::testing
