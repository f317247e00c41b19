#pragma once

#include <string>

namespace kestrune {

class Form1;

/// One number from the range in MinZ..MaxZ, read afresh from the fields.
double RndZ(Form1& form);

/// Draws a whole series into the slots inside the count, without repeats unless duplicates are
/// allowed, sorts it when auto-sort is on and repaints the slot frame at once.
void Zufall(Form1& form);

/// The caption of a drawn number: the last two characters of "00" followed by its text.
std::string SlotCaption(double number);

}  // namespace kestrune
