// The frame rate a composition made by the rig is given: its source's rate as a ratio over 1000.
#pragma once

#include <optional>

#include "host/aegp_types.h"
#include "rig/layers/rounding.h"

namespace chainrig {

inline constexpr A_u_long kFrameRateDenominator = 1000;

// fps x 1000 rounded halves upward, over 1000; none for a rate that is not a number or whose
// numerator does not fit.
inline std::optional<A_Ratio> FrameRateRatio(double fps) {
  const std::optional<A_long> num = ToInt32Rounded(fps * kFrameRateDenominator);
  if (!num) {
    return std::nullopt;
  }
  return A_Ratio{*num, kFrameRateDenominator};
}

}  // namespace chainrig
