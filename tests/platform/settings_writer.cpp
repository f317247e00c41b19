// Helper of the settings tests: writes the seven keys, all holding one text, as a closing copy
// of the program does, into the settings under the given folder.
#include <QCoreApplication>
#include <QSettings>

#include "platform/qt_settings_store.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  if (argc != 3) return 2;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromLocal8Bit(argv[1]));
  kestrune::QtSettingsStore store;
  for (const char* key : {"WinTop", "WinLeft", "Min", "Max", "Stellen", "Sort", "Doppelt"}) {
    store.WriteSetting("Palwick", "Tembrel", key, argv[2]);
  }
  return store.Flush() ? 0 : 1;
}
