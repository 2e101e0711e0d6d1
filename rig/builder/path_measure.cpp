/*
 * Reduces the path points to a strip width or to the first reason for refusing them. The checks
 * run in a fixed order, each segment first, then a path without length, then the whole path, and
 * the first to fail decides the outcome.
 */
#include "rig/builder/path_measure.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "rig/layers/rounding.h"

namespace chainrig {
namespace {

// A segment solid is never narrower than one pixel, so neither is its stretch of the strip.
constexpr double kMinSegmentWidth = 1.0;

std::int32_t SaturatedInt32(double figure) {
  return ToInt32Truncated(figure).value_or(kUnmeasurableCurrent);
}

}  // namespace

PathMeasure MeasurePath(std::span<const PathPoint> points, std::int32_t uprezFactor,
                        HostPow hostPow, HostSqrt hostSqrt) {
  PathMeasure result;
  if (points.size() < 2) {
    return result;
  }
  const double u = static_cast<double>(uprezFactor);
  double width = 0.0;
  for (std::size_t segment = 0; segment + 1 < points.size(); ++segment) {
    const double d = PointDistance(points[segment], points[segment + 1], hostPow, hostSqrt);
    const bool measurable = std::isfinite(d) && d >= 0.0;
    // The fraction goes before the factor is applied: at factor 4 a length of 7500.9 counts as
    // 30000 and passes, 7501 counts as 30004 and does not.
    const double figure = std::trunc(d) * u;
    if (!measurable || !(figure <= kMaxPathPixels)) {
      result.outcome = PathOutcome::kSegmentTooLong;
      result.segmentNumber = SaturatedInt32(static_cast<double>(segment) + 1.0);
      result.current = measurable ? SaturatedInt32(figure) : kUnmeasurableCurrent;
      return result;
    }
    result.trueLength += d;
    // Segments of 0.25 and 10 pixels give a true length of 10.25 but a width of 11.
    width += std::max(d, kMinSegmentWidth);
  }
  // The width cannot serve here, as every segment adds at least 1 to it.
  if (RoundHalfUp(result.trueLength) == 0.0) {
    result.outcome = PathOutcome::kNoLength;
    return result;
  }
  const double pathFigure = RoundHalfUp(width) * u;
  if (!(pathFigure <= kMaxPathPixels)) {
    result.outcome = PathOutcome::kPathTooLong;
    result.current = SaturatedInt32(pathFigure);
    return result;
  }
  result.outcome = PathOutcome::kAccepted;
  result.pathLength = SaturatedInt32(RoundHalfUp(width));
  return result;
}

}  // namespace chainrig
