#include "cli/rig_view.h"

#include <algorithm>
#include <cmath>

namespace chainrig::cli {
namespace {

// The preset's lens: 50 mm on a 36 mm film width across the composition's width.
constexpr double kFocalLength = 50.0;
constexpr double kFilmWidth = 36.0;
// The near plane as a part of the zoom: nothing is magnified more than a hundred times, which keeps
// the largest composition's coordinates within what a rasteriser's fixed point holds.
constexpr double kNearPart = 0.01;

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

// Whether the flat polygon, its corners in order around, lies between the camera and `p`.
bool Hides(const Camera& camera, const std::vector<Point3>& polygon, const Point3& p) {
  const Point3 eye{camera.centerX, camera.centerY, -camera.zoom};
  for (std::size_t i = 2; i < polygon.size(); ++i) {
    if (Crosses(eye, p, polygon[0], polygon[i - 1], polygon[i])) {
      return true;
    }
  }
  return false;
}

// The polygon as the camera sees it, its depth the mean of its corners': nothing when no part of it
// lies beyond the near plane or a corner is not a finite number.
std::optional<Shape> Seen(const Camera& camera, const std::vector<Point3>& polygon,
                          Shape::Kind kind) {
  if (!std::all_of(polygon.begin(), polygon.end(), Finite)) {
    return std::nullopt;
  }
  Shape shape{kind, {}, {}, 0};
  const std::vector<Point3> part = ClipToNearPlane(camera, polygon);
  for (const Point3& corner : part) {
    const auto seen = Project(camera, corner);
    if (!seen) {
      return std::nullopt;
    }
    shape.outline.push_back(*seen);
    shape.depth += Depth(camera, corner) / static_cast<double>(part.size());
  }
  if (shape.outline.size() < 3) {
    return std::nullopt;
  }
  return shape;
}

}  // namespace

Camera DefaultCamera(double compWidth, double compHeight) {
  return {compWidth / 2, compHeight / 2, compWidth * kFocalLength / kFilmWidth};
}

double Depth(const Camera& camera, const Point3& p) {
  return p[2] + camera.zoom;
}

double NearPlane(const Camera& camera) {
  return camera.zoom * kNearPart;
}

// Sutherland and Hodgman's clipping against the one plane: each edge keeps its start when that
// lies beyond the plane, and where it crosses the plane.
std::vector<Point3> ClipToNearPlane(const Camera& camera, const std::vector<Point3>& polygon) {
  const double near = NearPlane(camera);
  std::vector<Point3> part;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Point3& from = polygon[i];
    const Point3& to = polygon[(i + 1) % polygon.size()];
    const double beyondFrom = Depth(camera, from) - near;
    const double beyondTo = Depth(camera, to) - near;
    if (beyondFrom > 0) {
      part.push_back(from);
    }
    if ((beyondFrom > 0) != (beyondTo > 0)) {
      part.push_back(Lerp(from, to, beyondFrom / (beyondFrom - beyondTo)));
    }
  }
  return part;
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
  std::vector<Shape> outlines;
  for (const std::array<Point3, 4>& corners : frame.userLayers) {
    const auto& [upperLeft, upperRight, lowerLeft, lowerRight] = corners;
    if (auto seen =
            Seen(camera, {upperLeft, upperRight, lowerRight, lowerLeft}, Shape::Kind::kOutline)) {
      outlines.push_back(std::move(*seen));
    }
  }
  std::vector<Shape> quads;
  std::vector<std::vector<Point3>> shownParts;
  for (const SegmentView& segment : frame.segments) {
    if (!(segment.shown > 0)) {
      continue;
    }
    const std::array<Point3, 4> quad = RevealedQuad(segment.corners, segment.shown);
    const std::vector<Point3> part(quad.begin(), quad.end());
    if (auto seen = Seen(camera, part, Shape::Kind::kQuad)) {
      seen->color = segment.color;
      quads.push_back(std::move(*seen));
      shownParts.push_back(part);
    }
  }
  std::vector<Shape> markers;
  for (std::size_t i = 0; i < frame.points.size(); ++i) {
    const Point3& point = frame.points[i];
    const auto seen = Project(camera, point);
    if (seen && std::none_of(shownParts.begin(), shownParts.end(),
                             [&](const auto& part) { return Hides(camera, part, point); })) {
      markers.push_back(
          {Shape::Kind::kMarker, {*seen}, {}, Depth(camera, point), static_cast<int>(i)});
    }
  }
  const auto farthestFirst = [](const Shape& a, const Shape& b) { return a.depth > b.depth; };
  std::stable_sort(outlines.begin(), outlines.end(), farthestFirst);
  std::stable_sort(quads.begin(), quads.end(), farthestFirst);
  std::stable_sort(markers.begin(), markers.end(), farthestFirst);
  outlines.insert(outlines.end(), quads.begin(), quads.end());
  outlines.insert(outlines.end(), markers.begin(), markers.end());
  return outlines;
}

}  // namespace chainrig::cli
