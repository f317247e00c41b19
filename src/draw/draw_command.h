#pragma once

namespace kestrune {

class Form1;

/// The draw button: checks the count and the range, puts an inverted range in order when
/// duplicates are allowed, then rolls the slots through a few draws 5 ms apart. OK is disabled
/// while it runs and enabled, with the focus, when it ends.
void OK_Click(Form1& form);

}  // namespace kestrune
