#pragma once

namespace kestrune {

class Form1;

/// Start-up: puts the stored smallest, largest, count, auto-sort and duplicates into the window;
/// each write that changes a value runs that control's handler.
void RestoreInputs(Form1& form);

/// Close: stores the position (only in the normal window state) and the five inputs.
void Form_Unload(Form1& form);

/// The exit button: closes the window, which saves the settings and ends the program.
void EX_Click(Form1& form);

}  // namespace kestrune
