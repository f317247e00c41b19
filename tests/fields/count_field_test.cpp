/*
 * Tests the count field STX of Form1 through FormFixture: whatever is pasted or typed, the text is
 * cut back to at most two characters and a number of at most ten, with at most one beep per edit,
 * and the Z slots and OK follow the count that remains. The kCountPastes table covers pastes; hand
 * cases cover keystrokes, focus and a drawn series, and a seeded random run applies the same rules
 * to any edit.
 */
#include "fields/count_field.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "draw/draw_command.h"
#include "runtime/conversions.h"
#include "runtime/text.h"
#include "support/form_fixture.h"
#include "support/typing.h"
#include "support/typing_cases.h"

namespace kestrune {
namespace {

using testing::CountCase;
using testing::FormFixture;
using testing::kCountPastes;
using testing::Paste;
using testing::Type;

// The slots and OK must agree with the count the text stands for.
void ExpectSlotsMatchCount(const FormFixture& f, const std::string& context) {
  // NumOf gives the count, and slot i is inside when i < count, so for "5 " slots 0 to 4 show "00"
  // and are enabled while the rest show "__".
  const double count = NumOf(f.form.STX.Text());
  for (int i = 0; i < Form1::kSlots; ++i) {
    const bool inside = i < count;
    ASSERT_EQ(f.form.Z[i].Caption(), inside ? "00" : "__") << context << " slot " << i;
    ASSERT_EQ(f.form.Z[i].Enabled(), inside) << context << " slot " << i;
  }
  // A count of 0 leaves OK disabled, so nothing can be drawn.
  ASSERT_EQ(f.form.OK.Enabled(), count >= 1) << context;
}

class CountPasteTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountPasteTest, CapsTheTextAndMarksTheSlots) {
  const CountCase& c = GetParam();
  FormFixture f;
  f.form.STX.SetText("7");
  f.beeper.beeps = 0;
  Paste(f.form.STX, c.pasted);
  EXPECT_EQ(f.form.STX.Text(), c.after);
  EXPECT_EQ(f.beeper.beeps, c.beeps);
  for (int i = 0; i < Form1::kSlots; ++i) {
    EXPECT_EQ(f.form.Z[i].Caption(), i < c.slotsInside ? "00" : "__") << "slot " << i;
    EXPECT_EQ(f.form.Z[i].Enabled(), i < c.slotsInside) << "slot " << i;
  }
  EXPECT_EQ(f.form.OK.Enabled(), c.okEnabled);
  if (c.beeps > 0) {
    EXPECT_EQ(f.form.STX.SelStart(), 2U);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CountPasteTest, ::testing::ValuesIn(kCountPastes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CountField, FifteenTypedDigitByDigitBecomesTen) {
  FormFixture f;
  // Pasting "1" leaves the caret at 1; typing "5" there makes "15", which is over ten and is cut
  // to "10" with one beep and the caret at the end.
  Paste(f.form.STX, "1");
  EXPECT_EQ(f.form.STX.SelStart(), 1U);
  Type(f.form.STX, 1, 0, "5");
  EXPECT_EQ(f.form.STX.Text(), "10");
  EXPECT_EQ(f.form.STX.SelStart(), 2U);
  EXPECT_EQ(f.form.STX.SelLength(), 0U);
  EXPECT_EQ(f.beeper.beeps, 1);
  ExpectSlotsMatchCount(f, "15");
}

TEST(CountField, DigitTypedAfterDeletingTheFirstOfTwoFollowsTheRest) {
  FormFixture f;
  Type(f.form.STX, 0, 1, "");  // "10" becomes "0", the caret goes behind it
  EXPECT_EQ(f.form.STX.SelStart(), 1U);
  // Typing at the caret after the deletion appends to the remaining "0"; "05" stands for five, so
  // nothing is cut and nothing beeps.
  Type(f.form.STX, f.form.STX.SelStart(), 0, "5");
  EXPECT_EQ(f.form.STX.Text(), "05");
  EXPECT_EQ(f.beeper.beeps, 0);
  ExpectSlotsMatchCount(f, "05");
}

TEST(CountField, AnyChangeOfTheTextReplacesADrawnSeriesWithPlaceholders) {
  FormFixture f;
  Paste(f.form.STX, "5");
  f.generator.script = {};
  f.form.OK.Press();
  ASSERT_NE(f.form.Z[0].Caption(), "__");
  Type(f.form.STX, 1, 0, " ");  // the count stays 5
  EXPECT_EQ(f.form.STX.Text(), "5 ");
  // The count is unchanged, yet the drawn numbers must still give way to "00" in the first five
  // slots.
  ExpectSlotsMatchCount(f, "5 ");
}

TEST(CountField, FocusSelectsTheWholeText) {
  FormFixture f;
  f.form.STX.GotFocus();
  EXPECT_EQ(f.form.STX.SelStart(), 0U);
  EXPECT_EQ(f.form.STX.SelLength(), 2U);
  Type(f.form.STX, 0, 2, "3");
  EXPECT_EQ(f.form.STX.Text(), "3");
  ExpectSlotsMatchCount(f, "3");
}

TEST(CountField, AnyInputEndsShortAndAtMostTenWithAtMostOneBeep) {
  FormFixture f;
  std::mt19937 random(11);
  const char* const pieces[] = {"0", "1", "5", "9", ".", "-", " ", "a", "ö", "中", "\x01", "10"};
  for (int i = 0; i < 20000; ++i) {
    std::string input;
    // Each edit has up to five pieces, and about one in fifty also gets 500 nines to force a cut.
    for (int n = static_cast<int>(random() % 6); n > 0; --n) input += pieces[random() % 12];
    if (random() % 50 == 0) input += std::string(500, '9');
    const std::size_t length = CharCount(f.form.STX.Text());
    // The start lies in 0..length and the replaced length in 0..length-start, counted in
    // characters, so every edit falls within the current text.
    const std::size_t start = random() % (length + 1);
    const int beepsBefore = f.beeper.beeps;
    Type(f.form.STX, start, random() % (length - start + 1), input);
    ASSERT_LE(CharCount(f.form.STX.Text()), 2U) << input;
    ASSERT_LE(NumOf(f.form.STX.Text()), 10) << input;
    ASSERT_LE(f.beeper.beeps - beepsBefore, 1) << input;
    ExpectSlotsMatchCount(f, input);
  }
}

TEST(CountField, MegabytePasteIsCutToTen) {
  FormFixture f;
  // A megabyte of threes is cut to "10" with a single beep, not one per character cut away.
  Paste(f.form.STX, std::string(1 << 20, '3'));
  EXPECT_EQ(f.form.STX.Text(), "10");
  EXPECT_EQ(f.beeper.beeps, 1);
}

}  // namespace
}  // namespace kestrune
