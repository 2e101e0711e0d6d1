// The reveal: a keyed mask on each segment solid that opens exactly between the segment's two
// position keys in rig composition time, re-timed by an expression, with the chosen ease and
// motion blur.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rig/layers/reveal_body.h"
#include "tests/support/create_session.h"

namespace chainrig::testing {
namespace {

struct RevealCase {
  const char* reveal;
  bool motionBlur;
  bool masked;
  bool bezier;
};

void PrintTo(const RevealCase& c, std::ostream* os) {
  *os << c.reveal << (c.motionBlur ? " with" : " without") << " motion blur";
}

// The first key is not at time 0, so the segment layers start late.
const std::vector<PathKey> kLateKeys = {{1.0, 100, 500, 0}, {2.5, 400, 500, 0}, {4.0, 400, 900, 0}};
constexpr double kSolidWidths[] = {300, 400};

std::vector<std::array<double, 2>> Vertices(const sim::Value& value) {
  std::vector<std::array<double, 2>> out;
  for (const AEGP_MaskVertex& vertex : value.mask.vertices) {
    out.push_back({vertex.x, vertex.y});
  }
  return out;
}

class Reveal : public CreateTest, public ::testing::WithParamInterface<RevealCase> {};

TEST_P(Reveal, MaskOpensBetweenTheSegmentsKeys) {
  const RevealCase& c = GetParam();
  nlohmann::json scene = PathScene(kLateKeys);
  // A quote in the composition's name must not end the literal it is written into.
  scene["project"]["comps"][0]["name"] = "Shot \"A\"";
  Open(scene);
  Choose("Reveal Animation", c.reveal);
  SetFlag("Motion Blur", c.motionBlur);
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  ExpectNothingHeld(session);

  const sim::Item& precomp = *ItemsNamed(project(), sim::ItemType::kComp, "Path Precomp").at(0);
  const std::string expression =
      Composed({Var("startKeyIndex", 1), VarText("compName", R"(Shot \"A\")"),
                VarText("motionPathLayerName", RigLayerName(kClock)), Var("lastSegRevealDur", 10)},
               kRevealBody);
  for (std::size_t b = 0; b < 2; ++b) {
    SCOPED_TRACE(b);
    const sim::Layer& solid = *precomp.layers[b];
    const sim::Layer& segment = RigLayer(4 + b);
    const sim::Layer& stripLayer = *SourceOf(project(), segment).layers.at(0);
    // The segment layer starts at the first key; the strip inside it starts that much earlier,
    // so Path Precomp time is rig composition time.
    EXPECT_EQ(segment.offset, 1.0);
    EXPECT_EQ(stripLayer.offset, -1.0);
    EXPECT_EQ(solid.motionBlur, c.masked && c.motionBlur);
    if (!c.masked) {
      EXPECT_TRUE(solid.masks.empty());
      continue;
    }
    ASSERT_EQ(solid.masks.size(), 1u);
    const sim::Mask& mask = *project().FindMask(solid.masks[0]);
    EXPECT_FALSE(mask.rotoBezier);
    const sim::Stream& path = *mask.path;
    EXPECT_EQ(path.expression, expression);
    ASSERT_EQ(path.keys.size(), 2u);
    const double toRig = solid.offset + stripLayer.offset + segment.offset;
    EXPECT_EQ(path.keys[0].time + toRig, kLateKeys[b].time);
    EXPECT_EQ(path.keys[1].time + toRig, kLateKeys[b + 1].time);
    const double w = kSolidWidths[b];
    using Points = std::vector<std::array<double, 2>>;
    EXPECT_EQ(Vertices(path.keys[0].value), (Points{{0, 0}, {0, 0}, {0, 50}, {0, 50}}));
    EXPECT_EQ(Vertices(path.keys[1].value), (Points{{0, 0}, {w, 0}, {w, 50}, {0, 50}}));
    const AEGP_KeyframeInterpolationType interp =
        c.bezier ? AEGP_KeyInterp_BEZIER : AEGP_KeyInterp_LINEAR;
    for (const sim::Keyframe& key : path.keys) {
      EXPECT_EQ(key.inInterp, interp);
      EXPECT_EQ(key.outInterp, interp);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Choices, Reveal,
                         ::testing::Values(RevealCase{"None", true, false, false},
                                           RevealCase{"Linear", true, true, false},
                                           RevealCase{"Linear", false, true, false},
                                           RevealCase{"Ease", true, true, true},
                                           RevealCase{"Ease In", false, true, false},
                                           RevealCase{"Ease Out", true, true, false}));

}  // namespace
}  // namespace chainrig::testing
