#include "cli/point_marks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace chainrig::cli {
namespace {

constexpr double kLargest = 6;     // a marker's radius where points lie far apart
constexpr double kSmallest = 1.5;  // the least that still reads as a marker
// Drawn markers lie at least this many of their radii apart along the path, and this many pixels,
// so that the ribbon shows between them.
constexpr double kMarkerGap = 4;
constexpr double kLeastGap = 12;
constexpr double kNumberGap = 32;  // room for a number of four digits beside its marker
// The first point's marker stands out by its size too, also where the others are at their least.
constexpr double kFirstScale = 1.6;
constexpr double kFirstLeast = 3.5;

// The least of 1, 2, 5, 10, 20, 50, ... at or above `least` that is a multiple of `of`, so that
// the numbers stay round and each numbered point is a marked one.
int RoundStep(double least, int of = 1) {
  constexpr long long kMost = 1000000000;  // beyond any path's length
  for (long long power = 1; power < kMost; power *= 10) {
    for (const long long step : {power, 2 * power, 5 * power}) {
      if (step >= least && step % of == 0) {
        return static_cast<int>(step);
      }
    }
  }
  return static_cast<int>(kMost);
}

// The median distance between points next to each other along the path, both seen.
double Spacing(const std::vector<std::optional<Point2>>& path) {
  std::vector<double> gaps;
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path[i - 1] && path[i]) {
      gaps.push_back(std::hypot(path[i]->x - path[i - 1]->x, path[i]->y - path[i - 1]->y));
    }
  }
  if (gaps.empty()) {
    return std::numeric_limits<double>::infinity();
  }
  std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2),
                   gaps.end());
  return gaps[gaps.size() / 2];
}

}  // namespace

bool PointMarks::Marked(int point) const {
  return point == 0 || point == count - 1 || point % markEvery == 0;
}

bool PointMarks::Numbered(int point) const {
  return point == 0 || point == count - 1 || point % numberEvery == 0;
}

PointMarks MarksFor(const std::vector<std::optional<Point2>>& path, double areaWidth) {
  PointMarks marks;
  marks.count = static_cast<int>(path.size());
  const double spacing = Spacing(path);
  const double largest = std::clamp(areaWidth / 240, 2.0, kLargest);
  marks.radius = std::clamp(spacing / kMarkerGap, kSmallest, largest);
  marks.firstRadius = std::max(marks.radius * kFirstScale, kFirstLeast);
  const double gap = std::max(kMarkerGap * marks.radius, kLeastGap);
  // A spacing of nothing (points on top of each other) marks the ends alone.
  if (!(spacing > 0)) {
    marks.markEvery = marks.numberEvery = std::max(marks.count, 1);
    return marks;
  }
  marks.markEvery = RoundStep(gap / spacing);
  marks.numberEvery = RoundStep(std::max(kNumberGap, gap) / spacing, marks.markEvery);
  return marks;
}

}  // namespace chainrig::cli
