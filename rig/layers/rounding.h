// Rounding and integer conversion of the figures made from floats (pixel sizes, ratios).
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace chainrig {

// Nearest whole number, halves upward. Compares the fraction instead of flooring x + 0.5, which
// turns 0.49999999999999994 into 1 and misrounds odd values above 2^52. NaN and infinities come
// back unchanged.
inline double RoundHalfUp(double x) {
  const double down = std::floor(x);
  return x - down >= 0.5 ? down + 1.0 : down;
}

// x with its fraction dropped, when that fits a 32-bit integer; NaN, infinities and values out
// of range are refused, since converting them to an integer is undefined.
inline std::optional<std::int32_t> ToInt32Truncated(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(x);
}

inline std::optional<std::int32_t> ToInt32Rounded(double x) {
  return ToInt32Truncated(RoundHalfUp(x));
}

}  // namespace chainrig
