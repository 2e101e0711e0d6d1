/*
 * Pins down rounding with halves toward positive infinity and the conversions to int32 built on
 * truncation and on rounding, which return no value for NaN, infinities and results out of range.
 */
#include "rig/layers/rounding.h"

#include <gtest/gtest.h>

#include <limits>

namespace chainrig {
namespace {

TEST(RoundHalfUp, HalvesGoUp) {
  const struct {
    double in;
    double out;
  } cases[] = {
      {12.5, 13.0},
      {12.49, 12.0},
      {0.5, 1.0},
      {2.5, 3.0},
      {-2.5, -2.0},
      {0.0, 0.0},
      {29.97 * 1000, 29970.0},
      {23.976 * 1000, 23976.0},
      // floor(x + 0.5) gets these two wrong.
      {0.49999999999999994, 0.0},
      {4503599627370497.0, 4503599627370497.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundHalfUp(c.in), c.out) << c.in;
  }
}

TEST(ToInt32Truncated, RefusesWhatHasNoInt32) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), kInf, -kInf, 2147483648.0,
                     -2147483649.0, 1e300}) {
    EXPECT_FALSE(ToInt32Truncated(bad).has_value()) << bad;
  }
  // The range applies after the fraction is dropped: 2147483647.9 still fits, while 2147483648.0
  // does not.
  EXPECT_EQ(ToInt32Truncated(2147483647.9), 2147483647);
  EXPECT_EQ(ToInt32Truncated(-2147483648.9), -2147483647 - 1);
  EXPECT_EQ(ToInt32Truncated(-1.7), -1);
  EXPECT_EQ(ToInt32Truncated(30000.6), 30000);
  EXPECT_EQ(ToInt32Rounded(30000.5), 30001);
  // Rounding comes before the range check, so this becomes 2147483648 and is refused, though
  // truncation would accept it.
  EXPECT_FALSE(ToInt32Rounded(2147483647.5).has_value());
}

}  // namespace
}  // namespace chainrig
