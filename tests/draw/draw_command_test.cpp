/*
 * Tests the draw command OK_Click on a form fixture whose random generator, clock and message box
 * are scripted. DrawFixture fills the four fields, records every repaint of the slot frame
 * together with OK's enabled state and the clock, and starts with the focus on EX. Table tests
 * cover refused ranges (one error message, nothing drawn), accepted tight ranges, and the pass
 * count set by the first number drawn. Single tests cover putting an inverted range in order, the
 * pause before each pass and its end when the clock wraps, and where the focus ends.
 */
#include "draw/draw_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "form/form1.h"
#include "runtime/conversions.h"
#include "support/form_fixture.h"

namespace kestrune {
namespace {

using testing::FormFixture;
using testing::Message;

// The too-few prompt is built around the count less one: a count of 10 gives kTooFew1 + "9" +
// kTooFew2.
const std::string kTooFew1 = "   Kleinste + ";
const std::string kTooFew2 = " muss weniger als Größte sein oder doppelte Zahlen erlauben !   ";

struct DrawFixture : FormFixture {
  std::vector<bool> okEnabledWhileDrawing;
  std::vector<double> clockAtRepaint;

  DrawFixture(const char* smallest, const char* largest, const char* count, int duplicates) {
    form.MinZ.SetText(smallest);
    form.MaxZ.SetText(largest);
    form.STX.SetText(count);
    form.DPP.SetValue(duplicates);
    // Each refresh records the captions then shown, whether OK was enabled and the clock reading,
    // so tests can check every pass's series and the pause between passes.
    form.Frame1.onRefresh = [this] {
      repaints.push_back(Captions());
      okEnabledWhileDrawing.push_back(form.OK.Enabled());
      clockAtRepaint.push_back(clock.now);
    };
    // A message shown during the command is also a moment at which OK must be disabled.
    messages.whileShown = [this] { okEnabledWhileDrawing.push_back(form.OK.Enabled()); };
    // The focus starts on EX, so finding it on OK afterwards shows the command moved it.
    form.EX.SetFocus();
  }

