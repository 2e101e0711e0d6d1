// Create changes nothing it cannot finish for want of a suite or of room for a name, never gives
// two rigs of one composition one tag, and puts the point layers in the motion path layer's
// parent space.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "sim/io/dump.h"
#include "tests/support/create_session.h"

namespace chainrig::testing {
namespace {

const std::vector<PathKey> kThreeKeys = {{0, 100, 500, 0}, {1, 600, 500, 0}, {2, 600, 200, -100}};

// The whole project as the dump shows it.
std::string ProjectText(const sim::Project& project) {
  return sim::DumpProject(project, {}).dump();
}

// The project as it must stay: the visibility update of the press shows or hides controls of the
// effect, which is no change of the rig's, so it is made before the picture is taken.
std::string ProjectBefore(sim::Session& session) {
  EXPECT_EQ(session.UpdateParamsUI(), PF_Err_NONE);
  return ProjectText(session.HostProject());
}

struct WithheldCase {
  const char* label;
  const char* suite;
  int32_t version;
  bool reveal;
};

void PrintTo(const WithheldCase& c, std::ostream* os) {
  *os << c.label;
}

class WithheldSuite : public CreateTest, public ::testing::WithParamInterface<WithheldCase> {};

// Each suite the rig uses after the path check: taken away, it fails the press before the
// project changes.
TEST_P(WithheldSuite, FailsBeforeAnythingChanges) {
  const WithheldCase& c = GetParam();
  Open(PathScene(kThreeKeys, 1, 1));
  if (c.reveal) {
    Choose("Reveal Animation", "Ease");
  }
  const std::string before = ProjectBefore(session);
  sim::FaultPlan plan;
  plan.withheldSuites = {{c.suite, c.version}};
  session.SetFaults(plan);

  EXPECT_EQ(PressCreate(), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_TRUE(ProjectText(project()) == before);
  EXPECT_TRUE(project().UndoGroups().empty());
  ExpectNothingHeld(session);
}

INSTANTIATE_TEST_SUITE_P(
    Suites, WithheldSuite,
    ::testing::Values(WithheldCase{"Utility", "AEGP Utility Suite", 7, false},
                      WithheldCase{"Proj", "AEGP Proj Suite", 9, false},
                      WithheldCase{"Item", "AEGP Item Suite", 13, false},
                      WithheldCase{"Comp", "AEGP Comp Suite", 15, false},
                      WithheldCase{"Footage", "AEGP Footage Suite", 11, false},
                      WithheldCase{"DynamicStream", "AEGP Dynamic Stream Suite", 5, false},
                      WithheldCase{"Effect", "AEGP Effect Suite", 2, false},
                      WithheldCase{"LayerMask", "AEGP Layer Mask Suite", 5, true},
                      WithheldCase{"MaskOutline", "AEGP Mask Outline Suite", 3, true}),
    [](const ::testing::TestParamInfo<WithheldCase>& row) { return std::string(row.param.label); });

// The path check needs none of the building suites: a refused path is still told so.
TEST_F(CreateTest, RefusedPathIsToldSoWhateverBuildingSuiteIsMissing) {
  Open(PathScene({{0, 100, 100, 0}}));
  sim::FaultPlan plan;
  plan.withheldSuites = {{"AEGP Utility Suite", 7}, {"AEGP Dynamic Stream Suite", 5}};
  session.SetFaults(plan);
  EXPECT_EQ(PressCreate(), PF_Err_NONE);
  EXPECT_EQ(session.Message(),
            "Chainrig Warning:\rThe motion path layer must have at least two position keyframes.");
  ExpectNothingHeld(session);
}

// Without a reveal the mask suites are not asked for at all.
TEST_F(CreateTest, RigWithoutRevealNeedsNoMaskSuites) {
  Open(PathScene(kThreeKeys));
  sim::FaultPlan plan;
  plan.withheldSuites = {{"AEGP Layer Mask Suite", 5}, {"AEGP Mask Outline Suite", 3}};
  session.SetFaults(plan);
  EXPECT_EQ(PressCreate(), PF_Err_NONE);
  EXPECT_EQ(RigComp(project()).layers.size(), 1u + 3 + 2);
}

constexpr char kCompNameTooLong[] =
    "Chainrig Warning:\rThe composition name is too long for the reveal animation.\rShorten the "
    "name of the composition that holds the motion path layer.";

struct NameCase {
  const char* label;
  std::string compName;
  bool fits;
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.label;
}

class RevealCompName : public CreateTest, public ::testing::WithParamInterface<NameCase> {};

// The reveal names the rig composition in its text: a name that cannot go in whole is refused
// with a warning before anything changes; one that fits is named, escaped, in every reveal.
TEST_P(RevealCompName, RefusedWhenItCannotGoInWhole) {
  const NameCase& c = GetParam();
  nlohmann::json scene = PathScene(kThreeKeys, 1, 1);
  scene["project"]["comps"][0]["name"] = c.compName;
  Open(scene);
  Choose("Reveal Animation", "Linear");
  const std::string before = ProjectBefore(session);

  EXPECT_EQ(PressCreate(), PF_Err_NONE);
  ExpectNothingHeld(session);
  if (!c.fits) {
    EXPECT_EQ(session.Message(), kCompNameTooLong);
    EXPECT_TRUE(ProjectText(project()) == before);
    EXPECT_TRUE(project().UndoGroups().empty());
    return;
  }
  EXPECT_EQ(session.Message(), "");
  ASSERT_EQ(project().UndoGroups().size(), 1u);
  EXPECT_TRUE(project().UndoGroups()[0].closed);
  std::string literal;
  for (const char ch : c.compName) {
    literal += ch == '"' ? std::string("\\\"") : std::string(1, ch);
  }
  int reveals = 0;
  for (const sim::Item* precomp : ItemsNamed(project(), sim::ItemType::kComp, "Path Precomp")) {
    for (const auto& solid : precomp->layers) {
      for (const A_long uid : solid->masks) {
        const sim::Mask& mask = *project().FindMask(uid);
        ASSERT_TRUE(mask.path->expression);
        EXPECT_THAT(*mask.path->expression, ::testing::HasSubstr(VarText("compName", literal)));
        ++reveals;
      }
    }
  }
  EXPECT_EQ(reveals, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Names, RevealCompName,
    ::testing::Values(
        NameCase{"Ordinary", "Main", true},
        // 150 quotes escape to 300 bytes and still fit the prelude's 512.
        NameCase{"QuotesThatFit", std::string(150, '"'), true},
        // 200 quotes escape to 400 bytes: the prelude would not fit.
        NameCase{"QuotesTooMany", std::string(200, '"'), false},
        // 259 quotes: the whole name buffer, and far too long escaped.
        NameCase{"QuotesFillingTheBuffer", std::string(259, '"'), false},
        // 259 plain bytes fill the host's buffer: the name may be cut, so it is not used.
        NameCase{"FillsTheNameBuffer", std::string(259, 'n'), false},
        NameCase{"OneShortOfTheBuffer", std::string(258, 'n'), true}),
    [](const ::testing::TestParamInfo<NameCase>& row) { return std::string(row.param.label); });

// A composition name only the reveal needs does not stop a rig without one.
TEST_F(CreateTest, LongCompNameDoesNotMatterWithoutReveal) {
  nlohmann::json scene = PathScene(kThreeKeys);
  scene["project"]["comps"][0]["name"] = std::string(259, '"');
  Open(scene);
  EXPECT_EQ(PressCreate(), PF_Err_NONE);
  EXPECT_EQ(session.Message(), "");
  EXPECT_EQ(RigComp(project()).layers.size(), 1u + 3 + 2);
}

// The fixed clock's tags written out: a change to the generator or the alphabet shows here, not
// only as a disagreement with the tests' own copy of them. The parameter is how many of the first
// tags layers of the composition already carry.
constexpr const char* kFixedClockTags[] = {"Chainrig [F97J]", "Chainrig [UADT]", "Chainrig [92M6]"};

class FixedClockTags : public CreateTest, public ::testing::WithParamInterface<int> {};

TEST_P(FixedClockTags, NameTheMotionPathLayer) {
  const auto taken = static_cast<std::size_t>(GetParam());
  EXPECT_EQ(RigLayerName(kClock), kFixedClockTags[0]);
  nlohmann::json scene = PathScene(kThreeKeys, GetParam());
  for (std::size_t i = 0; i < taken; ++i) {
    scene["project"]["comps"][0]["layers"][i]["name"] = kFixedClockTags[i];
  }
  Open(scene);
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  EXPECT_EQ(MotionPathLayer(project()).name, kFixedClockTags[taken]);
}

INSTANTIATE_TEST_SUITE_P(Taken, FixedClockTags, ::testing::Values(0, 1, 2));

// A layer of the composition already carries the first tag's name (another rig's motion path
// layer made within the same second): the tag is drawn again.
TEST_F(CreateTest, TagOfAnotherRigInTheCompositionIsDrawnAgain) {
  Draws draws(static_cast<std::uint32_t>(kClock));
  const std::string first = RigLayerName(draws);
  const std::string second = RigLayerName(draws);
  const std::string third = RigLayerName(draws);
  nlohmann::json scene = PathScene(kThreeKeys, 2);
  scene["project"]["comps"][0]["layers"][0]["name"] = first;
  scene["project"]["comps"][0]["layers"][1]["name"] = second;
  Open(scene);
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  EXPECT_EQ(MotionPathLayer(project()).name, third);
  // The rig's texts name the layer by its own new name.
  const sim::Layer& segment = RigLayer(2 + 1 + 3);
  ASSERT_TRUE(LayerStream(segment, "scale").expression);
  EXPECT_THAT(*LayerStream(segment, "scale").expression,
              ::testing::HasSubstr(VarText("motionPathLayerName", third)));
}

// The motion path layer's keys are in its parent's space: every point layer gets that parent and
// the key's value as it is, so the rig stands where the path is drawn.
TEST_F(CreateTest, PointLayersTakeTheMotionPathLayersParent) {
  nlohmann::json scene = PathScene(kThreeKeys, 1, 1);
  scene["project"]["comps"][0]["layers"][0]["name"] = "Carrier";
  scene["project"]["comps"][0]["layers"][1]["parent"] = "Carrier";
  Open(scene);
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  ExpectNothingHeld(session);
  const sim::Item& comp = RigComp(project());
  const A_long carrier = comp.layers[0]->uid;
  for (std::size_t i = 0; i < kThreeKeys.size(); ++i) {
    const sim::Layer& point = RigLayer(2 + i);
    EXPECT_EQ(point.name, std::to_string(i));
    EXPECT_EQ(point.parentUid, carrier) << point.name;
    EXPECT_EQ(Xyz(LayerStream(point, "position").value),
              (std::array<double, 3>{kThreeKeys[i].x, kThreeKeys[i].y, kThreeKeys[i].z}));
  }
  for (std::size_t s = 0; s < 2; ++s) {
    EXPECT_EQ(RigLayer(5 + s).parentUid, 0) << "segments are placed by expression, in world space";
  }
  // The dump names the parent by its index in the composition.
  const auto dump = sim::DumpProject(project(), {});
  for (const auto& item : dump["items"]) {
    if (item["type"] == "comp" && item["name"] == "Main") {
      EXPECT_EQ(item["layers"][2]["parent"], 0);
      EXPECT_FALSE(item["layers"][0].contains("parent"));
    }
  }
}

TEST_F(CreateTest, PointLayersOfAnUnparentedPathHaveNoParent) {
  Open(PathScene(kThreeKeys, 1, 1));
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  for (std::size_t i = 0; i < kThreeKeys.size(); ++i) {
    EXPECT_EQ(RigLayer(2 + i).parentUid, 0);
  }
  EXPECT_EQ(std::count(session.CallLog().begin(), session.CallLog().end(), "AEGP_SetLayerParent"),
            0);
}

}  // namespace
}  // namespace chainrig::testing
