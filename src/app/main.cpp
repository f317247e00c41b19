/*
 * Runs the program: when ReadCommandLine settles the run with an exit status, its text goes to the
 * parent console and that status is returned with no window made. Otherwise the services are built
 * and handed to Form1, its handlers connected, Form_Load run and the window shown; after the event
 * loop the settings store is flushed.
 */
#include <QApplication>
#include <QStringList>
#include <cstdio>

#include "app/command_line.h"
#include "app/toolkit.h"
#include "form/form1.h"
#include "platform/console.h"
#include "platform/number_format.h"
#include "platform/qt_beeper.h"
#include "platform/qt_message_box.h"
#include "platform/qt_screen.h"
#include "platform/qt_settings_store.h"
#include "platform/system_clock.h"
#include "runtime/conversions.h"
#include "runtime/mt_generator.h"
#include "startup/form_events.h"
#include "window/form_window.h"

int main(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const kestrune::CommandLineOutcome command = kestrune::ReadCommandLine(arguments);
  if (command.exitStatus) {
    kestrune::UseParentConsole();
    std::fputs(command.out.toLocal8Bit().constData(), stdout);
    std::fputs(command.err.toLocal8Bit().constData(), stderr);
    return *command.exitStatus;
  }

  kestrune::PrepareToolkit();
  // These two calls must bracket the QApplication constructor, where the display opens; toolkit
  // messages from it are held until DisplayOpened.
  kestrune::GuardDisplayOpening();
  QApplication app(argc, argv);
  kestrune::DisplayOpened();
  kestrune::SetNumberFormat(kestrune::UserNumberFormat());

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
  // The window is gone whatever happens here; a save that failed is said and shows in the status.
  const bool saved = store.Flush();
  // A nonzero loop status wins; with 0 from the loop, a failed save gives 1.
  return status != 0 ? status : (saved ? 0 : 1);
}
