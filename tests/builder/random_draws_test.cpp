/*
 * Checks that RandomDraws repeats the same sequence for the same seed and that its values fill the
 * range from 0 to kRandomDrawMax.
 */
#include "rig/builder/random_draws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "color/segment_color.h"

namespace chainrig {
namespace {

// Makes a new generator on each call, so two calls with one seed both start at the first value.
std::vector<int> Draw(std::uint32_t seed, int count) {
  RandomDraws draws(seed);
  std::vector<int> values;
  for (int i = 0; i < count; ++i) {
    values.push_back(draws.Next());
  }
  return values;
}

TEST(RandomDraws, SequenceIsFixedForASeed) {
  // The classic 15-bit generator seeded with 1; the same on every platform.
  EXPECT_EQ(Draw(1, 5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
  EXPECT_EQ(Draw(1709647629u, 50), Draw(1709647629u, 50));
  EXPECT_NE(Draw(1709647629u, 4), Draw(1709647630u, 4));
}

TEST(RandomDraws, StaysWithinFifteenBitsAndReachesBothEnds) {
  for (std::uint32_t seed : {0u, 1u, 0xFFFFFFFFu}) {
    // 200000 draws over 32768 possible values is about six for each, enough for both ends to turn
    // up with these fixed seeds.
    const std::vector<int> values = Draw(seed, 200000);
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    EXPECT_EQ(*low, 0) << seed;
    EXPECT_EQ(*high, kRandomDrawMax) << seed;
  }
}

}  // namespace
}  // namespace chainrig
