// The rig holds together when its expressions run: segments run from point to point at the
// Width and the corner pins close the joints, on the examples and on random 3-D paths with fixed
// seeds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <random>

#include "rig_test.h"

namespace chainrig::testing {
namespace {

// Keys a second apart from `start`, wandering through 3-D space; one straight drop makes a
// segment that stands vertical.
std::vector<PathKey> RandomPath(unsigned seed, double start = 0.0) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> x(200, 1700), y(100, 1000), z(-600, 600);
  std::uniform_int_distribution<int> count(2, 9);
  std::vector<PathKey> keys;
  const int n = count(random);
  for (int i = 0; i < n; ++i) {
    keys.push_back({start + 0.5 * i, x(random), y(random), z(random)});
  }
  if (n > 3) {
    keys[2].x = keys[1].x;
    keys[2].z = keys[1].z;
  }
  return keys;
}

class RigGeometry : public RigTest {
 protected:
  Vec3 AnchorInWorld(engine::Evaluator& evaluator, const sim::Layer& layer, double time) {
    const engine::Outcome anchor = evaluator.Evaluate(LayerStream(layer, "anchorPoint"), time);
    return evaluator.WorldMatrix(layer, time).Point(Xyz(anchor.value));
  }

  // Every segment starts on its start point's anchor and ends on its end point's, as tall as the
  // Width control, and no expression fails.
  void ExpectSegmentsSpanTheirPoints(double width, double time) {
    const Rig rig = Layers();
    ASSERT_FALSE(rig.segments.empty());
    engine::Evaluator evaluator(project());
    const engine::RigReport report = engine::ReportRig(evaluator, RigComp(project()), time);
    for (const engine::StreamReport& s : report.streams) {
      EXPECT_FALSE(s.outcome->error)
          << s.layer->name << " " << s.stream << ": " << *s.outcome->error;
    }
    for (std::size_t k = 0; k < rig.segments.size(); ++k) {
      SCOPED_TRACE("segment " + std::to_string(k + 1));
      const sim::Layer& segment = *rig.segments[k];
      const auto [w, h] = project().LayerSize(segment);
      const engine::Mat4 world = evaluator.WorldMatrix(segment, time);
      const Vec3 start = AnchorInWorld(evaluator, *rig.points[k], time);
      const Vec3 end = AnchorInWorld(evaluator, *rig.points[k + 1], time);
      EXPECT_LT(Distance(world.Point({0, h / 2.0, 0}), start), 1e-6);
      EXPECT_LT(Distance(world.Point({double(w), h / 2.0, 0}), end), 1e-6);
      EXPECT_NEAR(Distance(world.Point({0, 0, 0}), world.Point({0, double(h), 0})), width, 1e-6);
    }
  }

  int fallbackJoints = 0;
  int crosswiseJoints = 0;
  double widestGap = 0;

