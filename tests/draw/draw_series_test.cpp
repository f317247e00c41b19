/*
 * Checks how a series is drawn into the form's slots through a FormFixture. SlotCaption turns a
 * number into a two-character caption, and RndZ maps one generator value into the range held by
 * the smallest and largest fields. Zufall fills the slots inside the count field and draws again
 * on a repeat unless duplicates are allowed. Each Zufall test first sets the range and count and
 * greys the slots outside the count, then reads back the captions, the generator calls and the
 * captions recorded at each repaint.
 */
#include "draw/draw_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "form/form1.h"
#include "runtime/conversions.h"
#include "support/form_fixture.h"

namespace kestrune {
namespace {

using testing::FormFixture;

// The slots outside the count as the count field leaves them.
void MarkOutside(FormFixture& f, int count) {
  for (int i = count; i < Form1::kSlots; ++i) {
    // The placeholder "__" and the disabled state are what the Zufall tests later expect to find
    // unchanged in these slots.
    f.form.Z[i].SetCaption("__");
    f.form.Z[i].SetEnabled(false);
  }
}

void SetUpDraw(FormFixture& f, const char* smallest, const char* largest, int count) {
  f.form.MinZ.SetText(smallest);
  f.form.MaxZ.SetText(largest);
  f.form.STX.SetText(std::to_string(count));
  MarkOutside(f, count);
}

// Keeps only the first count captions, the slots a draw fills; the greyed rest is checked on its
// own.
std::vector<std::string> Series(const FormFixture& f, int count) {
  std::vector<std::string> captions = f.Captions();
  captions.resize(count);
  return captions;
}

struct CaptionCase {
  double number;
  const char* caption;
};

std::ostream& operator<<(std::ostream& out, const CaptionCase& c) {
  return out << c.number;
}

class SlotCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

// Each expected caption is the last two characters of "00" followed by the number's text: 7 gives
// "007", so "07"; -5 gives "00-5", so "-5"; 3.5 gives "003.5", so ".5".
TEST_P(SlotCaptionTest, ShowsTheLastTwoCharactersOfZeroZeroAndTheNumber) {
  EXPECT_EQ(SlotCaption(GetParam().number), GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(Table, SlotCaptionTest,
                         ::testing::Values(CaptionCase{7, "07"}, CaptionCase{0, "00"},
                                           CaptionCase{42, "42"}, CaptionCase{99, "99"},
                                           CaptionCase{-5, "-5"}, CaptionCase{-9, "-9"},
                                           CaptionCase{3.5, ".5"}));

struct RndZCase {
  const char* smallest;
  const char* largest;
  float r;
  double number;
};

std::ostream& operator<<(std::ostream& out, const RndZCase& c) {
  return out << c.smallest << ".." << c.largest << " r=" << c.r;
}

class RndZTest : public ::testing::TestWithParam<RndZCase> {};

TEST_P(RndZTest, MapsRToTheRange) {
  FormFixture f;
  const RndZCase& c = GetParam();
  f.form.MinZ.SetText(c.smallest);
  f.form.MaxZ.SetText(c.largest);
  // The expected numbers fit smallest + floor(r × (largest − smallest + 1)): for 1..10 and r = 0.5
  // that is 1 + 5 = 6.
  f.generator.script = {c.r};
  EXPECT_EQ(RndZ(f.form), c.number);
}

// The largest float below 1, so that r × 100 over 0..99 stays just under 100 and gives 99, the top
// of the range.
constexpr float kHighestR = 1.0F - 0x1.0p-24F;

INSTANTIATE_TEST_SUITE_P(
    Table, RndZTest,
    ::testing::Values(RndZCase{"0", "99", 0.0F, 0}, RndZCase{"0", "99", kHighestR, 99},
                      RndZCase{"-9", "99", 0.0F, -9}, RndZCase{"-9", "99", kHighestR, 99},
                      RndZCase{"-9", "-1", kHighestR, -1}, RndZCase{"1", "10", 0.5F, 6},
                      RndZCase{"7", "7", kHighestR, 7}));

// A range that holds exactly as many numbers as the count: every draw shows each of them once.
struct FullRangeCase {
  const char* name;
  const char* smallest;
  const char* largest;
  int count;
  std::vector<std::string> sortedSeries;
};

class FullRangeTest : public ::testing::TestWithParam<FullRangeCase> {};

TEST_P(FullRangeTest, ShowsEachNumberOnce) {
  const FullRangeCase& c = GetParam();
  FormFixture f;
  SetUpDraw(f, c.smallest, c.largest, c.count);
  for (int draw = 0; draw < 50; ++draw) {
    SCOPED_TRACE("draw " + std::to_string(draw));
    Zufall(f.form);
    std::vector<std::string> series = Series(f, c.count);
    // A full range allows any order, so only the sorted series is fixed. The sort is by text, so
    // "-1" comes before "-9".
    std::sort(series.begin(), series.end());
    ASSERT_EQ(series, c.sortedSeries);
    for (int i = c.count; i < Form1::kSlots; ++i) ASSERT_EQ(f.form.Z[i].Caption(), "__");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FullRangeTest,
    ::testing::Values(
        FullRangeCase{"TenOfTen",
                      "1",
                      "10",
                      10,
                      {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"}},
        FullRangeCase{
            "NineNegative", "-9", "-1", 9, {"-1", "-2", "-3", "-4", "-5", "-6", "-7", "-8", "-9"}},
        FullRangeCase{"SingleNumber", "7", "7", 1, {"07"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A lone number cannot repeat within one draw, so one generator call fills the one slot.
TEST(Zufall, SingleNumberRangeTakesOneAttempt) {
  FormFixture f;
  SetUpDraw(f, "7", "7", 1);
  Zufall(f.form);
  EXPECT_EQ(f.generator.calls, 1U);
}

TEST(Zufall, WithDuplicatesEverySlotTakesOneAttempt) {
  FormFixture f;
  SetUpDraw(f, "0", "9", 10);
  f.form.DPP.SetValue(1);
  // With duplicates allowed (DPP set), 0.35 over 0..9 gives 3 in every slot: ten slots, ten calls.
  f.generator.script = {0.35F};
  Zufall(f.form);
  EXPECT_EQ(f.Captions(), std::vector<std::string>(10, "03"));
  EXPECT_EQ(f.generator.calls, 10U);
}

TEST(Zufall, RepeatIsDrawnAgainUntilItIsNew) {
  FormFixture f;
  SetUpDraw(f, "0", "9", 3);
  // 0.35 gives 3, the next 0.35 and 0.39 give 3 again as repeats, then 0.55 gives 5 and 0.05 gives
  // 0: five calls for three slots.
  f.generator.script = {0.35F, 0.35F, 0.39F, 0.55F, 0.05F};
  Zufall(f.form);
  EXPECT_EQ(Series(f, 3), (std::vector<std::string>{"03", "05", "00"}));
  EXPECT_EQ(f.generator.calls, 5U);
}

TEST(Zufall, NumbersOfTheLastDrawAreNoRepeats) {
  FormFixture f;
  SetUpDraw(f, "0", "9", 2);
  // The previous draw's captions do not count as taken, so 3 and 5 are each accepted on the first
  // try.
  f.SetCaptions({"03", "05"});
  f.generator.script = {0.35F, 0.55F};
  Zufall(f.form);
  EXPECT_EQ(Series(f, 2), (std::vector<std::string>{"03", "05"}));
  EXPECT_EQ(f.generator.calls, 2U);
}

TEST(Zufall, SlotsOutsideTheCountStayGreyed) {
  FormFixture f;
  SetUpDraw(f, "0", "99", 4);
  for (int draw = 0; draw < 20; ++draw) Zufall(f.form);
  for (int i = 4; i < Form1::kSlots; ++i) {
    EXPECT_EQ(f.form.Z[i].Caption(), "__");
    EXPECT_FALSE(f.form.Z[i].Enabled());
  }
  // Every repaint during the twenty draws must show a two-character caption in each slot inside
  // the count.
  for (const auto& shown : f.repaints) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shown[i].size(), 2U) << "slot " << i;
  }
}

TEST(Zufall, RepaintsOnceWithEverySlotFilled) {
  FormFixture f;
  SetUpDraw(f, "0", "99", 10);
  Zufall(f.form);
  ASSERT_EQ(f.repaints.size(), 1U);
  for (const std::string& caption : f.repaints[0]) EXPECT_EQ(caption.size(), 2U);
}

TEST(Zufall, WithAutoSortEveryRepaintIsSorted) {
  FormFixture f;
  SetUpDraw(f, "-9", "99", 10);
  f.form.SOC.SetValue(1);
  // Auto-sort (SOC set) must sort before each repaint. The range -9..99 mixes signs, so the order
  // is checked by value through NumOf.
  for (int draw = 0; draw < 100; ++draw) Zufall(f.form);
  ASSERT_EQ(f.repaints.size(), 100U);
  for (const auto& shown : f.repaints) {
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(),
                               [](const auto& a, const auto& b) { return NumOf(a) < NumOf(b); }));
  }
}

TEST(Zufall, CountBelowOneDrawsNothingButRepaints) {
  FormFixture f;
  // The fixture is shared, so the generator call count stays zero across all four counts only if
  // none of them draws.
  for (const char* count : {"0", ".5", "-1", ""}) {
    SCOPED_TRACE(std::string("count \"") + count + "\"");
    f.form.STX.SetText(count);
    MarkOutside(f, 0);
    f.repaints.clear();
    Zufall(f.form);
    EXPECT_EQ(f.generator.calls, 0U);
    EXPECT_EQ(f.Captions(), std::vector<std::string>(10, "__"));
    ASSERT_EQ(f.repaints.size(), 1U) << "one repaint per draw, even of nothing";
    EXPECT_EQ(f.repaints[0], std::vector<std::string>(10, "__"));
  }
}

}  // namespace
}  // namespace kestrune
