#pragma once

#include <cstdint>

namespace chainrig {

// 8-bit colour as the colour controls deliver it; their alpha is never used for segments.
struct Rgb8 {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// Channels in 0 .. 1, in the host colour's field order; the rig maps it to AEGP_ColorVal.
struct ColorValue {
  double alpha;
  double red;
  double green;
  double blue;
};

}  // namespace chainrig
