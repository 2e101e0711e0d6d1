#include "cli/rig_view.h"

#include <algorithm>
#include <cmath>

namespace chainrig::cli {
namespace {

// The preset's lens: 50 mm on a 36 mm film width across the composition's width.
constexpr double kFocalLength = 50.0;
constexpr double kFilmWidth = 36.0;

bool Finite(const Point3& p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

Point3 Lerp(const Point3& a, const Point3& b, double f) {
  return {a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1]), a[2] + f * (b[2] - a[2])};
}

Point3 Minus(const Point3& a, const Point3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

Point3 Cross(const Point3& a, const Point3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Dot(const Point3& a, const Point3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A point layer sits on the ribbon it joins: only what lies this many pixels nearer hides it.
constexpr double kOnSurface = 1.0;

// Whether the triangle crosses the segment from `eye` to `p` more than kOnSurface short of `p`.
bool Crosses(const Point3& eye, const Point3& p, const Point3& a, const Point3& b,
             const Point3& c) {
  const Point3 ray = Minus(p, eye);
  const Point3 ab = Minus(b, a), ac = Minus(c, a);
  const Point3 q = Cross(ray, ac);
  const double det = Dot(ab, q);
  if (std::abs(det) < 1e-12) {
    return false;  // seen edge on
  }
  const Point3 s = Minus(eye, a);
  const double u = Dot(s, q) / det;
  const Point3 r = Cross(s, ab);
  const double v = Dot(ray, r) / det;
  const double t = Dot(ac, r) / det;  // along the ray, 1 at p
  const double length = std::sqrt(Dot(ray, ray));
  return u >= 0 && v >= 0 && u + v <= 1 && t > 0 && t < 1 - kOnSurface / length;
}

bool Hides(const Camera& camera, const std::array<Point3, 4>& quad, const Point3& p) {
  const Point3 eye{camera.centerX, camera.centerY, -camera.zoom};
  return Crosses(eye, p, quad[0], quad[1], quad[2]) || Crosses(eye, p, quad[0], quad[2], quad[3]);
}

}  // namespace

Camera DefaultCamera(double compWidth, double compHeight) {
  return {compWidth / 2, compHeight / 2, compWidth * kFocalLength / kFilmWidth};
}

double Depth(const Camera& camera, const Point3& p) {
  return p[2] + camera.zoom;
}

std::optional<Point2> Project(const Camera& camera, const Point3& p) {
  const double depth = Depth(camera, p);
  if (!(depth > 0) || !Finite(p)) {
    return std::nullopt;
  }
  const double scale = camera.zoom / depth;
  return Point2{camera.centerX + (p[0] - camera.centerX) * scale,
                camera.centerY + (p[1] - camera.centerY) * scale};
}

std::array<Point3, 4> RevealedQuad(const std::array<Point3, 4>& corners, double shown) {
  const double f = std::clamp(shown, 0.0, 1.0);
  const auto& [upperLeft, upperRight, lowerLeft, lowerRight] = corners;
  return {upperLeft, Lerp(upperLeft, upperRight, f), Lerp(lowerLeft, lowerRight, f), lowerLeft};
}

std::vector<Shape> ViewShapes(const RigFrame& frame) {
  const Camera camera = DefaultCamera(frame.compWidth, frame.compHeight);
  std::vector<Shape> quads;
  std::vector<std::array<Point3, 4>> shownParts;
  for (const SegmentView& segment : frame.segments) {
    if (!(segment.shown > 0)) {
      continue;
    }
    const std::array<Point3, 4> part = RevealedQuad(segment.corners, segment.shown);
    Shape quad{Shape::Kind::kQuad, {}, segment.color, 0};
    for (const Point3& corner : part) {
      const auto seen = Project(camera, corner);
      if (!seen) {
        break;
      }
      quad.outline.push_back(*seen);
      quad.depth += Depth(camera, corner) / 4;
    }
    if (quad.outline.size() == 4) {
      quads.push_back(std::move(quad));
      shownParts.push_back(part);
    }
  }
  std::vector<Shape> markers;
  for (const Point3& point : frame.points) {
    const auto seen = Project(camera, point);
    if (seen && std::none_of(shownParts.begin(), shownParts.end(),
                             [&](const auto& part) { return Hides(camera, part, point); })) {
      markers.push_back({Shape::Kind::kMarker, {*seen}, {}, Depth(camera, point)});
    }
  }
  const auto farthestFirst = [](const Shape& a, const Shape& b) { return a.depth > b.depth; };
  std::stable_sort(quads.begin(), quads.end(), farthestFirst);
  std::stable_sort(markers.begin(), markers.end(), farthestFirst);
  quads.insert(quads.end(), markers.begin(), markers.end());
  return quads;
}

}  // namespace chainrig::cli
