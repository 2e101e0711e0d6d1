#include "color/hsl.h"

#include <gtest/gtest.h>

namespace chainrig {
namespace {

struct HueCase {
  double hue;
  double red, green, blue;
};

// At saturation and lightness 0.5 the wheel's six corners lie at 0.25 / 0.75; a swapped channel
// or a wrong sign on the one-third shift moves a corner.
TEST(HslToRgb, HueWheelCorners) {
  const HueCase cases[] = {
      {0.0, 0.75, 0.25, 0.25},       {1.0 / 6.0, 0.75, 0.75, 0.25}, {2.0 / 6.0, 0.25, 0.75, 0.25},
      {3.0 / 6.0, 0.25, 0.75, 0.75}, {4.0 / 6.0, 0.25, 0.25, 0.75}, {5.0 / 6.0, 0.75, 0.25, 0.75},
  };
  for (const HueCase& c : cases) {
    SCOPED_TRACE(c.hue);
    const ColorValue v = HslToRgb(c.hue, 0.5, 0.5);
    EXPECT_EQ(v.alpha, 1.0);
    EXPECT_NEAR(v.red, c.red, 1e-12);
    EXPECT_NEAR(v.green, c.green, 1e-12);
    EXPECT_NEAR(v.blue, c.blue, 1e-12);
  }
}

TEST(HslToRgb, LightnessBranches) {
  const ColorValue dark = HslToRgb(0.0, 1.0, 0.25);  // q = l * (1 + s)
  EXPECT_DOUBLE_EQ(dark.red, 0.5);
  EXPECT_DOUBLE_EQ(dark.green, 0.0);
  const ColorValue light = HslToRgb(0.0, 1.0, 0.75);  // q = l + s - l * s
  EXPECT_DOUBLE_EQ(light.red, 1.0);
  EXPECT_DOUBLE_EQ(light.green, 0.5);
}

TEST(HueToChannel, WrapsAndRamps) {
  const double p = 0.25;
  const double q = 0.75;
  EXPECT_DOUBLE_EQ(HueToChannel(p, q, -0.75), HueToChannel(p, q, 0.25));
  EXPECT_DOUBLE_EQ(HueToChannel(p, q, 1.1), HueToChannel(p, q, 0.1));
  EXPECT_DOUBLE_EQ(HueToChannel(p, q, 1.0 / 12.0), 0.5);  // rising ramp
  EXPECT_DOUBLE_EQ(HueToChannel(p, q, 7.0 / 12.0), 0.5);  // falling ramp
  EXPECT_EQ(HueToChannel(p, q, 0.8), p);
}

// Each ramp meets its neighbour at the threshold only up to rounding, so the side a threshold falls
// on shows in the last bits.
TEST(HueToChannel, ThresholdsAreStrict) {
  // The rising ramp would give 0.6999999999999998 here.
  EXPECT_EQ(HueToChannel(0.1, 0.7, 1.0 / 6.0), 0.7);
  const double atHalf = HueToChannel(0.25, 0.75, 0.5);  // falling ramp, not the plateau
  EXPECT_LT(atHalf, 0.75);
  EXPECT_DOUBLE_EQ(atHalf, 0.75);
}

}  // namespace
}  // namespace chainrig
