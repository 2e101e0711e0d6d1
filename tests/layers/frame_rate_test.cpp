/*
 * Checks that FrameRateRatio expresses a frame rate as thousandths over 1000, with halves rounded
 * up, and returns no value when the numerator has no 32-bit form. For example, 0.0625 gives 62.5
 * thousandths, hence 63.
 */
#include "rig/layers/frame_rate.h"

#include <gtest/gtest.h>

#include <limits>

namespace chainrig {
namespace {

TEST(FrameRateRatio, ThousandthsRoundHalvesUpward) {
  const struct {
    double fps;
    A_long num;
  } cases[] = {
      {23.976, 23976},
      {25.0, 25000},
      {29.97, 29970},
      {59.94, 59940},
      {0.0005, 1},
      {0.0, 0},
      {120.0, 120000},
      // Exact halves (x / 16 is exact in binary).
      {0.0625, 63},
      {0.1875, 188},
  };
  for (const auto& c : cases) {
    const std::optional<A_Ratio> ratio = FrameRateRatio(c.fps);
    ASSERT_TRUE(ratio.has_value()) << c.fps;
    EXPECT_EQ(ratio->num, c.num) << c.fps;
    EXPECT_EQ(ratio->den, 1000u) << c.fps;
  }
}

TEST(FrameRateRatio, NoRatioForRatesANumeratorCannotCarry) {
  for (double fps : {std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity(), 2147484.0, -2147484.0}) {
    EXPECT_FALSE(FrameRateRatio(fps).has_value()) << fps;
  }
  // The largest numerator that fits; 2147484.0 above would need 2147484000.
  EXPECT_EQ(FrameRateRatio(2147483.647)->num, 2147483647);
}

}  // namespace
}  // namespace chainrig
