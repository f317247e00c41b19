/*
 * Sounds the beep through the Qt application's own beep call.
 */
#include "platform/qt_beeper.h"

#include <QApplication>

namespace kestrune {

void QtBeeper::Beep() {
  QApplication::beep();
}

}  // namespace kestrune
