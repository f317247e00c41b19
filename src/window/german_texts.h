#pragma once

#include <QAccessible>

class QTranslator;

namespace kestrune {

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

}  // namespace kestrune
