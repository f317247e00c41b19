#include "app/toolkit.h"

#include <QByteArray>
#include <QtGlobal>

namespace kestrune {

void PrepareToolkit() {
  // On X11, Qt's shared-memory backing store waits for the X server after every flush; the slot
  // frame repaints many times within one draw, and for so small a window sending the pixels is
  // cheaper than that wait. A user's own setting wins.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
}

}  // namespace kestrune
