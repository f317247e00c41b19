#include "runtime/conversions.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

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

// A plain decimal number, all of `text` (what the callers have checked it to be), as from_chars
// reads it: result_out_of_range when it overflows or underflows.
template <typename T>
std::errc ReadDecimal(std::string_view text, T& value, std::chars_format format) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 200000
  // libc++ before 20 (the WebAssembly build's) has no from_chars for floating point. Its strtod
  // rounds as correctly, and there the C library only ever has the "C" locale's point.
  (void)format;
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  if constexpr (std::is_same_v<T, float>) {
    value = std::strtof(copy.c_str(), &end);
  } else {
    value = std::strtod(copy.c_str(), &end);
  }
  if (end != copy.c_str() + copy.size()) return std::errc::invalid_argument;
  return errno == ERANGE ? std::errc::result_out_of_range : std::errc();
#else
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, format);
  if (ec == std::errc() && end != text.data() + text.size()) return std::errc::invalid_argument;
  return ec;
#endif
}

NumberFormat& CurrentFormat() {
  static NumberFormat format;
  return format;
}

std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (prefix.empty() || !text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// The value of the digit that `text` begins with, in the format's digits or ASCII, taken off the
// text; -1 when it begins with none.
int TakeDigit(std::string_view& text, const std::array<std::string, 10>& digits) {
  for (int d = 0; d < 10; ++d) {
    if (TakePrefix(text, digits[d])) return d;
  }
  if (!text.empty() && IsDigit(text.front())) {
    const int d = text.front() - '0';
    text.remove_prefix(1);
    return d;
  }
  return -1;
}

bool IsSpace(char c) {
  return IsBlank(c) || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

double NumOf(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;

  const std::size_t start = i;
  std::size_t intDigits = 0;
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
    while (i < text.size() && IsDigit(text[i])) ++i;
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
    const std::errc ec = ReadDecimal(number, value, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) {
      value = nonZeroInteger ? std::numeric_limits<double>::max() : 0.0;
    } else if (ec != std::errc()) {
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

void SetNumberFormat(NumberFormat format) {
  CurrentFormat() = std::move(format);
}

std::string PosText(float x) {
  if (!std::isfinite(x) || x == 0.0F) return Utf8(CurrentFormat().zero);
  // The shortest text that reads back as the same double, which is exact for every float.
  std::array<char, 64> plain{};
  const auto [end, ec] = std::to_chars(plain.data(), plain.data() + plain.size(),
                                       static_cast<double>(x), std::chars_format::fixed);
  if (ec != std::errc()) return Utf8(CurrentFormat().zero);
  const NumberFormat& format = CurrentFormat();
  std::string text;
  for (const char* c = plain.data(); c != end; ++c) {
    if (*c == '-') {
      text += format.minus;
    } else if (*c == '.') {
      text += format.point;
    } else {
      text += Utf8(format.zero + static_cast<char32_t>(*c - '0'));
    }
  }
  return text;
}

float TextPos(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  const NumberFormat& format = CurrentFormat();
  std::array<std::string, 10> digits;
  for (int d = 0; d < 10; ++d) digits[d] = Utf8(format.zero + static_cast<char32_t>(d));

  // The number again in plain ASCII, for from_chars.
  std::string plain;
  if (TakePrefix(text, format.minus) || TakePrefix(text, "-")) plain += '-';
  bool anyDigit = false;
  for (int d = TakeDigit(text, digits); d >= 0; d = TakeDigit(text, digits)) {
    plain += static_cast<char>('0' + d);
    anyDigit = true;
  }
  if (TakePrefix(text, format.point)) {
    plain += '.';
    for (int d = TakeDigit(text, digits); d >= 0; d = TakeDigit(text, digits)) {
      plain += static_cast<char>('0' + d);
      anyDigit = true;
    }
  }
  // An exponent, as a hand-edited settings file may hold one ("1e38").
  if (anyDigit && (TakePrefix(text, "e") || TakePrefix(text, "E"))) {
    plain += 'e';
    if (TakePrefix(text, format.minus) || TakePrefix(text, "-")) {
      plain += '-';
    } else {
      TakePrefix(text, "+");
    }
    bool anyExponentDigit = false;
    for (int d = TakeDigit(text, digits); d >= 0; d = TakeDigit(text, digits)) {
      plain += static_cast<char>('0' + d);
      anyExponentDigit = true;
    }
    if (!anyExponentDigit) return 0.0F;
  }
  if (!anyDigit || !text.empty()) return 0.0F;
  float value = 0.0F;
  if (ReadDecimal(plain, value, std::chars_format::general) != std::errc() ||
      !std::isfinite(value)) {
    return 0.0F;
  }
  return value;
}

}  // namespace kestrune