  // For a command that ran: OK is enabled again and has the focus, and it was disabled at every
  // recorded repaint and message.
  void ExpectFinished() {
    EXPECT_TRUE(form.OK.Enabled());
    EXPECT_TRUE(form.OK.HasFocus());
    EXPECT_TRUE(std::none_of(okEnabledWhileDrawing.begin(), okEnabledWhileDrawing.end(),
                             [](bool enabled) { return enabled; }))
        << "OK must stay disabled until the command ends";
  }
};

struct RefusalCase {
  const char* name;
  const char* smallest;
  const char* largest;
  const char* count;
  int duplicates;
  std::string prompt;
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, ShowsOneMessageAndDrawsNothing) {
  const RefusalCase& c = GetParam();
  DrawFixture f(c.smallest, c.largest, c.count, c.duplicates);
  const auto before = f.Captions();
  OK_Click(f.form);
  // Exactly one message, titled "FEHLER:", with the prompt the case expects.
  EXPECT_EQ(f.messages.shown, (std::vector<Message>{{c.prompt, "FEHLER:"}}));
  EXPECT_EQ(f.Captions(), before);
  EXPECT_TRUE(f.repaints.empty());
  EXPECT_EQ(f.generator.calls, 0U);
  EXPECT_EQ(f.form.MinZ.Text(), c.smallest) << "a refused range is not put in order";
  EXPECT_EQ(f.form.MaxZ.Text(), c.largest);
  f.ExpectFinished();
}

// 0..5 holds six numbers, too few for ten without duplicates, so the prompt names 9; the inverted
// 50..10 with a count of 1 names 0; a single-number range is refused even with duplicates allowed.
INSTANTIATE_TEST_SUITE_P(Table, RefusalTest,
                         ::testing::Values(RefusalCase{"TooFewNumbersShowsCountLessOne", "0", "5",
                                                       "10", 0, kTooFew1 + "9" + kTooFew2},
                                           RefusalCase{"InvertedRangeWithoutDuplicates", "50", "10",
                                                       "1", 0, kTooFew1 + "0" + kTooFew2},
                                           RefusalCase{"EmptyRangeWithDuplicates", "7", "7", "3", 1,
                                                       "   Kleinste = Größte geht nicht !   "}),
                         [](const auto& info) { return std::string(info.param.name); });

// Counts that read as below one (zero, empty, a fraction, negative, not a number) leave everything
// as it was: OK stays disabled, the focus stays on EX, no message is shown and the clock is never
// read.
TEST(OK_Click, CountBelowOneTouchesNothing) {
  for (const char* count : {"0", "", ".5", "-1", "a"}) {
    SCOPED_TRACE(std::string("count \"") + count + "\"");
    DrawFixture f("0", "99", count, 0);
    f.form.OK.SetEnabled(false);
    const auto before = f.Captions();
    OK_Click(f.form);
    EXPECT_FALSE(f.form.OK.Enabled());
    EXPECT_TRUE(f.form.EX.HasFocus());
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(f.Captions(), before);
    EXPECT_EQ(f.clock.readings, 0U);
  }
}

// Ranges just wide enough: drawn without a message, each repaint a whole series from the range.
struct AcceptedCase {
  const char* name;
  const char* smallest;
  const char* largest;
  const char* count;
  int duplicates;
  std::vector<std::string> sortedSeries;  // of every repaint, when the range allows only one
};

class AcceptedTest : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedTest, DrawsWithoutAMessage) {
  const AcceptedCase& c = GetParam();
  DrawFixture f(c.smallest, c.largest, c.count, c.duplicates);
  OK_Click(f.form);
  EXPECT_TRUE(f.messages.shown.empty());
  ASSERT_FALSE(f.repaints.empty());
  // Only the first count slots hold the series; the captions after them are ignored.
  const auto inside = static_cast<std::ptrdiff_t>(NumOf(c.count));
  for (std::size_t i = 0; i < f.repaints.size(); ++i) {
    SCOPED_TRACE("repaint " + std::to_string(i));
    std::vector<std::string> shown(f.repaints[i].begin(), f.repaints[i].begin() + inside);
    for (const std::string& caption : shown) {
      EXPECT_GE(NumOf(caption), NumOf(c.smallest));
      EXPECT_LE(NumOf(caption), NumOf(c.largest));
    }
    std::sort(shown.begin(), shown.end());
    // An empty sortedSeries, as for 3..4 with duplicates, checks only that each number lies in the
    // range.
    if (!c.sortedSeries.empty()) {
      EXPECT_EQ(shown, c.sortedSeries);
    }
  }
  f.ExpectFinished();
}

INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedTest,
    ::testing::Values(AcceptedCase{"TightRangeWithoutDuplicates",
                                   "0",
                                   "9",
                                   "10",
                                   0,
                                   {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09"}},
                      AcceptedCase{"SingleNumberWithoutDuplicates", "7", "7", "1", 0, {"07"}},
                      AcceptedCase{"TwoNumbersWithDuplicates", "3", "4", "10", 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OK_Click, InvertedRangeWithDuplicatesIsPutInOrderThenDrawn) {
  DrawFixture f("20", "5", "3", 1);
  std::vector<std::string> writes;
  f.form.MinZ.onChange = [&] { writes.push_back("MinZ " + f.form.MinZ.Text()); };
  f.form.MaxZ.onChange = [&] { writes.push_back("MaxZ " + f.form.MaxZ.Text()); };
  f.generator.script = {0.0F};  // passes: floor(0 * 20 - 5) + 5 < 5, so the one-pass minimum
  OK_Click(f.form);
  // The range is put in order by writing MinZ first, then MaxZ.
  EXPECT_EQ(writes, (std::vector<std::string>{"MinZ 5", "MaxZ 20"}));
  ASSERT_EQ(f.repaints.size(), 2U) << "one draw before the passes, then one pass";
  EXPECT_EQ(f.repaints[0][0], "05");
  f.ExpectFinished();
}

TEST(OK_Click, OrderedRangeWithDuplicatesWritesNoField) {
  DrawFixture f("5", "20", "3", 1);
  int writes = 0;
  f.form.MinZ.onChange = [&] { ++writes; };
  f.form.MaxZ.onChange = [&] { ++writes; };
  f.generator.script = {0.5F};  // passes: floor(0.5 * 20 - 5) + 1 = 6
  OK_Click(f.form);
  EXPECT_EQ(writes, 0);
  // One repaint before the passes, plus one for each of the six passes the script gives.
  EXPECT_EQ(f.repaints.size(), 1U + 6U);
  f.ExpectFinished();
}

struct PassCase {
  const char* smallest;
  const char* largest;
  float r;
  std::size_t passes;
};

std::ostream& operator<<(std::ostream& out, const PassCase& c) {
  return out << c.smallest << ".." << c.largest << " r=" << c.r;
}

class PassCountTest : public ::testing::TestWithParam<PassCase> {};

// Without duplicates the first number drawn sets the passes, and each pass draws once.
TEST_P(PassCountTest, FollowsTheFirstNumberDrawnButIsNeverZero) {
  const PassCase& c = GetParam();
  DrawFixture f(c.smallest, c.largest, "1", 0);
  f.generator.script = {c.r};
  OK_Click(f.form);
  EXPECT_EQ(f.repaints.size(), c.passes);
  f.ExpectFinished();
}

// Cases are named by index. On 0..10, r=0.5 gives 6 passes and r=0 gives 1, so a zero first draw
// still makes one pass; on 0..99 the float just below 1 gives 99.
INSTANTIATE_TEST_SUITE_P(
    Table, PassCountTest,
    ::testing::Values(PassCase{"0", "10", 0.5F, 6}, PassCase{"0", "10", 0.0F, 1},
                      PassCase{"0", "99", 1.0F - 0x1.0p-24F, 99}, PassCase{"-9", "99", 0.0F, 10},
                      PassCase{"50", "99", 0.0F, 1}, PassCase{"50", "99", 0.99F, 49}));

// Starting at 1000 s with 0.5 ms per reading, each repaint must follow the one before by at least
// 5 ms but under 7.5 ms.
TEST(OK_Click, EveryPassPausesFiveMillisecondsFirst) {
  DrawFixture f("0", "10", "1", 0);
  f.generator.script = {0.5F};
  f.clock.now = 1000.0;
  f.clock.step = 0.0005;
  OK_Click(f.form);
  ASSERT_EQ(f.clockAtRepaint.size(), 6U);
  double previous = 1000.0;
  for (double at : f.clockAtRepaint) {
    EXPECT_GE(at - previous, 0.005);
    EXPECT_LT(at - previous, 0.0075) << "the pause ends with the first reading past its mark";
    previous = at;
  }
}

// The clock wraps to zero at 86400 s, a day in seconds; all six passes must still be drawn, in
// fewer than a thousand clock readings.
TEST(OK_Click, PauseAcrossMidnightEnds) {
  DrawFixture f("0", "10", "1", 0);
  f.generator.script = {0.5F};
  f.clock.now = 86399.99;
  f.clock.step = 0.001;
  f.clock.wrapAt = 86400.0;
  OK_Click(f.form);
  EXPECT_EQ(f.repaints.size(), 6U);
  EXPECT_LT(f.clock.readings, 1000U);
  f.ExpectFinished();
}

// With the focus first on a field rather than on EX, the draw still ends with it on OK.
TEST(OK_Click, StartedFromAFieldEndsWithFocusOnOK) {
  DrawFixture f("1", "6", "6", 0);
  f.form.STX.SetFocus();
  f.generator.script = {};
  OK_Click(f.form);
  EXPECT_TRUE(f.form.OK.HasFocus());
}

}  // namespace
}  // namespace kestrune
