/*
 * Checks the real clock against fixed shapes: a date of two, two and four digits joined by
 * hyphens, a time of three two-digit parts joined by colons, and a day timer between 0 and 86400.
 */
#include "platform/system_clock.h"

#include <gtest/gtest.h>

#include <regex>

namespace kestrune {
namespace {

TEST(SystemClock, TextsHaveTheirFormat) {
  SystemClock clock;
  EXPECT_TRUE(std::regex_match(clock.DateText(), std::regex(R"(\d\d-\d\d-\d\d\d\d)")))
      << clock.DateText();
  EXPECT_TRUE(std::regex_match(clock.TimeText(), std::regex(R"(\d\d:\d\d:\d\d)")))
      << clock.TimeText();
  const float t = clock.DayTimer();
  EXPECT_GE(t, 0.0F);
  EXPECT_LE(t, 86400.0F);
}

TEST(SystemClock, DayTimerAdvancesFinerThanASecond) {
  SystemClock clock;
  const float start = clock.DayTimer();
  float later = start;
  // Reads until the value changes, up to 10^8 times. A wrap past midnight would make the step
  // negative, so that case is skipped rather than failed.
  for (int i = 0; i < 100000000 && later == start; ++i) later = clock.DayTimer();
  if (later < start) GTEST_SKIP() << "midnight passed during the test";
  EXPECT_LT(later - start, 0.02F);
  EXPECT_GT(later, start);
}

}  // namespace
}  // namespace kestrune
