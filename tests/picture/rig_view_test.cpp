#include "cli/rig_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace chainrig::cli {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(RigView, DefaultCameraIsTheFiftyMillimetrePreset) {
  const Camera camera = DefaultCamera(1920, 1080);
  EXPECT_DOUBLE_EQ(camera.centerX, 960);
  EXPECT_DOUBLE_EQ(camera.centerY, 540);
  EXPECT_DOUBLE_EQ(camera.zoom, 1920 * 50.0 / 36.0);
  EXPECT_DOUBLE_EQ(Depth(camera, {0, 0, 0}), camera.zoom);
}

TEST(RigView, ProjectsInPerspective) {
  const Camera camera = DefaultCamera(1920, 1080);
  const double zoom = camera.zoom;
  struct Case {
    const char* what;
    Point3 world;
    Point2 screen;
  };
  const Case cases[] = {
      {"the composition's plane is seen as it is", {100, 900, 0}, {100, 900}},
      {"the centre stays put at any depth", {960, 540, 5000}, {960, 540}},
      {"twice as far, half as far from the centre", {1960, 140, zoom}, {1460, 340}},
      {"halfway to the camera, twice as far", {1060, 590, -zoom / 2}, {1160, 640}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto seen = Project(camera, c.world);
    ASSERT_TRUE(seen);
    EXPECT_NEAR(seen->x, c.screen.x, 1e-9);
    EXPECT_NEAR(seen->y, c.screen.y, 1e-9);
  }
  for (const Point3& unseen : {Point3{960, 540, -zoom}, Point3{0, 0, -zoom - 1},
                               Point3{0, 0, -2 * zoom}, Point3{kNaN, 0, 0}, Point3{0, 0, kNaN}}) {
    EXPECT_FALSE(Project(camera, unseen)) << unseen[0] << ", " << unseen[1] << ", " << unseen[2];
  }
}

// Corner-pin order: upper left, upper right, lower left, lower right.
const std::array<Point3, 4> kSegment{Point3{100, 200, 0}, Point3{500, 200, 400},
                                     Point3{100, 260, 0}, Point3{500, 260, 400}};

TEST(RigView, RevealCutsTopAndBottomEdgesAtTheShownFraction) {
  struct Case {
    double shown;
    double cutX, cutZ;  // where the cut meets both edges
  };
  for (const Case& c : {Case{0.25, 200, 100}, Case{1, 500, 400}, Case{0, 100, 0},
                        Case{1.5, 500, 400}, Case{-0.5, 100, 0}}) {
    SCOPED_TRACE(c.shown);
    const auto quad = RevealedQuad(kSegment, c.shown);
    // In order around: upper left, the cut on the top edge, the cut on the bottom edge, lower left.
    EXPECT_EQ(quad[0], kSegment[0]);
    EXPECT_EQ(quad[1], (Point3{c.cutX, 200, c.cutZ}));
    EXPECT_EQ(quad[2], (Point3{c.cutX, 260, c.cutZ}));
    EXPECT_EQ(quad[3], kSegment[2]);
  }
}

SegmentView Flat(double x, double z, double shown = 1.0) {
  return {{Point3{x, 490, z}, Point3{x + 100, 490, z}, Point3{x, 590, z}, Point3{x + 100, 590, z}},
          shown,
          {0.2, 0.4, 0.6, 1}};
}

RigFrame Frame(std::vector<SegmentView> segments, std::vector<Point3> points = {},
               std::vector<std::array<Point3, 4>> userLayers = {}) {
  return {0, 1920, 1080, std::move(segments), std::move(points), std::move(userLayers), 25, {}, {}};
}

TEST(RigView, ShapesComeFarthestFirstInSegmentColours) {
  // Told apart by their red: in front, far behind, on the composition's plane.
  std::vector<SegmentView> segments{Flat(0, -100), Flat(300, 500), Flat(600, 0)};
  for (std::size_t i = 0; i < segments.size(); ++i) {
    segments[i].color.red = 0.1 * static_cast<double>(i + 1);
  }
  const auto shapes = ViewShapes(Frame(segments));
  ASSERT_EQ(shapes.size(), 3u);
  const double reds[] = {0.2, 0.3, 0.1};
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shapes[i].kind, Shape::Kind::kQuad);
    ASSERT_EQ(shapes[i].outline.size(), 4u);
    EXPECT_DOUBLE_EQ(shapes[i].color.red, reds[i]);
    EXPECT_DOUBLE_EQ(shapes[i].color.green, 0.4);
  }
  EXPECT_GT(shapes[0].depth, shapes[1].depth);
  EXPECT_GT(shapes[1].depth, shapes[2].depth);
  // The one far behind is drawn smaller, pulled toward the centre.
  EXPECT_NEAR(shapes[0].outline[0].x, 960 + (300 - 960) * 2666.6666 / (2666.6666 + 500), 1e-3);
}

