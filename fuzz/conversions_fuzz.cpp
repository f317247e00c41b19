// Any text: NumOf gives a finite number (never -0), NumText writes it back exactly with no
// exponent, and TextPos gives a finite number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/conversions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double value = kestrune::NumOf(text);
  if (!std::isfinite(value) || (value == 0 && std::signbit(value))) std::abort();
  const std::string written = kestrune::NumText(value);
  if (kestrune::NumOf(written) != value) std::abort();
  if (written.find_first_not_of("-0123456789.") != std::string::npos) std::abort();
  if (!std::isfinite(kestrune::TextPos(text))) std::abort();
  return 0;
}
