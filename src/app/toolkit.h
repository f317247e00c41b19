#pragma once

namespace kestrune {

/// Toolkit settings the window relies on; call before the QApplication is made.
void PrepareToolkit();

/// From here until DisplayOpened, the toolkit's messages are held back, and a failure to open the
/// display (which Qt treats as fatal, with an abort and advice to reinstall) ends the program with
/// one line on standard error naming what was tried, and status 1. Call before the QApplication
/// is made.
void GuardDisplayOpening();

/// The display is open: the held messages go out as usual, and so does everything after.
void DisplayOpened();

}  // namespace kestrune
