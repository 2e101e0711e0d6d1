/*
 * Turns hue, saturation and lightness into a colour by reading one piecewise curve of the hue
 * three times, a third of a turn apart, for red, green and blue.
 */
#include "color/hsl.h"

namespace chainrig {

namespace {
// Nearest doubles to the fractions; the comparisons below are strict against exactly these.
constexpr double kOneThird = 1.0 / 3.0;
constexpr double kOneSixth = 1.0 / 6.0;
constexpr double kTwoThirds = 2.0 / 3.0;
}  // namespace

double HueToChannel(double p, double q, double t) {
  // One wrap is enough for a hue in 0 .. 1, whose shifted t stays within -1/3 .. 4/3.
  if (t < 0.0) {
    t += 1.0;
  }
  if (t > 1.0) {
    t -= 1.0;
  }
  if (t < kOneSixth) {
    return p + (q - p) * 6.0 * t;
  }
  if (t < 0.5) {
    return q;
  }
  if (t < kTwoThirds) {
    return p + (q - p) * 6.0 * (kTwoThirds - t);
  }
  return p;
}

ColorValue HslToRgb(double hue, double saturation, double lightness) {
  // q is the highest channel level and p the lowest: saturation 0.5 and lightness 0.5 give 0.75
  // and 0.25.
  const double q = lightness < 0.5 ? lightness * (1.0 + saturation)
                                   : lightness + saturation - lightness * saturation;
  const double p = 2.0 * lightness - q;
  return ColorValue{
      .alpha = 1.0,
      .red = HueToChannel(p, q, hue + kOneThird),
      .green = HueToChannel(p, q, hue),
      .blue = HueToChannel(p, q, hue - kOneThird),
  };
}

}  // namespace chainrig
