// The motion path as plain values and the checks that decide whether a rig may be built from it.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "rig/layers/path_points.h"

namespace chainrig {

// Limit for each segment and for the whole path, in pixels after the Uprez Factor.
inline constexpr std::int32_t kMaxPathPixels = 30000;

// Shown as Current for a length that is not a number or does not fit a 32-bit integer.
inline constexpr std::int32_t kUnmeasurableCurrent = std::numeric_limits<std::int32_t>::max();

enum class PathOutcome {
  kAccepted,
  kTooFewPoints,    // fewer than two points: nothing to measure
  kSegmentTooLong,  // the first segment over the limit, later ones unexamined
  kPathTooLong,     // every segment passed, the whole path did not
  kNoLength,        // the true length rounds to 0 pixels
};

struct PathMeasure {
  PathOutcome outcome = PathOutcome::kTooFewPoints;
  // Accepted: the strip's width in pixels before the Uprez Factor, each segment counted at least
  // 1 pixel long as its solid is.
  std::int32_t pathLength = 0;
  // Sum of the distances of the segments that passed their check.
  double trueLength = 0.0;
  // SegmentTooLong: the segment's 1-based number.
  std::int32_t segmentNumber = 0;
  // SegmentTooLong, PathTooLong: the figure shown as Current.
  std::int32_t current = 0;
};

// Measures the segments in order and checks them against kMaxPathPixels at uprezFactor (1 to 4).
// A segment's figure is its length with the fraction dropped, the path's figure its width rounded
// halves upward; both are compared in floating point so no figure that is not a number passes.
PathMeasure MeasurePath(std::span<const PathPoint> points, std::int32_t uprezFactor,
                        HostPow hostPow, HostSqrt hostSqrt);

}  // namespace chainrig
