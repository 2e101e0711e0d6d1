// What the host's default 3-D camera sees of a rig at one time: each segment's revealed part, cut
// at the camera's near plane, each point layer and the outlines of the user's own layers, projected
// onto the composition, back to front. Plain values in and out, so the geometry is tested without
// a host and drawn by whatever paints the picture.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace chainrig::cli {

using Point3 = std::array<double, 3>;

struct Point2 {
  double x = 0, y = 0;
};

struct Rgba {
  double red = 0, green = 0, blue = 0, alpha = 1;  // 0..1
};

// A segment layer in world space: corners in corner-pin order (upper left, upper right, lower
// left, lower right) and the fraction of its width that its reveal shows.
struct SegmentView {
  std::array<Point3, 4> corners{};
  double shown = 1.0;
  Rgba color;
};

struct RigFrame {
  double time = 0;
  double compWidth = 0, compHeight = 0;
  std::vector<SegmentView> segments;
  std::vector<Point3> points;  // the point layers' world positions, each rig's path in turn
  // The composition's layers that are not the rig's: their corners in world space, in corner-pin
  // order.
  std::vector<std::array<Point3, 4>> userLayers;
  double frameRate = 0;                 // the composition's, which numbers its frames
  std::vector<std::string> pointNames;  // each point layer's name, what a picture numbers it by
  // Where each rig's path after the first begins in `points`; the first begins at 0.
  std::vector<std::size_t> pathStarts;
};

// The host's 50 mm camera preset, placed where it stands when a composition has no camera layer.
struct Camera {
  double centerX = 0, centerY = 0;
  double zoom = 0;  // also its distance in front of the composition's plane
};

Camera DefaultCamera(double compWidth, double compHeight);

// The composition point where `p` appears, or nothing for a point at or behind the camera.
std::optional<Point2> Project(const Camera& camera, const Point3& p);

// How far in front of the camera `p` lies, along its view.
double Depth(const Camera& camera, const Point3& p);

// The depth below which nothing is drawn. A part nearer the camera would be magnified past any
// picture's size, so what crosses it is cut there rather than left out whole.
double NearPlane(const Camera& camera);

// The part of a flat polygon (its corners in order around) at or beyond the near plane, in order
// around; fewer than three points when none of it is.
std::vector<Point3> ClipToNearPlane(const Camera& camera, const std::vector<Point3>& polygon);

// The part of a segment its reveal shows, in order around: upper left, upper right, lower right,
// lower left. The cut runs from `shown` along the top edge to `shown` along the bottom edge.
std::array<Point3, 4> RevealedQuad(const std::array<Point3, 4>& corners, double shown);

struct Shape {
  // A segment's shown part, filled; a point layer's marker; a user layer's outline.
  enum class Kind { kQuad, kMarker, kOutline } kind = Kind::kQuad;
  // A quad's or outline's corners in order around (three to five, after the near plane's cut), or
  // a marker's centre.
  std::vector<Point2> outline;
  Rgba color;  // a quad's fill
  double depth = 0;
  int point = -1;  // a marker's point, its index in the frame's points
};

// Every visible shape of the frame in composition pixels: the user layers' outlines, under the
// rig; the segments' shown parts, the farthest first; then the markers of the point layers that no
// segment hides from the camera (drawn whole over the segments, since a point layer sits on the
// ribbon it joins). What lies before the near plane is cut away; hidden segments, and shapes with
// a point that is not a finite number, are left out.
std::vector<Shape> ViewShapes(const RigFrame& frame);

}  // namespace chainrig::cli
