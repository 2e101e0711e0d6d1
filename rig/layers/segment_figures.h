// The figures of one segment that come from floats or from index arithmetic. Pure. Every function
// refuses (std::nullopt) what has no exact 32-bit value, so that no NaN, infinity or overflow
// reaches an integer conversion or a host call.
#pragma once

#include <optional>
#include <string>

#include "host/aegp_types.h"

namespace chainrig {

struct SegmentSizes {
  double length;        // the distance of the two points, raised to 1.0 when shorter
  A_long solidWidth;    // the length rounded, halves upward, times the uprez factor
  A_long solidHeight;   // the Width control times the uprez factor
  double scaledLength;  // the unrounded length times the uprez factor: the strip advance
};

std::optional<SegmentSizes> MakeSegmentSizes(double distance, A_long width, A_long uprezFactor);

// 0-based index of the layer of (0-based) segment below the motion path layer at m and its numSegs
// + 1 point layers: m + numSegs + 2 + segment.
std::optional<A_long> SegmentLayerIndex(A_long motionPathLayerIndex, A_long numSegs,
                                        A_long segment);

// -t, refused for the one value whose negation does not fit.
std::optional<A_Time> NegatedTime(A_Time t);

// "Segment %d" with segment + 1: the name of the solid, the segment composition and its layer.
std::string SegmentLayerName(A_long segment);

}  // namespace chainrig
