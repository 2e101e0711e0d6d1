/*
 * Converts between the host's integer times and ratios and doubles, trying scales or denominators
 * from the smallest up until one gives back the exact value.
 */
#include "sim/model/host_numbers.h"

#include <climits>
#include <cmath>
#include <string>

#include "sim/model/number_text.h"
#include "sim/model/project_error.h"

namespace chainrig::sim {
double Seconds(const A_Time& time) {
  if (time.scale == 0) {
    throw ProjectError(PF_Err_BAD_CALLBACK_PARAM, "a time scale of 0");
  }
  return static_cast<double>(time.value) / static_cast<double>(time.scale);
}

A_Time ToTime(double seconds) {
  // Written as a negated test so that NaN, which fails each comparison, is refused too.
  if (!(std::fabs(seconds) <= kMaxSeconds)) {
    throw ProjectError(PF_Err_BAD_CALLBACK_PARAM,
                       "a time of " + NumberText(seconds) + " s is beyond the host's times");
  }
  A_u_long chosen = 1;
  for (A_u_long scale = 1; scale <= 1000000; scale *= 10) {
    const double v = seconds * scale;
    // Keeps the last scale whose count fits 32 bits: 300000000.5 stays at scale 1 and rounds to
    // 300000001.
    if (std::fabs(v) > INT_MAX) {
      break;
    }
    chosen = scale;
    if (std::nearbyint(v) / scale == seconds) {
      break;
    }
  }
  return {static_cast<A_long>(std::llround(seconds * chosen)), chosen};
}

double RatioValue(const A_Ratio& ratio) {
  return ratio.den == 0 ? 0.0 : static_cast<double>(ratio.num) / static_cast<double>(ratio.den);
}

A_Ratio ToRatio(double value) {
  if (!(value >= kMinPixelAspect && value <= kMaxPixelAspect)) {
    throw ProjectError(PF_Err_BAD_CALLBACK_PARAM,
                       "a ratio of " + NumberText(value) + " is outside 1:10000 to 10000:1");
  }
  // 1.5 fails over 1, as 2/1 differs, and returns 3/2.
  for (A_u_long den = 1; den <= 10000; ++den) {
    const double num = std::nearbyint(value * den);
    if (num / den == value) {
      return {static_cast<A_long>(num), den};
    }
  }
  return {static_cast<A_long>(std::llround(value * 10000)), 10000};
}

}  // namespace chainrig::sim
