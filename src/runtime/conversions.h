#pragma once

#include <string>
#include <string_view>

namespace kestrune {

/// The number that begins `text` after any leading blanks: an optional "-", then digits with at
/// most one "." among them. Anything else ends the number; no digits at all gives 0. The result is
/// always finite (hundreds of digits saturate at the largest double) and never -0.
double NumOf(std::string_view text);

/// The shortest plain decimal text that NumOf reads back as exactly `x`: never an exponent, "-"
/// only before a negative non-zero number, no ".0" on whole numbers, and "0" before the point of a
/// number between -1 and 1 ("0.5"), so a range field can only ever settle on a whole number.
std::string NumText(double x);

/// `x` in the user's number format, without group separators or blanks.
std::string PosText(float x);

/// The inverse of PosText; a text that is no finite number gives 0.
float TextPos(std::string_view text);

}  // namespace kestrune
