// How a picture marks the point layers: the path's first point apart and numbers along the path,
// so that its start and direction read; markers sized and thinned with the rig's density on the
// picture, so that on a dense rig they do not bury the ribbon.
#pragma once

#include <optional>
#include <vector>

#include "cli/rig_view.h"

namespace chainrig::cli {

struct PointMarks {
  double radius = 0;       // of each marker; the first point's is larger
  double firstRadius = 0;  // of the first point's
  int markEvery = 1;       // a marker on every this many points along the path
  int numberEvery = 1;     // a number beside every this many, each also marked
  int count = 0;           // the points along the path

  // The first and the last point are always marked and numbered.
  bool Marked(int point) const;
  bool Numbered(int point) const;
};

// The marks for a path whose points appear at `path` on the picture, in picture pixels, in the
// path's order (nothing for one the camera does not see), in a composition drawn `areaWidth` pixels
// wide. Markers keep their size while the points lie well apart and shrink as they close in; where
// they would crowd the ribbon only every few are drawn (every 2, 5, 10, 20, 50, ... so that the
// numbers stay round); numbers are thinned further, since they take more room.
PointMarks MarksFor(const std::vector<std::optional<Point2>>& path, double areaWidth);

}  // namespace chainrig::cli
