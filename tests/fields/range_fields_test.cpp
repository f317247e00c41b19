/*
 * Tests the range fields MinZ and MaxZ of Form1, which keep a number of at most two characters,
 * written as NumText writes it. The kRangeTyping table runs each case on both fields; hand cases
 * cover deleting then typing, focus selection, how deep the change handler nests while it rewrites
 * its own text, and megabyte pastes. A seeded random run checks that any edit ends between -9 and
 * 99 with at most one beep.
 */
#include "fields/range_fields.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <random>
#include <string>

#include "runtime/conversions.h"
#include "runtime/text.h"
#include "support/form_fixture.h"
#include "support/typing.h"
#include "support/typing_cases.h"

namespace kestrune {
namespace {

using testing::FormFixture;
using testing::kRangeTyping;
using testing::Type;
using testing::TypingCase;

class RangeTypingTest : public ::testing::TestWithParam<TypingCase> {};

TEST_P(RangeTypingTest, EndsNormalWithCaretAndBeeps) {
  const TypingCase& c = GetParam();
  // Both fields must act alike, so each case runs once per field on a new fixture, and
  // SCOPED_TRACE names the field when one fails.
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which == 0 ? "MinZ" : "MaxZ");
    FormFixture f;
    TextBox& field = which == 0 ? f.form.MinZ : f.form.MaxZ;
    field.SetText(c.before);
    f.beeper.beeps = 0;
    Type(field, c.start, c.length, c.input);
    EXPECT_EQ(field.Text(), c.after);
    EXPECT_EQ(field.SelStart(), c.caret);
    EXPECT_EQ(field.SelLength(), 0U);
    EXPECT_EQ(f.beeper.beeps, c.beeps);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RangeTypingTest, ::testing::ValuesIn(kRangeTyping),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RangeFields, DigitTypedAfterDeletingTheFirstOfTwoFollowsTheRest) {
  FormFixture f;
  f.form.MinZ.SetText("12");
  Type(f.form.MinZ, 0, 1, "");
  // Deleting the "1" of "12" leaves "2", and "5" typed at the caret lands behind it, giving "25".
  Type(f.form.MinZ, f.form.MinZ.SelStart(), 0, "5");
  EXPECT_EQ(f.form.MinZ.Text(), "25");
}

TEST(RangeFields, FocusSelectsTheWholeText) {
  FormFixture f;
  f.form.MaxZ.GotFocus();
  EXPECT_EQ(f.form.MaxZ.SelStart(), 0U);
  EXPECT_EQ(f.form.MaxZ.SelLength(), 2U);
  Type(f.form.MaxZ, f.form.MaxZ.SelStart(), f.form.MaxZ.SelLength(), "7");
  EXPECT_EQ(f.form.MaxZ.Text(), "7");
  f.form.MinZ.GotFocus();
  EXPECT_EQ(f.form.MinZ.SelLength(), 1U);
}

TEST(RangeFields, ChangeHandlerNestsAtMostFourDeep) {
  FormFixture f;
  int depth = 0;
  int deepest = 0;
  // The wrapper counts how deep MinZ_Change reenters itself, since each text it writes runs the
  // handler again before the write returns.
  f.form.MinZ.onChange = [&] {
    deepest = std::max(deepest, ++depth);
    MinZ_Change(f.form);
    --depth;
  };
  testing::Paste(f.form.MinZ, "1.5");
  // "1.5" takes two nested rewrites below the first call; ".5" takes three and ends as "0".
  EXPECT_EQ(deepest, 3);
  testing::Paste(f.form.MinZ, ".5");
  EXPECT_EQ(deepest, 4);
  EXPECT_EQ(f.form.MinZ.Text(), "0");
}

// Texts of every kind: digits by the hundred, points, minus signs, blanks, letters, umlauts,
// CJK, control characters.
std::string RandomText(std::mt19937& random) {
  static const char* const pieces[] = {"0", "1", "5",  "9",    ".",    "-", " ", "\t", "a",  "x",
                                       "e", "ö", "中", "\x01", "\x7f", "+", ",", "E5", "inf"};
  std::uniform_int_distribution<int> lengthOf(0, 12);
  std::uniform_int_distribution<std::size_t> pieceOf(0, std::size(pieces) - 1);
  std::string text;
  const int length = lengthOf(random);
  for (int i = 0; i < length; ++i) text += pieces[pieceOf(random)];
  // One text in twenty gets 300 to 699 nines appended, so numbers far beyond two digits are
  // covered.
  if (random() % 20 == 0) text += std::string(300 + random() % 400, '9');
  return text;
}

TEST(RangeFields, AnyInputEndsNormalAndShortWithAtMostOneBeep) {
  FormFixture f;
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    TextBox& field = i % 2 == 0 ? f.form.MinZ : f.form.MaxZ;
    const std::string input = RandomText(random);
    const std::size_t length = CharCount(field.Text());
    const std::size_t start = random() % (length + 1);
    const int beepsBefore = f.beeper.beeps;
    Type(field, start, random() % (length - start + 1), input);
    const std::string& text = field.Text();
    ASSERT_LE(CharCount(text), 2U) << input;
    // The text must equal NumText of its own number, so only a text in the form NumText writes may
    // remain.
    ASSERT_EQ(NumText(NumOf(text)), text) << input;
    ASSERT_GE(NumOf(text), -9);
    ASSERT_LE(NumOf(text), 99);
    ASSERT_LE(f.beeper.beeps - beepsBefore, 1) << input;
  }
}

TEST(RangeFields, MegabytePasteEndsAsTwoDigits) {
  FormFixture f;
  // A megabyte of sevens lies far beyond the range of a double; the field ends with two characters
  // after a single beep.
  testing::Paste(f.form.MinZ, std::string(1 << 20, '7'));
  EXPECT_EQ(f.form.MinZ.Text(), "17");  // the largest double's text begins with 17
  EXPECT_EQ(f.beeper.beeps, 1);
  // A megabyte of letters holds no number, and the field ends as "0".
  testing::Paste(f.form.MaxZ, std::string(1 << 20, 'x'));
  EXPECT_EQ(f.form.MaxZ.Text(), "0");
}

}  // namespace
}  // namespace kestrune
