#pragma once

#include <cstdint>
#include <random>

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

/// Mersenne twister whose whole state follows from the 64 bits of the seed.
class MtGenerator final : public Generator {
 public:
  float UnitRand() override;
  void Reseed(double seed) override;

 private:
  std::mt19937_64 engine_;
};

}  // namespace kestrune
