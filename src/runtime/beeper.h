#pragma once

namespace kestrune {

/// The system's default beep.
class Beeper {
 public:
  virtual ~Beeper() = default;
  virtual void Beep() = 0;
};

}  // namespace kestrune
