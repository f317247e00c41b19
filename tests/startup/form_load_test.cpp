/*
 * Checks the form's design-time state, what Form_Load takes from the screen and sets as its
 * settings address, and how StartSeed builds the generator seed from the date, time and day-timer
 * readings.
 */
#include <gtest/gtest.h>

#include "form/form1.h"
#include "startup/form_events.h"
#include "support/form_fixture.h"

namespace kestrune {
namespace {

using testing::FormFixture;

TEST(Form1, StartsWithItsDesignTimeValues) {
  FormFixture f;
  for (const Label& slot : f.form.Z) {
    EXPECT_EQ(slot.Caption(), "00");
    EXPECT_TRUE(slot.Enabled());
  }
  EXPECT_EQ(f.form.MinZ.Text(), "0");
  EXPECT_EQ(f.form.MaxZ.Text(), "99");
  EXPECT_EQ(f.form.STX.Text(), "10");
  EXPECT_EQ(f.form.DPP.Value(), 0);
  EXPECT_EQ(f.form.SOC.Value(), 0);
  EXPECT_TRUE(f.form.OK.Enabled());
  EXPECT_TRUE(f.form.SO.Enabled());
  EXPECT_TRUE(f.form.EX.Enabled());
}

TEST(FormLoad, SetsLocationAndScreenMetrics) {
  FormFixture f;
  f.screen.tppX = 12;
  f.screen.tppY = 15;
  Form_Load(f.form);
  EXPECT_EQ(f.form.RegApp, "Palwick");
  EXPECT_EQ(f.form.RegSec, "Tembrel");
  EXPECT_EQ(f.form.TppX, 12.0F);
  EXPECT_EQ(f.form.TppY, 15.0F);
  EXPECT_EQ(f.generator.calls, 0U) << "no number is drawn at start-up";
}

TEST(FormLoad, SeedsFromDateTimeAndTimer) {
  FormFixture f;
  f.clock.now = 37230.5;
  Form_Load(f.form);
  ASSERT_EQ(f.generator.seeds.size(), 1U);
  // With the fixed texts "03-15-2024" and "10:20:30", the date gives 2024 + 15 + 3 = 2042 and the
  // time gives 10 + 20 + 30 = 60. 37230.5 / 3 in float is 12410.1669921875, and the three sum to
  // 14512.1669921875.
  EXPECT_EQ(f.generator.seeds[0], 14512.1669921875);
}

TEST(StartSeed, TakesEachPieceFromItsOwnReading) {
  testing::ScriptedClock clock;
  // A start across midnight of New Year: each piece comes from a different text.
  clock.dates = {"12-31-2024", "01-01-2025", "01-01-2025"};
  clock.times = {"23:59:59", "00:00:00", "00:00:01"};
  clock.now = 3.0;
  // year 2024 + day 1 + month 1, hours 23 + minutes 0 + seconds 1, plus 3 / 3
  EXPECT_EQ(StartSeed(clock), 2026.0 + 24.0 + 1.0);
}

TEST(StartSeed, TakesTheThirdInSinglePrecision) {
  testing::ScriptedClock clock;
  clock.now = 1.0;
  // A zero step keeps every reading at 1. The third of the timer is taken as a float quotient, so
  // 1/3 is rounded to float before it joins the double sum.
  clock.step = 0;
  EXPECT_EQ(StartSeed(clock), 2042.0 + 60.0 + static_cast<double>(1.0F / 3.0F));
  EXPECT_NE(StartSeed(clock), 2042.0 + 60.0 + 1.0 / 3.0);
}

}  // namespace
}  // namespace kestrune
