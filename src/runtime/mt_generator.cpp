#include "runtime/mt_generator.h"

#include <bit>
#include <cstdint>

namespace kestrune {

float MtGenerator::UnitRand() {
  // 24 random bits fit a float's significand exactly, so the result is at most 1 - 2^-24 and can
  // never round up to 1 (which would draw a number above the largest).
  const std::uint64_t bits = engine_() >> 40U;
  return static_cast<float>(bits) * 0x1.0p-24F;
}

void MtGenerator::Reseed(double seed) {
  const auto raw = std::bit_cast<std::uint64_t>(seed);
  std::seed_seq sequence{static_cast<std::uint32_t>(raw), static_cast<std::uint32_t>(raw >> 32U)};
  engine_.seed(sequence);
}

}  // namespace kestrune
