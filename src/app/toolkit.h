#pragma once

#include <QAccessible>

class QTranslator;

namespace kestrune {

/// Toolkit settings the window relies on; call before the QApplication is made.
void PrepareToolkit();

/// Qt's own German texts (the text boxes' menu, the action names a screen reader reads), whatever
/// the locale: the whole window is German. Loaded the first time they are asked for, as most
/// starts show none of them, and kept. Gives the translator installed, or null when Qt's
/// translations are not installed.
QTranslator* UseGermanTranslations();

/// While it lives, Qt's German texts are loaded as soon as a screen reader starts listening.
class GermanForScreenReaders final : public QAccessible::ActivationObserver {
 public:
  GermanForScreenReaders();
  ~GermanForScreenReaders() override;
  GermanForScreenReaders(const GermanForScreenReaders&) = delete;
  GermanForScreenReaders& operator=(const GermanForScreenReaders&) = delete;

  void accessibilityActiveChanged(bool active) override;
};

/// From here until DisplayOpened, the toolkit's messages are held back, and a failure to open the
/// display (which Qt treats as fatal, with an abort and advice to reinstall) ends the program with
/// one line on standard error naming what was tried, and status 1. Call before the QApplication
/// is made.
void GuardDisplayOpening();

/// The display is open: the held messages go out as usual, and so does everything after.
void DisplayOpened();

}  // namespace kestrune
