#pragma once

#include <string>

namespace kestrune {

/// The local clock.
class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since local midnight, with fraction. Kept as float: the rolling pause and the seed
  /// depend on single-precision rounding.
  virtual float DayTimer() = 0;
  /// Today as "mm-dd-yyyy".
  virtual std::string DateText() = 0;
  /// The time of day as "hh:mm:ss".
  virtual std::string TimeText() = 0;
};

}  // namespace kestrune
