#pragma once

namespace kestrune {

class Form1;

/// The smallest and the largest field keep the plain decimal text of the number they begin with,
/// at most two characters; a longer text is cut back to its first two with a beep.
void MinZ_Change(Form1& form);
void MaxZ_Change(Form1& form);

/// Entering a range field selects its whole text.
void MinZ_GotFocus(Form1& form);
void MaxZ_GotFocus(Form1& form);

}  // namespace kestrune
