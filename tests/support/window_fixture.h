#pragma once

#include <QApplication>
#include <QTest>
#include <QTranslator>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "form/form1.h"
#include "platform/qt_message_box.h"
#include "startup/form_events.h"
#include "support/fakes.h"
#include "window/form_window.h"
#include "window/german_texts.h"

namespace kestrune::testing {

using Stored = std::map<std::string, std::string>;

/// Back to how the program starts, with none of Qt's German texts loaded. False when Qt's German
/// translations are not installed at all.
inline bool UnloadGermanTranslations() {
  QTranslator* loaded = UseGermanTranslations();
  if (loaded == nullptr) return false;
  QCoreApplication::removeTranslator(loaded);
  delete loaded;
  return QCoreApplication::translate("QLineEdit", "&Undo") == "&Undo";
}

/// The real window, shown offscreen at 15 twips per pixel, over a Form1 with scripted clock,
/// generator and store and the real message box.
struct WindowFixture {
  ScriptedClock clock;
  ScriptedGenerator generator;
  MemoryStore store;
  QtMessageBox messages;
  RecordingBeeper beeper;
  FakeScreen screen;
  Form1 form{Services{clock, generator, store, messages, beeper, screen}};
  FormWindow window{form, 15, 15};

  /// `stored` is what the settings store holds at start; by default auto-sort is off, so the
  /// window starts as designed.
  explicit WindowFixture(Stored stored = {{"Sort", "0"}}) {
    store.values = std::move(stored);
    clock.step = 0.01;  // pauses end at once
    ConnectHandlers(form);
    messages.SetParent(&window);
    Form_Load(form);
    window.show();
    window.FocusFirstEnabled();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
  }

  template <typename T = QWidget>
  T* Find(const char* name) const {
    return window.findChild<T*>(name);
  }

  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const Label& slot : form.Z) captions.push_back(slot.Caption());
    return captions;
  }
};

}  // namespace kestrune::testing
