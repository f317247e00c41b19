#include "app/toolkit.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace kestrune {
namespace {

QtMessageHandler previousHandler = nullptr;
QStringList heldMessages;

QString Described(const char* variable) {
  return qEnvironmentVariableIsEmpty(variable)
             ? QString("%1 not set").arg(variable)
             : QString("%1=\"%2\"").arg(variable, qEnvironmentVariable(variable));
}

void HoldOrFail(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    heldMessages << qFormatLogMessage(type, context, message);
    return;
  }
  QString tried = Described("DISPLAY") + ", " + Described("WAYLAND_DISPLAY");
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    tried += ", platform \"" + qEnvironmentVariable("QT_QPA_PLATFORM") + "\"";
  }
  std::fprintf(stderr, "kestrune: cannot open display (%s)\n", tried.toLocal8Bit().constData());
  std::fflush(stderr);
  // Nothing is saved yet and nothing is lost: an exit, not an abort with a core dump.
  std::_Exit(1);
}

}  // namespace

void PrepareToolkit() {
  // On X11, Qt's shared-memory backing store waits for the X server after every flush; the slot
  // frame repaints many times within one draw, and for so small a window sending the pixels is
  // cheaper than that wait. A user's own setting wins.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
}

void GuardDisplayOpening() {
  previousHandler = qInstallMessageHandler(HoldOrFail);
}

void DisplayOpened() {
  qInstallMessageHandler(previousHandler);
  for (const QString& message : heldMessages) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  }
  heldMessages.clear();
}

}  // namespace kestrune
