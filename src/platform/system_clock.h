#pragma once

#include "runtime/clock.h"

namespace kestrune {

/// The computer's local time.
class SystemClock final : public Clock {
 public:
  float DayTimer() override;
  std::string DateText() override;
  std::string TimeText() override;
};

}  // namespace kestrune
