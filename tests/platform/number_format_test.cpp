/*
 * Tests how PosText writes float positions as text and how TextPos reads them back, under the
 * number format that SetNumberFormat installs from UserNumberFormat. Each parameterised fixture
 * sets a default QLocale first and only then takes the user format from it. TearDown puts back the
 * C locale and an empty format, so no suite inherits another's separators. The plain test at the
 * end changes the global locale itself and resets it at its own end.
 */
#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <string>

#include "runtime/conversions.h"

namespace kestrune {
namespace {

class PosTextTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // The format is taken after the locale is set; the de_DE test below shows UserNumberFormat
    // following that locale.
    QLocale::setDefault(QLocale(GetParam()));
    SetNumberFormat(UserNumberFormat());
  }
  void TearDown() override {
    QLocale::setDefault(QLocale::c());
    // An empty format object, as at start, so the next test starts from no user format.
    SetNumberFormat({});
  }
};

TEST_P(PosTextTest, RoundTripsPositionsInTheUserFormat) {
  // A seven-digit value where grouping would show, fractions and negatives; no blank may appear,
  // since some locales group with one, and the read must give back the exact float.
  for (float x : {0.0F, 480.0F, -300.0F, 12345.0F, 1234567.0F, 7.5F, -0.25F}) {
    const std::string text = PosText(x);
    EXPECT_EQ(text.find(' '), std::string::npos) << text;
    EXPECT_EQ(TextPos(text), x) << text;
  }
  // No group separator in any locale, so 1234567 is never written as "1.234.567" or "1 234 567".
  EXPECT_EQ(PosText(1234567.0F), "1234567");
}

TEST_P(PosTextTest, TextThatIsNoNumberGivesZero) {
  // Text with no digits, an exponent past float range, infinity, NaN, a doubled sign and raw bytes
  // all read as 0.
  for (const char* text : {"", "abc", "1e999", "inf", "nan", "--3", "\xFF\xFE"}) {
    EXPECT_EQ(TextPos(text), 0.0F) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, PosTextTest, ::testing::Values("C", "de_DE", "fr_FR", "en_US"));

// Locales with their own minus sign or digits: positions are written as the locale writes them, so
// that a settings file from an earlier start reads back the same.
class NativeFormatTest : public PosTextTest {};

TEST_P(NativeFormatTest, WritesAsTheLocaleWritesAndReadsItBack) {
  QLocale locale;
  // The expected text is built the same way PosText must write it: no grouping, fixed notation and
  // the fewest digits that still read back.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  for (float x : {480.0F, -300.0F, 1234567.0F, 7.5F, -0.25F}) {
    const std::string text = PosText(x);
    EXPECT_EQ(
        text,
        locale.toString(static_cast<double>(x), 'f', QLocale::FloatingPointShortest).toStdString());
    EXPECT_EQ(TextPos(text), x) << text;
  }
}

// Locales whose minus sign or digits differ from the C locale's, so the text holds characters a
// C-locale parser would reject.
INSTANTIATE_TEST_SUITE_P(Locales, NativeFormatTest, ::testing::Values("sv_SE", "ar_EG", "fa_IR"));

TEST(PosText, UsesTheDecimalSeparatorOfTheUserFormat) {
  QLocale::setDefault(QLocale("de_DE"));
  SetNumberFormat(UserNumberFormat());
  // In de_DE the decimal separator is a comma, in both directions.
  EXPECT_EQ(PosText(7.5F), "7,5");
  EXPECT_EQ(TextPos("7,5"), 7.5F);
  QLocale::setDefault(QLocale::c());
  // SetNumberFormat is called again after the reset; without it the comma format would stay for
  // later tests.
  SetNumberFormat(UserNumberFormat());
  EXPECT_EQ(PosText(7.5F), "7.5");
}

}  // namespace
}  // namespace kestrune
