/*
 * Checks the figures used for segment layers: pixel sizes, layer index, negated time and name. The
 * size, index and time functions return an empty optional when a result cannot be represented, so
 * the tests pair the largest accepted inputs with ones just beyond them.
 */
#include "rig/layers/segment_figures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace chainrig {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr A_long kMaxLong = std::numeric_limits<A_long>::max();
constexpr A_long kMinLong = std::numeric_limits<A_long>::min();

TEST(MakeSegmentSizes, RoundsTheWidthAndKeepsTheStripAdvanceUnrounded) {
  const struct {
    double distance;
    A_long width;
    A_long uprez;
    double length;
    A_long solidWidth;
    A_long solidHeight;
    double scaledLength;
  } cases[] = {
      // Shorter than a pixel: raised to one pixel, and the strip advances by one pixel too.
      {0.4, 20, 3, 1.0, 3, 60, 3.0},
      {0.0, 20, 1, 1.0, 1, 20, 1.0},
      // Halves go up in the width; the advance keeps the half.
      {10.5, 10, 2, 10.5, 22, 20, 21.0},
      {2.49, 10, 1, 2.49, 2, 10, 2.49},
      {0.49999999999999994 + 1.0, 4, 1, 1.5, 2, 4, 1.5},
      {2147483647.0, 1, 1, 2147483647.0, kMaxLong, 1, 2147483647.0},
  };
  // For {10.5, 10, 2} the width rounds to 11 before scaling, giving 22, and the height is 10 * 2 =
  // 20. The advance scales the unrounded 10.5 to 21.0, so it can differ from the solid's width.
  for (const auto& c : cases) {
    const auto sizes = MakeSegmentSizes(c.distance, c.width, c.uprez);
    ASSERT_TRUE(sizes.has_value()) << c.distance;
    EXPECT_EQ(sizes->length, c.length) << c.distance;
    EXPECT_EQ(sizes->solidWidth, c.solidWidth) << c.distance;
    EXPECT_EQ(sizes->solidHeight, c.solidHeight) << c.distance;
    EXPECT_EQ(sizes->scaledLength, c.scaledLength) << c.distance;
  }
}

TEST(MakeSegmentSizes, RefusesSizesWithoutAnInt32Value) {
  const struct {
    double distance;
    A_long width;
    A_long uprez;
  } cases[] = {
      {kNaN, 10, 1},       {kInf, 10, 1},  {2147483647.5, 10, 1},  // rounds past the largest value
      {3e9, 10, 1},        {1.5e9, 10, 2},  // the rounded length fits, times u does not
      {100.0, 1 << 30, 4},                  // the height overflows
  };
  // Each product must fit as well as each factor: 1.5e9 * 2 is 3e9, and (1 << 30) * 4 is 2 to the
  // power 32.
  for (const auto& c : cases) {
    EXPECT_FALSE(MakeSegmentSizes(c.distance, c.width, c.uprez).has_value())
        << c.distance << " " << c.width << " " << c.uprez;
  }
}

// The accepted cases equal the sum of the three arguments plus 2: 4 + 5 + 4 + 2 = 15. The sum
// itself can pass the 32-bit limit, and a negative result such as -10 + 1 + 0 + 2 = -7 is refused
// too.
TEST(SegmentLayerIndex, BelowThePointLayersAndRefusedOutOfRange) {
  EXPECT_EQ(SegmentLayerIndex(0, 1, 0), 3);  // a two-point path's one segment at m + 3
  EXPECT_EQ(SegmentLayerIndex(4, 5, 0), 11);
  EXPECT_EQ(SegmentLayerIndex(4, 5, 4), 15);  // the last at m + 2N + 1
  EXPECT_EQ(SegmentLayerIndex(kMaxLong - 3, 1, 0), kMaxLong);
  EXPECT_FALSE(SegmentLayerIndex(kMaxLong - 2, 1, 0).has_value());
  EXPECT_FALSE(SegmentLayerIndex(kMaxLong, kMaxLong, kMaxLong).has_value());
  EXPECT_FALSE(SegmentLayerIndex(-10, 1, 0).has_value());
}

TEST(NegatedTime, KeepsTheScaleAndRefusesTheUnnegatable) {
  const auto negated = NegatedTime(A_Time{30, 24});
  ASSERT_TRUE(negated.has_value());
  EXPECT_EQ(negated->value, -30);
  EXPECT_EQ(negated->scale, 24u);
  EXPECT_EQ(NegatedTime(A_Time{0, 1})->value, 0);
  EXPECT_EQ(NegatedTime(A_Time{-7, 1})->value, 7);
  EXPECT_EQ(NegatedTime(A_Time{kMaxLong, 1})->value, -kMaxLong);
  // The smallest value has no positive counterpart in A_long.
  EXPECT_FALSE(NegatedTime(A_Time{kMinLong, 1}).has_value());
}

TEST(SegmentLayerName, NumbersFromOne) {
  EXPECT_EQ(SegmentLayerName(0), "Segment 1");
  EXPECT_EQ(SegmentLayerName(9), "Segment 10");
  // Counting from one takes the number past A_long's maximum, so the addition needs a wider type.
  EXPECT_EQ(SegmentLayerName(kMaxLong), "Segment 2147483648");
}

}  // namespace
}  // namespace chainrig
