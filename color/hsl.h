#pragma once

#include "color/color_types.h"

namespace chainrig {

// One channel of the HSL to RGB conversion; t is the hue shifted for that channel.
double HueToChannel(double p, double q, double t);

// hue, saturation and lightness in 0 .. 1; the result's alpha is 1.0.
ColorValue HslToRgb(double hue, double saturation, double lightness);

}  // namespace chainrig