TEST(RigView, HiddenAndUnseeableSegmentsAreLeftOut) {
  const Camera camera = DefaultCamera(1920, 1080);
  const double behind = -camera.zoom - 10;
  // Between the camera and its near plane: in front of it, but not drawn.
  const double tooNear = -camera.zoom + NearPlane(camera) / 2;
  SegmentView notANumber = Flat(0, 0);
  notANumber.corners[1][0] = kNaN;
  const auto shapes = ViewShapes(
      Frame({Flat(0, 0, 0.0), Flat(0, behind), Flat(0, tooNear), notANumber, Flat(0, 0, 0.5)}));
  ASSERT_EQ(shapes.size(), 1u);
  // Only the half-revealed one remains, cut at half its width.
  EXPECT_NEAR(shapes[0].outline[1].x, 50, 1e-9);
  EXPECT_NEAR(shapes[0].outline[2].x, 50, 1e-9);
}

TEST(RigView, NearPlaneCutsAPolygonWhereItCrossesIt) {
  const Camera camera = DefaultCamera(1920, 1080);
  const double near = -camera.zoom + NearPlane(camera);  // the plane's z
  EXPECT_GT(NearPlane(camera), 0);
  EXPECT_LT(NearPlane(camera), camera.zoom / 10);
  // A square in the plane y = 0, from z 0 to z = near - 200: its far half is kept up to the plane.
  const std::vector<Point3> square{
      {0, 0, 0}, {100, 0, 0}, {100, 0, near - 200}, {0, 0, near - 200}};
  const auto cut = ClipToNearPlane(camera, square);
  ASSERT_EQ(cut.size(), 4u);
  EXPECT_EQ(cut[0], square[0]);
  EXPECT_EQ(cut[1], square[1]);
  EXPECT_NEAR(cut[2][0], 100, 1e-9);
  EXPECT_NEAR(cut[2][2], near, 1e-9);
  EXPECT_NEAR(cut[3][0], 0, 1e-9);
  EXPECT_NEAR(cut[3][2], near, 1e-9);

  struct Case {
    const char* what;
    std::vector<Point3> polygon;
    std::size_t corners;  // of what is kept
  };
  const Case cases[] = {
      {"wholly in front: kept as it is", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 4},
      {"wholly behind the plane: nothing",
       {{0, 0, near - 1}, {10, 0, near - 1}, {10, 10, near - 9}, {0, 10, near - 9}},
       0},
      {"one corner behind: it becomes two",
       {{0, 0, 0}, {10, 0, 0}, {10, 10, near - 50}, {0, 10, 0}},
       5},
      {"three corners behind: a triangle is left",
       {{0, 0, 0}, {10, 0, near - 5}, {10, 10, near - 50}, {0, 10, near - 5}},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto kept = ClipToNearPlane(camera, c.polygon);
    EXPECT_EQ(kept.size(), c.corners);
    for (const Point3& p : kept) {
      EXPECT_GE(Depth(camera, p), NearPlane(camera) - 1e-9);
    }
  }
}

TEST(RigView, ASegmentThatCrossesBehindTheCameraShowsItsPartInFront) {
  // From the composition's plane to 1000 pixels behind the camera: half of it lies in front.
  const Camera camera = DefaultCamera(1920, 1080);
  const double behind = -camera.zoom - 1000;
  SegmentView crossing{{Point3{1000, 500, 0}, Point3{1100, 500, behind}, Point3{1000, 600, 0},
                        Point3{1100, 600, behind}},
                       1.0,
                       {0.2, 0.4, 0.6, 1}};
  const auto shapes = ViewShapes(Frame({crossing}));
  ASSERT_EQ(shapes.size(), 1u);
  ASSERT_EQ(shapes[0].outline.size(), 4u);
  // The edge on the composition's plane is seen where it is; the cut edge far off to the right,
  // magnified by the near plane's closeness.
  EXPECT_NEAR(shapes[0].outline[0].x, 1000, 1e-9);
  EXPECT_NEAR(shapes[0].outline[0].y, 500, 1e-9);
  EXPECT_NEAR(shapes[0].outline[3].y, 600, 1e-9);
  EXPECT_GT(shapes[0].outline[1].x, 1920);
  EXPECT_GT(shapes[0].depth, NearPlane(camera));
  EXPECT_DOUBLE_EQ(shapes[0].color.blue, 0.6);
}

TEST(RigView, UserLayersAreOutlinedUnderTheRig) {
  // A card on the composition's plane, one behind the camera, and a segment over them.
  const double behind = -DefaultCamera(1920, 1080).zoom - 10;
  const std::array<Point3, 4> card{Point3{1320, 725, 0}, Point3{1800, 725, 0}, Point3{1320, 995, 0},
                                   Point3{1800, 995, 0}};
  const std::array<Point3, 4> unseen{Point3{0, 0, behind}, Point3{10, 0, behind},
                                     Point3{0, 10, behind}, Point3{10, 10, behind}};
  const auto shapes = ViewShapes(Frame({Flat(0, 900)}, {}, {card, unseen}));
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].kind, Shape::Kind::kOutline);
  EXPECT_EQ(shapes[1].kind, Shape::Kind::kQuad);
  // In order around: upper left, upper right, lower right, lower left.
  const Point2 around[] = {{1320, 725}, {1800, 725}, {1800, 995}, {1320, 995}};
  ASSERT_EQ(shapes[0].outline.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(shapes[0].outline[i].x, around[i].x, 1e-9);
    EXPECT_NEAR(shapes[0].outline[i].y, around[i].y, 1e-9);
  }
}

