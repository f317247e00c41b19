/*
 * Checks that MtGenerator repeats its sequence for equal seeds and keeps UnitRand in [0, 1) on a
 * grid of 2^-24. It also checks that the text helpers count, cut and offset by UTF-8 characters
 * rather than by bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "runtime/mt_generator.h"
#include "runtime/text.h"

namespace kestrune {
namespace {

std::vector<float> Sequence(double seed, int n) {
  MtGenerator generator;
  generator.Reseed(seed);
  std::vector<float> values;
  for (int i = 0; i < n; ++i) values.push_back(generator.UnitRand());
  return values;
}

TEST(MtGenerator, SameSeedGivesSameSequence) {
  EXPECT_EQ(Sequence(14512.1669921875, 100), Sequence(14512.1669921875, 100));
  EXPECT_NE(Sequence(14512.1669921875, 100), Sequence(14512.16699218751, 100));
  // 0.0 and -0.0 compare equal but differ in the sign bit, and they must give different sequences.
  EXPECT_NE(Sequence(0.0, 100), Sequence(-0.0, 100));  // all 64 bits of the seed count
}

TEST(MtGenerator, UnitRandStaysInsideTheUnitInterval) {
  float lowest = 1;
  float highest = 0;
  for (double seed : {0.0, 1.0, 14512.1669921875, -3.5, 1e300}) {
    MtGenerator generator;
    generator.Reseed(seed);
    for (int i = 0; i < 200000; ++i) {
      const float r = generator.UnitRand();
      ASSERT_GE(r, 0.0F);
      ASSERT_LT(r, 1.0F);
      // A multiple of 2^-24: exactly what 24 random bits give.
      ASSERT_EQ(r * 16777216.0F, static_cast<float>(static_cast<int>(r * 16777216.0F)));
      lowest = std::min(lowest, r);
      highest = std::max(highest, r);
    }
  }
  // The extremes must come close to both ends, so the draws spread over the whole interval.
  EXPECT_LT(lowest, 0.001F);
  EXPECT_GT(highest, 0.999F);
}

TEST(Text, CountsAndCutsCharactersNotBytes) {
  EXPECT_EQ(CharCount("Größte"), 6U);
  EXPECT_EQ(LeftChars("ö€x", 2), "ö€");
  EXPECT_EQ(LeftChars("ab", 5), "ab");
  EXPECT_EQ(RightChars("00-5", 2), "-5");
  EXPECT_EQ(RightChars("00ö", 2), "0ö");
  // The first two characters take 2 + 3 = 5 bytes, and an offset past the end gives the whole
  // length.
  EXPECT_EQ(ByteOffset("ö€x", 2), 5U);
  EXPECT_EQ(ByteOffset("ab", 9), 2U);
}

}  // namespace
}  // namespace kestrune