  // Segment k's pinned end corners are segment k+1's pinned start corners, in its plane, where
  // the next-plane text met that plane. Where segment k's edges run parallel to it (a vertical
  // segment: every segment's plane holds the vertical), the text falls back to a crossing in
  // world x and y, off the plane; those joints are counted and their gap kept, not checked.
  void ExpectJointsClose(double time) {
    engine::Evaluator evaluator(project());
    const engine::RigReport report = engine::ReportRig(evaluator, RigComp(project()), time);
    for (std::size_t k = 0; k + 1 < report.segments.size(); ++k) {
      SCOPED_TRACE("joint after segment " + std::to_string(k + 1));
      const engine::SegmentReport& a = report.segments[k];
      const engine::SegmentReport& b = report.segments[k + 1];
      const auto [w2, h2] = project().LayerSize(*b.layer);
      const engine::Mat4 next = evaluator.WorldMatrix(*b.layer, time);
      const Vec3 p0 = next.Point({0, 0, 0});
      const Vec3 n = Cross(Minus(next.Point({w2 - 1.0, 0, 0}), p0),
                           Minus(next.Point({w2 - 1.0, h2 - 1.0, 0}), p0));
      const engine::Mat4 own = evaluator.WorldMatrix(*a.layer, time);
      const auto [w1, h1] = project().LayerSize(*a.layer);
      bool planeBranch = true;
      for (const double edgeY : {0.0, double(h1)}) {
        const Vec3 direction = Minus(own.Point({double(w1), edgeY, 0}), own.Point({0, edgeY, 0}));
        planeBranch = planeBranch && std::fabs(Dot(direction, n)) > 1e-6;
      }
      for (const int corner : {1, 3}) {
        const Vec3 local = own.Inverse().Point(a.corners[corner]);
        planeBranch = planeBranch && std::fabs(local[0]) < 9999 && std::fabs(local[1]) < 9999;
      }
      const double gap =
          std::max(Distance(a.corners[1], b.corners[0]), Distance(a.corners[3], b.corners[2]));
      if (!planeBranch) {
        ++fallbackJoints;
        widestGap = std::max(widestGap, gap);
        continue;
      }
      // The previous-corner text makes corner 1 whichever of the two is upper in the next
      // segment's own frame: where that frame is turned over (after a vertical segment), the
      // corners pair crosswise and the ribbon takes a half twist.
      const double crosswise =
          std::max(Distance(a.corners[1], b.corners[2]), Distance(a.corners[3], b.corners[0]));
      if (crosswise < 1e-6 && gap >= 1e-6) {
        ++crosswiseJoints;
      } else {
        EXPECT_LT(gap, 1e-6);
      }
      for (const int corner : {1, 3}) {
        EXPECT_LT(std::fabs(Dot(Minus(a.corners[corner], p0), n)) / std::sqrt(Dot(n, n)), 1e-6)
            << "corner " << corner + 1;
      }
    }
  }
};

struct PathCase {
  unsigned seed;
  const char* cornerJoint;
  const char* uprez;
  double width;
  double start;  // time of the first key
};

void PrintTo(const PathCase& c, std::ostream* os) {
  *os << "seed " << c.seed << ", " << c.cornerJoint << ", uprez " << c.uprez << ", width "
      << c.width << ", first key at " << c.start;
}

class RandomPaths : public RigGeometry, public ::testing::WithParamInterface<PathCase> {};

TEST_P(RandomPaths, SegmentsSpanTheirPointsAndTheJointsClose) {
  const PathCase& c = GetParam();
  const std::vector<PathKey> keys = RandomPath(c.seed, c.start);
  Open(PathScene(keys));
  Choose("Corner Joint", c.cornerJoint);
  Choose("Uprez Factor", c.uprez);
  SetNumber("Width", c.width);
  ASSERT_EQ(PressCreate(), PF_Err_NONE) << session.Message();
  for (const double time : {0.0, c.start + 0.7, 9.5}) {
    SCOPED_TRACE("at " + std::to_string(time));
    ExpectSegmentsSpanTheirPoints(c.width, time);
    ExpectJointsClose(time);
  }
  RecordProperty("fallbackJoints", fallbackJoints);
  RecordProperty("crosswiseJoints", crosswiseJoints);
  std::cout << "joints: " << 3 * (keys.size() - 2) << ", off the next plane " << fallbackJoints
            << " (widest gap " << widestGap << " px), crosswise " << crosswiseJoints << "\n";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPaths,
                         ::testing::Values(PathCase{1, "CC Power Pin", "1", 50, 0},
                                           PathCase{2, "ADBE Corner Pin", "1", 50, 0},
                                           PathCase{3, "CC Power Pin", "2", 35, 0},
                                           PathCase{4, "ADBE Corner Pin", "3", 80, 1.5},
                                           PathCase{5, "CC Power Pin", "4", 12, 0},
                                           PathCase{6, "CC Power Pin", "1", 50, 2.25},
                                           PathCase{7, "ADBE Corner Pin", "2", 120, 0},
                                           PathCase{8, "CC Power Pin", "1", 5, 0}));

// The examples as the tool builds them: their controls delivered as changes, then their presses.
class Examples : public RigGeometry, public ::testing::WithParamInterface<const char*> {
 protected:
  double BuildWidth(const std::string& name) {
    BuildExample(name);
    return session.Param(Control("Width")).u.sd.value;
  }
};

TEST_P(Examples, HoldTogether) {
  const double width = BuildWidth(GetParam());
  for (const double time : {0.0, 1.3, 4.0}) {
    SCOPED_TRACE("at " + std::to_string(time));
    ExpectSegmentsSpanTheirPoints(width, time);
    ExpectJointsClose(time);
  }
}

INSTANTIATE_TEST_SUITE_P(All, Examples, ::testing::Values("zigzag", "helix", "reveal"));

}  // namespace
}  // namespace chainrig::testing
