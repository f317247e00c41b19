#pragma once

namespace kestrune {

class Form1;

/// The count field: caps its number at 10 and its text at two characters, with a beep when it cut
/// the input back; marks the slots inside the count "00" and the others "__" greyed; enables OK
/// exactly for a count of at least 1.
void STX_Change(Form1& form);

/// Entering the count field selects its whole text.
void STX_GotFocus(Form1& form);

}  // namespace kestrune
