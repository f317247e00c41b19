#include <QApplication>

#include "app/form1.h"
#include "app/form_events.h"
#include "app/form_window.h"
#include "app/qt_services.h"
#include "runtime/clock.h"
#include "runtime/generator.h"
#include "runtime/qt_settings_store.h"

int main(int argc, char* argv[]) {
  kestrune::PrepareToolkit();
  QApplication app(argc, argv);

  kestrune::SystemClock clock;
  kestrune::MtGenerator generator;
  kestrune::QtSettingsStore store;
  kestrune::QtMessageBox messages;
  kestrune::QtBeeper beeper;
  kestrune::QtScreen screen;
  kestrune::Form1 form{kestrune::Services{clock, generator, store, messages, beeper, screen}};
  kestrune::ConnectHandlers(form);

  kestrune::FormWindow window(form, screen.TwipsPerPixelX(), screen.TwipsPerPixelY());
  messages.SetParent(&window);
  kestrune::Form_Load(form);
  window.show();
  window.FocusFirstEnabled();
  const int status = QApplication::exec();
  store.Flush();
  return status;
}
