#pragma once

namespace kestrune {

class Form1;

/// Start-up, in the normal window state only: puts the window where it was last closed (or 32
/// pixels from the top and left edges), then pulls it back onto the screen.
void PlaceWindow(Form1& form);

/// Close, in the normal window state only: stores the window's top and left.
void SavePosition(Form1& form);

}  // namespace kestrune
