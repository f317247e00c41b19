#include "runtime/conversions.h"

#include <QLocale>
#include <QString>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace kestrune {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// More integer digits than this cannot be a finite double (the largest has 309).
constexpr std::size_t kMaxIntegerDigits = 310;

QLocale PositionLocale() {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

}  // namespace

double NumOf(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;

  const std::size_t start = i;
  std::size_t intDigits = 0;
  std::size_t fracDigits = 0;
  bool nonZeroInteger = false;
  while (i < text.size() && IsDigit(text[i])) {
    // Leading zeros carry no magnitude; only significant integer digits count towards overflow.
    if (text[i] != '0' || nonZeroInteger) {
      nonZeroInteger = true;
      ++intDigits;
    }
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      ++fracDigits;
      ++i;
    }
  }
  const std::string_view number = text.substr(start, i - start);
  const bool anyDigit = number.find_first_of("0123456789") != std::string_view::npos;
  if (!anyDigit) return 0.0;

  double value = 0.0;
  if (intDigits > kMaxIntegerDigits) {
    value = std::numeric_limits<double>::max();
  } else {
    // Only digits and one point reach from_chars here, so it cannot read an exponent, a hex
    // prefix or an "inf"/"nan" word.
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                           std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) {
      value = nonZeroInteger ? std::numeric_limits<double>::max() : 0.0;
    } else if (ec != std::errc() || end != number.data() + number.size()) {
      value = 0.0;
    }
  }
  if (!std::isfinite(value)) value = std::numeric_limits<double>::max();
  if (value == 0.0) return 0.0;
  return negative ? -value : value;
}

std::string NumText(double x) {
  if (std::isnan(x) || x == 0.0) return "0";
  if (std::isinf(x))
    x = x > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
  // Fixed notation of the largest double is 309 digits; the smallest denormal needs 327 places.
  std::array<char, 400> buffer{};
  const auto [end, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buffer.data(), end);
}

std::string PosText(float x) {
  if (!std::isfinite(x)) x = 0.0F;
  QString text =
      PositionLocale().toString(static_cast<double>(x), 'f', QLocale::FloatingPointShortest);
  text.remove(QChar(' ')).remove(QChar(0x00A0)).remove(QChar(0x202F));
  return text.toStdString();
}

float TextPos(std::string_view text) {
  const QString input =
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
  bool ok = false;
  const float value = PositionLocale().toFloat(input, &ok);
  if (!ok || !std::isfinite(value)) return 0.0F;
  return value;
}

}  // namespace kestrune
