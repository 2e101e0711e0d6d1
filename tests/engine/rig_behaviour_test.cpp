// The evaluated rig over time and after the user's edits: the reveal opens each segment between
// its keys in rig composition time, the linked options follow the effect and fall back when the
// motion path layer is renamed, a segment of no length fails only where its numbers do, and the
// user's own layers are told apart from the rig's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "rig/geometry/transform_bodies.h"
#include "rig_test.h"

namespace chainrig::testing {
namespace {

using ::testing::HasSubstr;

// The first key is not at time 0, and the spans differ in length.
const std::vector<PathKey> kKeys = {
    {1.0, 100, 500, 0}, {2.0, 600, 300, -200}, {3.5, 900, 800, 300}, {4.0, 1500, 600, 0}};

class Reveal : public RigTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Reveal, EachSegmentOpensBetweenItsKeys) {
  const std::string reveal = GetParam();
  Open(PathScene(kKeys));
  Choose("Reveal Animation", reveal);
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  const bool linear = reveal != "Ease";
  engine::Evaluator evaluator(project());
  for (std::size_t b = 0; b + 1 < kKeys.size(); ++b) {
    SCOPED_TRACE("segment " + std::to_string(b + 1));
    const double t0 = kKeys[b].time, t1 = kKeys[b + 1].time;
    auto shown = [&](double time) {
      const engine::RigReport report = Report(evaluator, time);
      EXPECT_EQ(report.Failures(), 0u);
      return report.segments.at(b).shown;
    };
    EXPECT_EQ(shown(0.5), 0.0) << "before the rig's first key";
    EXPECT_EQ(shown(t0 - 0.01), 0.0);
    EXPECT_EQ(shown(t0), 0.0);
    EXPECT_EQ(shown(t1), 1.0);
    EXPECT_EQ(shown(t1 + 0.3), 1.0);
    EXPECT_EQ(shown(9.9), 1.0);
    double last = 0.0;
    for (const double f : {0.1, 0.25, 0.5, 0.75, 0.9}) {
      const double s = shown(t0 + f * (t1 - t0));
      if (linear) {
        EXPECT_NEAR(s, f, 1e-9) << "at fraction " << f;
      } else {
        EXPECT_GT(s, last) << "at fraction " << f;
        EXPECT_LT(s, 1.0);
      }
      last = s;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Choices, Reveal,
                         ::testing::Values("Linear", "Ease", "Ease In", "Ease Out"));

TEST_F(RigTest, LinkedOptionsFollowTheEffectUntilItsLayerIsRenamed) {
  Open(PathScene(kKeys));
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  SetNumber("Ambient", 20);
  SetNumber("Width", 70);
  const Rig rig = Layers();
  ASSERT_EQ(rig.segments.size(), 3u);
  {
    engine::Evaluator evaluator(project());
    for (const sim::Layer* segment : rig.segments) {
      SCOPED_TRACE(segment->name);
      EXPECT_EQ(evaluator.Evaluate(LayerStream(*segment, "ambient"), 1.0).value.n[0], 20);
      const auto [w, h] = project().LayerSize(*segment);
      const engine::Mat4 world = evaluator.WorldMatrix(*segment, 1.0);
      EXPECT_NEAR(Distance(world.Point({0, 0, 0}), world.Point({0, double(h), 0})), 70, 1e-9);
    }
  }
  session.HostProject().FindLayer(MotionPathLayer(project()).uid)->name = "Renamed";
  engine::Evaluator evaluator(project());
  const engine::RigReport report = Report(evaluator, 1.0);
  EXPECT_EQ(report.Failures(), 0u) << "every text catches what it cannot find";
  for (const sim::Layer* segment : rig.segments) {
    SCOPED_TRACE(segment->name);
    for (const char* linked : {"ambient", "diffuse", "metal", "indexOfRefraction", "scale"}) {
      const sim::Stream& stream = LayerStream(*segment, linked);
      EXPECT_EQ(Xyz(evaluator.Evaluate(stream, 1.0).value)[0], Xyz(stream.value)[0]) << linked;
      if (stream.kind == sim::ValueKind::kThreeD) {
        EXPECT_EQ(Xyz(evaluator.Evaluate(stream, 1.0).value), Xyz(stream.value)) << linked;
      }
    }
    EXPECT_NE(Xyz(evaluator.Evaluate(LayerStream(*segment, "orientation"), 1.0).value),
              Xyz(LayerStream(*segment, "orientation").value))
        << "the orientation does not read the effect";
  }
}

TEST_F(RigTest, TheReportNamesTheUsersOwnLayersApartFromTheRig) {
  // The reveal example holds a backdrop solid of the composition's size under the path null.
  BuildExample("reveal");
  engine::Evaluator evaluator(project());
  const engine::RigReport report = Report(evaluator, 3);
  ASSERT_EQ(report.userLayers.size(), 1u);
  EXPECT_EQ(report.userLayers[0].layer->name, "Backdrop");
  const Vec3 corners[] = {{0, 0, 0}, {1920, 0, 0}, {0, 1080, 0}, {1920, 1080, 0}};
  for (int c = 0; c < 4; ++c) {
    EXPECT_LT(Distance(report.userLayers[0].corners[c], corners[c]), 1e-9) << "corner " << c;
  }
  EXPECT_EQ(report.segments.size(), 3u);
  EXPECT_EQ(report.points.size(), 4u);
}

TEST_F(RigTest, ASegmentOfNoLengthFailsOnlyWhereItsNumbersDo) {
  // Keys 1 and 2 at the same place: segment 2 has no length and no direction.
  std::vector<PathKey> keys = {{0, 100, 500, 0},   {1, 600, 300, -200}, {2, 600, 300, -200},
                               {3, 900, 800, 300}, {4, 1500, 600, 0},   {5, 1700, 200, 100}};
  Open(PathScene(keys));
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  const Rig rig = Layers();
  engine::Evaluator evaluator(project());
  const engine::RigReport report = Report(evaluator, 1.5);
  bool orientationFailed = false;
  for (const engine::StreamReport& s : report.streams) {
    if (!s.outcome->error) {
      continue;
    }
    const std::string name(s.stream);
    SCOPED_TRACE(s.layer->name + " " + name);
    EXPECT_THAT(*s.outcome->error, HasSubstr("not a finite number"));
    const sim::Stream& own =
        name.rfind("effect:", 0) == 0
            ? *project()
                   .FindEffect(s.layer->effects.at(std::stoi(name.substr(7)) - 1))
                   ->params.at(std::stoi(name.substr(name.rfind(':') + 1)) - 1)
            : LayerStream(*s.layer, name);
    EXPECT_EQ(Xyz(s.outcome->value), Xyz(own.value)) << "keeps its own value";
    // Only the segment without length and its neighbours' joints see its numbers.
    EXPECT_TRUE(s.layer == rig.segments[0] || s.layer == rig.segments[1] ||
                s.layer == rig.segments[2]);
    orientationFailed =
        orientationFailed || (s.layer == rig.segments[1] && s.stream == "orientation");
  }
  EXPECT_TRUE(orientationFailed);
  for (const std::size_t k : {3u, 4u}) {
    const auto [w, h] = project().LayerSize(*rig.segments[k]);
    const engine::Mat4 world = evaluator.WorldMatrix(*rig.segments[k], 1.5);
    EXPECT_TRUE(std::isfinite(world.Point({double(w), h / 2.0, 0})[0]));
  }
}

// Names that try to end a string literal, a line or a comment: every text still evaluates, and
// the names it holds find the composition, the motion path layer and its effect.
class HostileNames : public RigTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HostileNames, TheRigStillFindsEverythingByName) {
  const std::string name = GetParam();
  Open(HostileNameScene(name));
  Choose("Reveal Animation", "Linear");
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  ASSERT_EQ(session.Message(), "");
  SetNumber("Ambient", 37);
  // The reveal re-times to the motion path layer's keys, found through both names: moving the
  // second key to 1.5 s makes the first segment half open at 0.75 s (its own keys say 0.75).
  sim::Project& edited = session.HostProject();
  sim::Layer& path = *edited.FindLayer(MotionPathLayer(project()).uid);
  edited.LayerStream(path, AEGP_LayerStream_POSITION)->keys[1].time = 1.5;
  engine::Evaluator evaluator(project());
  const engine::RigReport report = Report(evaluator, 0.75);
  for (const engine::StreamReport& s : report.streams) {
    EXPECT_FALSE(s.outcome->error) << s.layer->name << " " << s.stream << ": " << *s.outcome->error;
  }
  ASSERT_EQ(report.segments.size(), 3u);
  EXPECT_NEAR(report.segments[0].shown, 0.5, 1e-9);
  for (const sim::Layer* segment : Layers().segments) {
    EXPECT_EQ(evaluator.Evaluate(LayerStream(*segment, "ambient"), 0.75).value.n[0], 37);
  }
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNames, ::testing::ValuesIn(kHostileNames));

// The rig's points are the layers its segments' texts name, in the path's order: not the motion
// path layer made 3-D for depth, not a 3-D null of the user's, and a second rig's only as its own.
struct PointsCase {
  const char* name;
  std::function<void(nlohmann::json& layers)> edit;  // the scene's layers, "Path" among them
  int presses;
  const char* points;  // each point's name and 1-based index, "|" before each path's first
};

void PrintTo(const PointsCase& c, std::ostream* out) {
  *out << c.name;
}

const PointsCase kPointsCases[] = {
    {"a plain rig", [](nlohmann::json&) {}, 1, "|0:2 1:3 2:4 3:5"},
    {"a 3-D motion path layer", [](nlohmann::json& layers) { layers[0]["layerIs3D"] = true; }, 1,
     "|0:2 1:3 2:4 3:5"},
    {"a 3-D null of the user's",
     [](nlohmann::json& layers) {
       const auto null = [](const char* name) {
         return nlohmann::json::object({{"name", name}, {"kind", "null"}, {"layerIs3D", true}});
       };
       layers.insert(layers.begin(), null("Target"));
       layers.push_back(null("Below"));
     },
     1, "|0:3 1:4 2:5 3:6"},
    {"two rigs of one path", [](nlohmann::json&) {}, 2, "|0:2 1:3 2:4 3:5 |0:9 1:10 2:11 3:12"},
};

class RigPoints : public RigTest, public ::testing::WithParamInterface<PointsCase> {};

TEST_P(RigPoints, AreTheLayersTheSegmentsName) {
  const PointsCase& c = GetParam();
  nlohmann::json scene = PathScene(kKeys);
  c.edit(scene["project"]["comps"][0]["layers"]);
  Open(scene);
  for (int press = 0; press < c.presses; ++press) {
    ASSERT_EQ(PressCreate(), PF_Err_NONE);
  }
  engine::Evaluator evaluator(project());
  const engine::RigReport report = Report(evaluator, 2);
  std::string points;
  for (const engine::PointReport& p : report.points) {
    points += (points.empty() ? "" : " ") + std::string(p.startsPath ? "|" : "") + p.layer->name +
              ":" + std::to_string(project().LayerIndex(*p.layer) + 1);
  }
  EXPECT_EQ(points, c.points);
}

// Only the rig's own text counts back to its points: any other names what it names.
TEST(NumSegsOf, ReadsTheRigsOwnTextAlone) {
  const std::string body(kSegmentPositionBody);
  const struct {
    std::string text;
    std::optional<int> numSegs;
  } cases[] = {
      {"/* Chainrig */\rvar numSegs = 39;\r\r" + body + ";", 39},
      {"/* Chainrig */\rvar numSegs = 1;\r\r" + body + ";", 1},
      {"/* Chainrig */\rvar numSegs = 0;\r\r" + body + ";", std::nullopt},
      {"/* Chainrig */\rvar numSegs = -3;\r\r" + body + ";", std::nullopt},
      {"/* Chainrig */\rvar numSegs = 39;\r\r" + body + "; 1", std::nullopt},
      {"/* Chainrig */\rvar numSegs = 39;\r\r" + body.substr(1) + ";", std::nullopt},
      {"/* Chainrig */\rvar numSegs = 39;\r" + body + ";", std::nullopt},
      {"var numSegs = 39;\r\r" + body + ";", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::NumSegsOf(c.text, body), c.numSegs) << c.text.substr(0, 40);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RigPoints, ::testing::ValuesIn(kPointsCases), [](const auto& param) {
      std::string name = param.param.name;
      std::replace_if(
          name.begin(), name.end(),
          [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
      return name;
    });

}  // namespace
}  // namespace chainrig::testing
