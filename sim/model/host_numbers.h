// The host's fixed-point times and ratios as seconds and plain numbers, and back.
#pragma once

#include "host/aegp_types.h"

namespace chainrig::sim {

// Times go back to the effect as A_Time: a 32-bit count over a decimal scale of 1 to 1000000, so
// they reach to the largest count in whole seconds, and durations start at one count at the
// finest scale.
constexpr double kMaxSeconds = 2147483647.0;
constexpr double kMinDuration = 0.000001;
// Pixel aspect ratios are made A_Ratio over a denominator of at most 10000: from 1:10000 to
// 10000:1.
constexpr double kMinPixelAspect = 0.0001;
constexpr double kMaxPixelAspect = 10000.0;

// Seconds of a host time; a zero scale is refused.
double Seconds(const A_Time& time);
// A host time for seconds, with the smallest decimal scale that holds them exactly; throws
// ProjectError for seconds beyond kMaxSeconds either way.
A_Time ToTime(double seconds);
double RatioValue(const A_Ratio& ratio);
// The ratio of smallest denominator (up to 10000) equal to the value; throws ProjectError for a
// value outside kMinPixelAspect to kMaxPixelAspect.
A_Ratio ToRatio(double value);

}  // namespace chainrig::sim
