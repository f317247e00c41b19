#pragma once

class QTranslator;

namespace kestrune {

/// Toolkit settings the window relies on; call before the QApplication is made.
void PrepareToolkit();

/// Qt's own German texts (the text boxes' menu, the message box's button), whatever the locale:
/// the whole window is German. Gives the translator installed, or null when Qt's translations are
/// not installed.
QTranslator* LoadGermanTranslations();

/// From here until DisplayOpened, the toolkit's messages are held back, and a failure to open the
/// display (which Qt treats as fatal, with an abort and advice to reinstall) ends the program with
/// one line on standard error naming what was tried, and status 1. Call before the QApplication
/// is made.
void GuardDisplayOpening();

/// The display is open: the held messages go out as usual, and so does everything after.
void DisplayOpened();

}  // namespace kestrune
