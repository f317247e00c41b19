#pragma once

namespace kestrune {

/// The pseudo-random generator the draws use.
class Generator {
 public:
  virtual ~Generator() = default;
  /// Next number r with 0 <= r < 1.
  virtual float UnitRand() = 0;
  /// Restarts the sequence from a seed; the same seed always gives the same sequence.
  virtual void Reseed(double seed) = 0;
};

}  // namespace kestrune
