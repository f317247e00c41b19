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

/// How the user writes numbers, as far as window positions need it (all texts UTF-8).
struct NumberFormat {
  std::string point = ".";
  std::string minus = "-";
  char32_t zero = U'0';  // the ten digits are the code points from this one on
};

/// The format that PosText writes and TextPos reads from now on, for the whole program. Until the
/// program sets the user's, it is the plain one: ASCII digits, "." and "-".
void SetNumberFormat(NumberFormat format);

/// `x` in the number format set, without group separators or blanks.
std::string PosText(float x);

/// The inverse of PosText: blanks around the number are ignored, ASCII digits and "-" are read as
/// well as the format's own, and so is an exponent ("1e38"); any other text, or one that is no
/// finite float, gives 0.
float TextPos(std::string_view text);

}  // namespace kestrune
