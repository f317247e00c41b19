#pragma once

namespace kestrune {

/// Makes what the program prints reach the console it was started from. On Windows the program
/// is a window program, which starts without a console: there it joins its parent's console,
/// unless its output already goes somewhere (a file, a pipe). Elsewhere nothing needs doing.
void UseParentConsole();

}  // namespace kestrune
