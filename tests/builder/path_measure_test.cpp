/*
 * Checks MeasurePath and PointDistance by feeding them point lists and std::pow and std::sqrt as
 * the callbacks. One table covers the outcomes: accepted, one segment too long, whole path too
 * long, no length, too few points. Most rows build their points from wanted distances, so a row
 * reads as a list of segment lengths. Each row then goes through the same loop, which compares the
 * outcome first and then the figures that belong to it. The unrounded length and the order of the
 * additions have their own tests.
 */
#include "rig/builder/path_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace chainrig {
namespace {

// std::pow is overloaded; this fixes the double version as the one handed over as a callback.
double HostPow(double x, double y) {
  return std::pow(x, y);
}
double HostSqrt(double x) {
  return std::sqrt(x);
}

PathMeasure Measure(const std::vector<PathPoint>& points, std::int32_t u) {
  return MeasurePath(points, u, HostPow, HostSqrt);
}

// Points along x whose consecutive distances are the given lengths.
std::vector<PathPoint> Along(const std::vector<double>& lengths) {
  // The origin is there before any length, so n lengths give n + 1 points and an empty list gives
  // a single point.
  std::vector<PathPoint> points{{0.0, 0.0, 0.0}};
  for (double length : lengths) {
    // Each point builds on the one before, so a NaN length makes its own point and every later one
    // NaN.
    points.push_back({points.back().x + length, 0.0, 0.0});
  }
  return points;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One table row. The figures an outcome does not use are written as 0 and are not compared.
struct MeasureCase {
  std::string name;
  std::vector<PathPoint> points;
  std::int32_t u;
  PathOutcome outcome;
  std::int32_t pathLength;     // Accepted
  std::int32_t segmentNumber;  // SegmentTooLong
  std::int32_t current;        // kSegmentTooLong, PathTooLong
};

TEST(MeasurePath, OutcomesAndFigures) {
  using enum PathOutcome;
  // Expected as the current figure when the real one cannot be held: NaN, infinity, 1e300, or 1e9
  // * 4 = 4e9, which is above the int32 maximum of 2147483647.
  constexpr std::int32_t kMax = kUnmeasurableCurrent;
  // The true sum is 3, but each segment takes at least one pixel, so the path length is 10.
  const std::vector<double> subPixel(10, 0.3);
  // Truly about 9000 long, yet the one-pixel floor brings it to 30001, one over the limit of
  // 30000.
  const std::vector<double> manySubPixel(30001, 0.3);
  // name, points, u, outcome, path length, segment number, current
  const MeasureCase cases[] = {
      {"two keys 100 apart", Along({100.0}), 1, kAccepted, 100, 0, 0},
      {"5 then 12", {{0, 0, 0}, {3, 4, 0}, {3, 4, 12}}, 1, kAccepted, 17, 0, 0},
      {"8000 at u 4", Along({8000.0}), 4, kSegmentTooLong, 0, 1, 32000},
      {"first long one named", Along({10.0, 30001.0, kNaN}), 1, kSegmentTooLong, 0, 2, 30001},
      {"two segments of 20000", Along({20000.0, 20000.0}), 1, kPathTooLong, 0, 0, 40000},
      {"15000.7 at u 2", Along({15000.7}), 2, kPathTooLong, 0, 0, 30002},
      {"30000.6 at u 1", Along({30000.6}), 1, kPathTooLong, 0, 0, 30001},
      {"exactly the limit", Along({7500.0}), 4, kAccepted, 7500, 0, 0},
      {"12.5 rounds up", Along({6.25, 6.25}), 1, kAccepted, 13, 0, 0},
      {"12.49 rounds down", Along({12.49}), 1, kAccepted, 12, 0, 0},
      {"zero-length segments", Along({0.0, 10.0, 0.0}), 1, kAccepted, 12, 0, 0},
      {"all keys coincide", {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}, 1, kNoLength, 0, 0, 0},
      {"under half a pixel", Along({0.2, 0.2}), 1, kNoLength, 0, 0, 0},
      {"half a pixel", Along({0.5}), 1, kAccepted, 1, 0, 0},
      {"sub-pixel counts 1 each", Along(subPixel), 1, kAccepted, 10, 0, 0},
      {"sub-pixel over the limit", Along(manySubPixel), 1, kPathTooLong, 0, 0, 30001},
      {"NaN coordinate", {{0, 0, 0}, {kNaN, 0, 0}}, 1, kSegmentTooLong, 0, 1, kMax},
      {"infinite coordinate", {{0, 0, 0}, {0, kInf, 0}}, 1, kSegmentTooLong, 0, 1, kMax},
      {"1e300", Along({1e300}), 1, kSegmentTooLong, 0, 1, kMax},
      {"fits int32 until times u", Along({1e9}), 4, kSegmentTooLong, 0, 1, kMax},
      {"one point", {{1, 2, 3}}, 1, kTooFewPoints, 0, 0, 0},
      {"no points", {}, 1, kTooFewPoints, 0, 0, 0},
  };
  for (const MeasureCase& c : cases) {
    // All rows share the same checks below, so this name is what tells a failing row from the
    // others.
    SCOPED_TRACE(c.name);
    const PathMeasure got = Measure(c.points, c.u);
    EXPECT_EQ(got.outcome, c.outcome);
    if (c.outcome == PathOutcome::kAccepted) {
      EXPECT_EQ(got.pathLength, c.pathLength);
    }
    if (c.outcome == PathOutcome::kSegmentTooLong) {
      EXPECT_EQ(got.segmentNumber, c.segmentNumber);
    }
    if (c.outcome == PathOutcome::kSegmentTooLong || c.outcome == PathOutcome::kPathTooLong) {
      EXPECT_EQ(got.current, c.current);
    }
  }
}

TEST(MeasurePath, TrueLengthIsTheUnroundedSum) {
  // 3 and 4 give a first segment of 5, and the second adds 12.
  EXPECT_DOUBLE_EQ(Measure({{0, 0, 0}, {3, 4, 0}, {3, 4, 12}}, 1).trueLength, 17.0);
  // The one-pixel floor widens the strip but is no part of the length.
  EXPECT_NEAR(Measure(Along({0.3, 0.3, 10.0}), 1).trueLength, 10.6, 1e-9);
}

TEST(PointDistance, GoesThroughTheHostsCallbacks) {
  EXPECT_EQ(PointDistance({0, 0, 0}, {3, 4, 12}, HostPow, HostSqrt), 13.0);
  // Swapping the ends flips the sign of each difference, which squaring removes: 9 + 16 + 144 =
  // 169 either way.
  EXPECT_EQ(PointDistance({3, 4, 12}, {0, 0, 0}, HostPow, HostSqrt), 13.0);

  // With a "square" that passes its base through and a "root" that passes its argument
  // through, the result is the sum itself: 1 + 2^-53 + 2^-53 is 1 only when grouped as
  // (dx + dy) + dz. Any exponent but 2 would turn it into NaN.
  const auto passSquare = [](double x, double e) { return e == 2.0 ? x : kNaN; };
  const auto passRoot = [](double x) { return x; };
  // Half the gap between 1 and the next double. Added to 1 it is a tie that rounds back to 1,
  // whereas two of them added together first would make 2^-52 and lift the sum above 1.
  const double tiny = std::ldexp(1.0, -53);
  EXPECT_EQ(PointDistance({0, 0, 0}, {1.0, tiny, tiny}, passSquare, passRoot), 1.0);
}

}  // namespace
}  // namespace chainrig
