#include "runtime/conversions.h"

#include <gtest/gtest.h>

#include <QLocale>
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
  EXPECT_FALSE(std::signbit(value) && value == 0) << "negative zero for \"" << c.text << '"';
}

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
  EXPECT_EQ(NumOf(std::string(400, '9')), max);
  EXPECT_EQ(NumOf("-" + std::string(400, '9')), -max);
  EXPECT_EQ(NumOf(std::string(1 << 20, '7')), max);
  EXPECT_EQ(NumOf("1" + std::string(309, '0')), max);
  // Leading zeros add no magnitude, however many there are.
  EXPECT_EQ(NumOf(std::string(1000, '0') + "12"), 12);
}

TEST(NumOf, TinyFractionsUnderflowToZero) {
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
  EXPECT_EQ(largest.size(), 309U);
  EXPECT_EQ(largest.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(NumText(std::numeric_limits<double>::infinity()), largest);
  EXPECT_EQ(NumText(std::numeric_limits<double>::quiet_NaN()), "0");
  const std::string smallest = NumText(std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(smallest.rfind("0.000", 0), 0U);
  EXPECT_EQ(smallest.find_first_not_of("0123456789."), std::string::npos);
}

void ExpectRoundTrip(double x) {
  const std::string text = NumText(x);
  ASSERT_EQ(NumOf(text), x == 0 ? 0.0 : x) << text;
  ASSERT_EQ(text.find_first_of("eE+ "), std::string::npos) << text;
}

TEST(NumTextNumOf, RoundTripEveryFiniteDouble) {
  std::mt19937_64 bits(20261213);
  for (int i = 0; i < 200000; ++i) {
    const double x = std::bit_cast<double>(bits());
    if (std::isfinite(x)) ExpectRoundTrip(x);
  }
  std::uniform_real_distribution<double> ordinary(-1000, 1000);
  for (int i = 0; i < 50000; ++i) ExpectRoundTrip(ordinary(bits));
  for (int n = -1000; n <= 1000; ++n) ExpectRoundTrip(n);
  for (double x : {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                   std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::max(),
                   std::nextafter(1.0, 0.0), std::nextafter(1.0, 2.0)}) {
    ExpectRoundTrip(x);
  }
}

class PosTextTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale(GetParam())); }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(PosTextTest, RoundTripsPositionsInTheUserFormat) {
  for (float x : {0.0F, 480.0F, -300.0F, 12345.0F, 1234567.0F, 7.5F, -0.25F}) {
    const std::string text = PosText(x);
    EXPECT_EQ(text.find(' '), std::string::npos) << text;
    EXPECT_EQ(TextPos(text), x) << text;
  }
  EXPECT_EQ(PosText(1234567.0F), "1234567");
}

TEST_P(PosTextTest, TextThatIsNoNumberGivesZero) {
  for (const char* text : {"", "abc", "1e999", "inf", "nan", "--3", "\xFF\xFE"}) {
    EXPECT_EQ(TextPos(text), 0.0F) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, PosTextTest, ::testing::Values("C", "de_DE", "fr_FR", "en_US"));

TEST(PosText, UsesTheDecimalSeparatorOfTheUserFormat) {
  QLocale::setDefault(QLocale("de_DE"));
  EXPECT_EQ(PosText(7.5F), "7,5");
  EXPECT_EQ(TextPos("7,5"), 7.5F);
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(PosText(7.5F), "7.5");
}

}  // namespace
}  // namespace kestrune