TEST(RigView, MarkersShowUnlessASegmentLiesBetweenThemAndTheCamera) {
  // The segment's shown half spans x 910..960, y 490..590 at z 0, just left of the camera's axis.
  struct Case {
    const char* what;
    Point3 point;
    bool shown;
  };
  const Case cases[] = {
      {"behind the segment", {935, 540, 300}, false},
      {"on the segment", {935, 540, 0}, true},
      {"in front of the segment", {935, 540, -300}, true},
      {"behind, beside it", {1300, 540, 300}, true},
      {"behind the part the reveal hides", {990, 540, 300}, true},
      {"at the camera", {960, 540, -DefaultCamera(1920, 1080).zoom}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto shapes = ViewShapes(Frame({Flat(910, 0, 0.5)}, {c.point}));
    ASSERT_GE(shapes.size(), 1u);
    EXPECT_EQ(shapes.front().kind, Shape::Kind::kQuad);
    const bool marked = shapes.back().kind == Shape::Kind::kMarker;
    EXPECT_EQ(marked, c.shown);
    if (marked) {
      ASSERT_EQ(shapes.back().outline.size(), 1u);
    }
  }
}

TEST(RigView, MarkersAreDrawnOverTheSegmentsFarthestFirst) {
  const auto shapes =
      ViewShapes(Frame({Flat(0, 900)}, {{500, 500, -200}, {800, 500, 600}, {700, 500, 0}}));
  ASSERT_EQ(shapes.size(), 4u);
  EXPECT_EQ(shapes[0].kind, Shape::Kind::kQuad);
  for (std::size_t i = 1; i < shapes.size(); ++i) {
    EXPECT_EQ(shapes[i].kind, Shape::Kind::kMarker);
  }
  EXPECT_GT(shapes[1].depth, shapes[2].depth);
  EXPECT_GT(shapes[2].depth, shapes[3].depth);
  // Each keeps its place along the path, so that the first can be told apart.
  EXPECT_EQ(shapes[1].point, 1);
  EXPECT_EQ(shapes[2].point, 2);
  EXPECT_EQ(shapes[3].point, 0);
}

}  // namespace
}  // namespace chainrig::cli
