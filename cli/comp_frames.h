// A composition's frames: frame i is at i frame durations from 0, and the composition holds every
// frame before its end. Counted exactly for every duration and frame rate a scene or a dump allows
// (up to 2147483647 s at 999 frames a second, some 2.1 million million frames).
#pragma once

#include <cstdint>

namespace chainrig::cli {

struct FrameRate {
  double perSecond = 0;
  // The exact rate num/den where the composition was made from a ratio (a dump keeps it); 0 else.
  std::int64_t num = 0, den = 0;
};

// How many frames lie before the end of `duration` seconds: at least 1. The duration and a rate
// without a ratio count as the decimals they are written as, so 0.28 s at 25 is 7 frames, not the 8
// that 0.28 * 25 = 7.000000000000001 would give, and so are 17383402.6 s at 30.
std::int64_t FrameCount(double duration, const FrameRate& rate);

// The time of frame i, in seconds.
double FrameTime(std::int64_t frame, const FrameRate& rate);

}  // namespace chainrig::cli
