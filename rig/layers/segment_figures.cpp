/*
 * Turns a segment's distance, indices and start time into the figures the host calls need. Integer
 * sums and products are done in 64 bits and narrowed through ToLong, so an overflow becomes a
 * refusal instead of a wrapped number.
 */
#include "rig/layers/segment_figures.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "rig/layers/rounding.h"

namespace chainrig {
namespace {

constexpr double kMinSegmentLength = 1.0;

std::optional<A_long> ToLong(double whole) {
  // Written as a negated range test because NaN fails both comparisons and is thereby refused.
  if (!(whole >= std::numeric_limits<A_long>::min() &&
        whole <= std::numeric_limits<A_long>::max())) {
    return std::nullopt;
  }
  return static_cast<A_long>(whole);
}

std::optional<A_long> ToLong(std::int64_t value) {
  if (value < std::numeric_limits<A_long>::min() || value > std::numeric_limits<A_long>::max()) {
    return std::nullopt;
  }
  return static_cast<A_long>(value);
}

}  // namespace

std::optional<SegmentSizes> MakeSegmentSizes(double distance, A_long width, A_long uprezFactor) {
  // A NaN distance fails this comparison, stays NaN and is refused by ToLong below.
  const double length = distance < kMinSegmentLength ? kMinSegmentLength : distance;
  const std::optional<A_long> lengthPx = ToLong(RoundHalfUp(length));
  if (!lengthPx) {
    return std::nullopt;
  }
  const std::optional<A_long> solidWidth =
      ToLong(std::int64_t{*lengthPx} * std::int64_t{uprezFactor});
  const std::optional<A_long> solidHeight = ToLong(std::int64_t{width} * std::int64_t{uprezFactor});
  if (!solidWidth || !solidHeight) {
    return std::nullopt;
  }
  // With distance 10.5 and factor 2 the length rounds to 11, so the solid is 22 wide while
  // scaledLength stays 21.0.
  return SegmentSizes{length, *solidWidth, *solidHeight, length * uprezFactor};
}

std::optional<A_long> SegmentLayerIndex(A_long motionPathLayerIndex, A_long numSegs,
                                        A_long segment) {
  // With the path layer at 3 and 4 segments, the point layers fill 4 to 8 and segment 0 gets 9.
  const std::optional<A_long> index =
      ToLong(std::int64_t{motionPathLayerIndex} + numSegs + 2 + std::int64_t{segment});
  if (!index || *index < 0) {
    return std::nullopt;
  }
  return index;
}

std::optional<A_Time> NegatedTime(A_Time t) {
  const std::optional<A_long> value = ToLong(-std::int64_t{t.value});
  if (!value) {
    return std::nullopt;
  }
  return A_Time{*value, t.scale};
}

std::string SegmentLayerName(A_long segment) {
  return "Segment " + std::to_string(std::int64_t{segment} + 1);
}

}  // namespace chainrig
