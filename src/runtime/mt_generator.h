#pragma once

#include <random>

#include "runtime/generator.h"

namespace kestrune {

/// Mersenne twister whose whole state follows from the 64 bits of the seed.
class MtGenerator final : public Generator {
 public:
  float UnitRand() override;
  void Reseed(double seed) override;

 private:
  std::mt19937_64 engine_;
};

}  // namespace kestrune
