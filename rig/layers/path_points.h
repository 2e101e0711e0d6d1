// The motion path as the rig builder reads it and the segment layers use it: the Position value
// and the composition time of every keyframe, in keyframe order.
#pragma once

#include <vector>

#include "host/aegp_types.h"
#include "host/rig_context.h"

namespace chainrig {

struct PathPoint {
  double x, y, z;
};

struct PathPoints {
  std::vector<PathPoint> points;
  std::vector<A_Time> times;
};

// Euclidean distance in three dimensions, through the host's math callbacks.
inline double PointDistance(const PathPoint& a, const PathPoint& b, HostPow pow, HostSqrt sqrt) {
  const double dx = pow(b.x - a.x, 2.0);
  const double dy = pow(b.y - a.y, 2.0);
  const double dz = pow(b.z - a.z, 2.0);
  return sqrt((dx + dy) + dz);
}

}  // namespace chainrig
