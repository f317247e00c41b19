#pragma once

namespace kestrune {

class Form1;

/// Start-up, in the normal window state only and where the program can place its window: puts the
/// window where it was last closed (or 32 pixels from the top and left edges), then pulls it back
/// onto the screen.
void PlaceWindow(Form1& form);

/// Once the window system has framed the window: pulls it back again with its true outer size,
/// from where the start-up placement was asked to put it. Moves nothing that is already right.
void RefitToFrame(Form1& form);

/// Close, in the normal window state only and where the program can place its window: stores the
/// window's top and left.
void SavePosition(Form1& form);

}  // namespace kestrune
