/*
 * Tables of user edits for the tests that type into the window's fields. Each case gives the text
 * before, the selection replaced, the input and what must show afterwards. kRangeTyping is run
 * against both range fields, MinZ and MaxZ, and checks text, caret and beeps. kCountPastes is
 * pasted over the count field STX and also checks which slots are enabled and whether OK is. Each
 * operator<< prints only the case name, so a parameterized failure reports the case by name.
 */
#pragma once

#include <cstddef>
#include <ostream>

namespace kestrune::testing {

/// What a user does to a range field and what the field shows afterwards.
struct TypingCase {
  const char* name;
  const char* before;
  // Counted in characters: ThirdDigitBetween puts the caret at 1 in "12", so "3" lands in the
  // middle and the cut to two digits leaves "13".
  std::size_t start, length;  // the selection the input replaces; length 0 is a caret
  const char* input;
  const char* after;
  // Caret position after the edit, in characters: PasteHundred leaves "10" with the caret at 2.
  std::size_t caret;
  // Beeps from this one edit alone; the test zeroes the count first.
  int beeps;
};

inline std::ostream& operator<<(std::ostream& out, const TypingCase& c) {
  return out << c.name;
}

// clang-format off
inline const TypingCase kRangeTyping[] = {
    {"DeleteAllShowsZero",          "42",  0, 2, "",     "0",  1, 0},
    {"DigitAfterZeroReplacesIt",    "0",   1, 0, "5",    "5",  1, 0},
    {"DigitBeforeZeroKeepsBoth",    "0",   0, 0, "5",    "50", 1, 0},
    {"PointAfterDigitIsDropped",    "7",   1, 0, ".",    "7",  1, 0},
    {"LetterAfterDigitIsDropped",   "7",   1, 0, "x",    "7",  1, 0},
    {"LetterBeforeDigitGivesZero",  "7",   0, 0, "x",    "0",  1, 0},
    {"ThirdDigitAtEndIsCut",        "12",  2, 0, "3",    "12", 2, 1},
    {"ThirdDigitAtStartIsKept",     "12",  0, 0, "3",    "31", 2, 1},
    {"ThirdDigitBetween",           "12",  1, 0, "3",    "13", 2, 1},
    {"MinusBeforeDigit",            "5",   0, 0, "-",    "-5", 1, 0},
    {"DigitAfterNegativeIsCut",     "-5",  2, 0, "0",    "-5", 2, 1},
    {"MinusOverAllGivesZero",       "42",  0, 2, "-",    "0",  1, 0},
    {"PointBeforeDigitEndsAsZero",  "5",   0, 0, ".",    "0",  1, 1},
    {"PasteOneAndAHalf",            "99",  0, 2, "1.5",  "1",  1, 1},
    {"PasteWithLeadingBlank",       "99",  0, 2, " 42",  "42", 2, 0},
    {"PasteLeadingZeros",           "99",  0, 2, "007",  "7",  1, 0},
    {"PasteHundred",                "99",  0, 2, "100",  "10", 2, 1},
    {"PasteZeroOneTwoThree",        "99",  0, 2, "0123", "12", 2, 1},
    {"PasteWordGivesZero",          "99",  0, 2, "Größte", "0", 1, 0},
    {"DeleteFirstOfTwoPutsCaretAfterTheRest", "12", 0, 1, "", "2", 1, 0},
};
// clang-format on

/// A text pasted over the whole count field, which held "7", and what follows.
struct CountCase {
  const char* name;
  const char* pasted;
  const char* after;
  int beeps;
  // Slots Z0 up to this count must show "00" and be enabled, the rest "__" and disabled; "5abc"
  // keeps "5a" and still gives 5.
  int slotsInside;
  bool okEnabled;
};

inline std::ostream& operator<<(std::ostream& out, const CountCase& c) {
  return out << c.name;
}

// clang-format off
inline const CountCase kCountPastes[] = {
    {"Letter",          "a",    "a",  0, 0,  false},
    {"Zero",            "0",    "0",  0, 0,  false},
    {"MinusOne",        "-1",   "-1", 0, 0,  false},
    {"Ten",             "10",   "10", 0, 10, true},
    {"OneTwoThree",     "123",  "10", 1, 10, true},
    {"FiveAndLetters",  "5abc", "5a", 1, 5,  true},
    {"ZeroOneZero",     "010",  "01", 1, 1,  true},
    {"Empty",           "",     "",   0, 0,  false},
    {"Half",            ".5",   ".5", 0, 1,  false},
    {"Eleven",          "11",   "10", 1, 10, true},
    {"BlankFive",       " 5",   " 5", 0, 5,  true},
    {"Hundreds",        "999999999999999999999", "10", 1, 10, true},
};
// clang-format on

}  // namespace kestrune::testing
