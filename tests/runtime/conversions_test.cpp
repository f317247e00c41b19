/*
 * Pins down the number conversions with tables and round trips. NumOf reads the number at the
 * start of a text, and NumText writes a double back as plain decimal, so each text NumText writes
 * reads back to the same value. PosText and TextPos do the same for floats, but they use the
 * global format set by SetNumberFormat. That is why the fixtures that change the format put the
 * plain one back in TearDown.
 */
#include "runtime/conversions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>

namespace kestrune {
namespace {

struct NumOfCase {
  const char* text;
  double value;
};

std::ostream& operator<<(std::ostream& out, const NumOfCase& c) {
  return out << '"' << c.text << '"';
}

class NumOfTest : public ::testing::TestWithParam<NumOfCase> {};

TEST_P(NumOfTest, ReadsTheNumberThatBeginsTheText) {
  const NumOfCase& c = GetParam();
  const double value = NumOf(c.text);
  EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  // A sign with a zero value, as in "-0" or "-.", must still give positive zero.
  EXPECT_FALSE(std::signbit(value) && value == 0) << "negative zero for \"" << c.text << '"';
}

// Only spaces and tabs before the number, one ASCII minus, digits and one point are taken. So
// "+5", "1e5", "0x1A" and "inf" stop at the first character NumOf does not take, and "12,5" gives
// 12 because a comma is no point here.
INSTANTIATE_TEST_SUITE_P(
    Table, NumOfTest,
    ::testing::Values(
        NumOfCase{"", 0}, NumOfCase{"42", 42}, NumOfCase{"  42", 42}, NumOfCase{"\t7", 7},
        NumOfCase{"-5", -5}, NumOfCase{"-0", 0}, NumOfCase{"-", 0}, NumOfCase{".", 0},
        NumOfCase{"-.", 0}, NumOfCase{".5", 0.5}, NumOfCase{"-.5", -0.5}, NumOfCase{"1.5", 1.5},
        NumOfCase{"1.", 1}, NumOfCase{"1.5.3", 1.5}, NumOfCase{"007", 7}, NumOfCase{"5abc", 5},
        NumOfCase{"abc", 0}, NumOfCase{"1 2", 1}, NumOfCase{"+5", 0}, NumOfCase{"- 5", 0},
        NumOfCase{"--5", 0}, NumOfCase{"1e5", 1}, NumOfCase{"1E5", 1}, NumOfCase{"0x1A", 0},
        NumOfCase{"inf", 0}, NumOfCase{"nan", 0}, NumOfCase{"-infinity", 0}, NumOfCase{"12,5", 12},
        NumOfCase{"0.1", 0.1}, NumOfCase{"99", 99}, NumOfCase{"__", 0}, NumOfCase{"00", 0},
        NumOfCase{"-9", -9}, NumOfCase{"1\xC2\xBD", 1}, NumOfCase{"\xD9\xA3", 0}));

TEST(NumOf, SaturatesInsteadOfOverflowing) {
  const double max = std::numeric_limits<double>::max();
  // 400 nines lie far beyond the largest double, about 1.8e308, so the result is pinned at the
  // largest finite value rather than infinity.
  EXPECT_EQ(NumOf(std::string(400, '9')), max);
  EXPECT_EQ(NumOf("-" + std::string(400, '9')), -max);
  EXPECT_EQ(NumOf(std::string(1 << 20, '7')), max);
  // "1" with 309 zeros is 1e309, just over the largest double, which has 309 integer digits.
  EXPECT_EQ(NumOf("1" + std::string(309, '0')), max);
  // Leading zeros add no magnitude, however many there are.
  EXPECT_EQ(NumOf(std::string(1000, '0') + "12"), 12);
}

TEST(NumOf, TinyFractionsUnderflowToZero) {
  // A 1 at the 401st place after the point lies below even the smallest subnormal, so the value
  // becomes zero, and positive zero even with a minus.
  EXPECT_EQ(NumOf("0." + std::string(400, '0') + "1"), 0);
  EXPECT_EQ(NumOf("-0." + std::string(400, '0') + "1"), 0);
  EXPECT_FALSE(std::signbit(NumOf("-0." + std::string(400, '0') + "1")));
}

struct NumTextCase {
  double value;
  const char* text;
};

std::ostream& operator<<(std::ostream& out, const NumTextCase& c) {
  return out << c.text;
}

class NumTextTest : public ::testing::TestWithParam<NumTextCase> {};

TEST_P(NumTextTest, WritesPlainDecimalText) {
  EXPECT_EQ(NumText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumTextTest,
    ::testing::Values(NumTextCase{0, "0"}, NumTextCase{-0.0, "0"}, NumTextCase{7, "7"},
                      NumTextCase{-5, "-5"}, NumTextCase{99, "99"}, NumTextCase{0.5, "0.5"},
                      NumTextCase{-0.5, "-0.5"}, NumTextCase{1.5, "1.5"}, NumTextCase{0.1, "0.1"},
                      NumTextCase{1e21, "1000000000000000000000"}, NumTextCase{1e-7, "0.0000001"},
                      NumTextCase{123456789, "123456789"}));

TEST(NumText, NeverWritesAnExponentOrAWord) {
  const double max = std::numeric_limits<double>::max();
  const std::string largest = NumText(max);
  // The largest double has 309 digits before the point, so writing it in full gives 309 digits
  // with no point, sign or exponent.
  EXPECT_EQ(largest.size(), 309U);
  EXPECT_EQ(largest.find_first_not_of("0123456789"), std::string::npos);
  // Infinity is written as the largest finite value and NaN as "0", so no word such as "inf" or
  // "nan" ever appears.
  EXPECT_EQ(NumText(std::numeric_limits<double>::infinity()), largest);
  EXPECT_EQ(NumText(std::numeric_limits<double>::quiet_NaN()), "0");
  const std::string smallest = NumText(std::numeric_limits<double>::denorm_min());
  // The smallest subnormal is written in full after "0.", hundreds of places long, rather than
  // with an exponent.
  EXPECT_EQ(smallest.rfind("0.000", 0), 0U);
  EXPECT_EQ(smallest.find_first_not_of("0123456789."), std::string::npos);
}

void ExpectRoundTrip(double x) {
  const std::string text = NumText(x);
  // Negative zero is written as "0", which reads back as plain zero.
  ASSERT_EQ(NumOf(text), x == 0 ? 0.0 : x) << text;
  // No exponent, plus sign or blank may appear, since NumOf would stop reading at any of them.
  ASSERT_EQ(text.find_first_of("eE+ "), std::string::npos) << text;
}

TEST(NumTextNumOf, RoundTripEveryFiniteDouble) {
  // A fixed seed makes a failing value come back on every run.
  std::mt19937_64 bits(20261213);
  for (int i = 0; i < 200000; ++i) {
    // Random bit patterns reach every exponent, subnormals included; patterns that are infinities
    // or NaN are skipped.
    const double x = std::bit_cast<double>(bits());
    if (std::isfinite(x)) ExpectRoundTrip(x);
  }
  std::uniform_real_distribution<double> ordinary(-1000, 1000);
  for (int i = 0; i < 50000; ++i) ExpectRoundTrip(ordinary(bits));
  for (int n = -1000; n <= 1000; ++n) ExpectRoundTrip(n);
  // Edge values: the largest and the smallest normal double, the smallest subnormal, the most
  // negative double and the neighbours of 1 on either side.
  for (double x : {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                   std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::max(),
                   std::nextafter(1.0, 0.0), std::nextafter(1.0, 2.0)}) {
    ExpectRoundTrip(x);
  }
}

// A format unlike the plain one in every part: Arabic-Indic digits, the Arabic decimal point and
// the minus sign U+2212.
const NumberFormat kArabic{"\u066B", "\u2212", U'\u0660'};

class NumberFormatTest : public ::testing::Test {
 protected:
  // The format is global state, so each test puts the plain one back for the tests that follow.
  void TearDown() override { SetNumberFormat({}); }
};

TEST_F(NumberFormatTest, PosTextWritesEveryPartInTheFormatSet) {
  SetNumberFormat(kArabic);
  // Each digit is the format's zero digit plus its value, so 7 becomes U+0660 + 7 = U+0667; the
  // sign and the point also come from the format.
  EXPECT_EQ(PosText(-7.5F), "\u2212\u0667\u066B\u0665");
  EXPECT_EQ(PosText(480.0F), "\u0664\u0668\u0660");
  EXPECT_EQ(PosText(0.0F), "\u0660");
  SetNumberFormat({});
  EXPECT_EQ(PosText(-7.5F), "-7.5");
}

TEST_F(NumberFormatTest, TextPosReadsWhatPosTextWrote) {
  // The plain format, a comma point with the ASCII minus, and the Arabic one must each read back
  // exactly what they wrote.
  for (const NumberFormat& format : {NumberFormat{}, NumberFormat{",", "-", U'0'}, kArabic}) {
    SetNumberFormat(format);
    // Zero, whole numbers, short fractions, a value near the largest float and a tiny negative
    // one.
    for (float x : {0.0F, 480.0F, -300.0F, 1234567.0F, 7.5F, -0.25F, 0.1F, 3.0e38F, -1.0e-30F}) {
      EXPECT_EQ(TextPos(PosText(x)), x) << PosText(x);
    }
  }
}

struct TextPosCase {
  const char* text;
  float value;
};

class TextPosTest : public ::testing::TestWithParam<TextPosCase> {
 protected:
  // Every case below is read under a comma point and the U+2212 minus.
  void SetUp() override { SetNumberFormat({",", "\u2212", U'0'}); }
  void TearDown() override { SetNumberFormat({}); }
};

TEST_P(TextPosTest, ReadsTheFormatSetAndNothingElse) {
  EXPECT_EQ(TextPos(GetParam().text), GetParam().value) << GetParam().text;
}

// Unlike NumOf, TextPos takes blanks around the number and an exponent with either sign. The whole
// text must be a number, though: another point, grouping, inner blanks, a lone sign or exponent,
// or a value beyond float range all give 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextPosTest,
    ::testing::Values(TextPosCase{"7,5", 7.5F}, TextPosCase{"\u22127,5", -7.5F},
                      TextPosCase{"-7,5", -7.5F},  // the ASCII minus too
                      TextPosCase{" \t480\n", 480.0F}, TextPosCase{",5", 0.5F},
                      TextPosCase{"7.5", 0.0F},  // another format's point
                      TextPosCase{"1,234,5", 0.0F}, TextPosCase{"4 80", 0.0F},
                      TextPosCase{"1e3", 1000.0F}, TextPosCase{"2,5E\u22121", 0.25F},
                      TextPosCase{"1e+2", 100.0F}, TextPosCase{"1e", 0.0F}, TextPosCase{"e3", 0.0F},
                      TextPosCase{"1e39", 0.0F},  // beyond float
                      TextPosCase{"", 0.0F}, TextPosCase{",", 0.0F}, TextPosCase{"\u2212", 0.0F},
                      TextPosCase{"\u2212\u22121", 0.0F},
                      TextPosCase{"9999999999999999999999999999999999999999", 0.0F},
                      TextPosCase{"\xE2\x88", 0.0F}));

}  // namespace
}  // namespace kestrune
