// The corner-pin effect on each segment layer and the expressions that close the joints: the
// path is open, so the first segment's left corners and the last one's right corners keep the
// effect's own values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rig/geometry/corner_joint_bodies.h"
#include "tests/support/create_session.h"

namespace chainrig::testing {
namespace {

// The effects the host offers and the one chosen are set apart, so a row can choose an effect that
// is not installed.
struct JointCase {
  const char* label;
  std::vector<std::string> installed;
  const char* cornerJoint;
  int segments;
  const char* applied;  // the match name expected on every segment layer; empty for none
};

void PrintTo(const JointCase& c, std::ostream* os) {
  *os << c.label;
}

// Alternating y makes neighbouring segments meet at an angle: Zigzag(2) gives (100, 300), (300,
// 500), (500, 300).
std::vector<PathKey> Zigzag(int segments) {
  std::vector<PathKey> keys;
  for (int i = 0; i <= segments; ++i) {
    keys.push_back({static_cast<double>(i), 100.0 + 200 * i, i % 2 == 0 ? 300.0 : 500.0, 0});
  }
  return keys;
}

// How many values were written between each application of an effect and its release.
std::vector<int> ValuesWrittenPerJoint(const std::vector<std::string>& log) {
  std::vector<int> written;
  bool inJoint = false;
  for (const std::string& call : log) {
    if (call == "AEGP_ApplyEffect") {
      // Each application opens its own count, so a joint that writes nothing still shows as a 0.
      written.push_back(0);
      inJoint = true;
    } else if (call == "AEGP_DisposeEffect") {
      // Values written outside a joint, such as layer positions, must not be counted.
      inJoint = false;
    } else if (inJoint && call == "AEGP_SetStreamValue") {
      ++written.back();
    }
  }
  return written;
}

class CornerJoint : public CreateTest, public ::testing::WithParamInterface<JointCase> {};

TEST_P(CornerJoint, OpenPathJointsOnTheChosenEffect) {
  const JointCase& c = GetParam();
  const int n = c.segments;
  nlohmann::json scene = PathScene(Zigzag(n));
  // The host's effect list is part of the scene, so it has to be set before Open.
  scene["host"]["installedEffects"] = c.installed;
  Open(scene);
  Choose("Corner Joint", c.cornerJoint);
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  ExpectNothingHeld(session);
  const std::string wanted = c.applied;
  const bool powerPin = wanted == "CC Power Pin";

  for (int k = 0; k < n; ++k) {
    SCOPED_TRACE(k);
    // The index is 0-based: the motion path layer comes first, then n + 1 point layers, then the
    // segments. With n = 3 the points are 1 to 4 and the first segment is 5.
    const sim::Layer& segment =
        RigLayer(static_cast<std::size_t>(n) + 2 + static_cast<std::size_t>(k));
    ASSERT_EQ(segment.name, "Segment " + std::to_string(k + 1));
    // Without the chosen effect the rig is still built and the press succeeds, but no other corner
    // effect takes its place.
    if (wanted.empty()) {
      EXPECT_TRUE(segment.effects.empty());
      continue;
    }
    ASSERT_EQ(segment.effects.size(), 1u);
    const sim::Effect& effect = *project().FindEffect(segment.effects[0]);
    EXPECT_EQ(effect.matchName, wanted);
    ASSERT_EQ(effect.params.size(), 5u);

    // With three segments, k = 0 has only the right text, k = 1 has both and k = 2 has only the
    // left one. A single segment has neither.
    const std::optional<std::string> left =
        k > 0 ? std::optional(Composed({VarText("effectName", wanted)}, kPreviousCornerBody))
              : std::nullopt;
    const std::optional<std::string> right =
        k < n - 1 ? std::optional(Composed(kNextPlaneBody)) : std::nullopt;
    // Parameters 0 and 2 are the left corners, 1 and 3 the right ones. Comparing optionals also
    // checks that an outer corner has no expression at all.
    EXPECT_EQ(effect.params[0]->expression, left);
    EXPECT_EQ(effect.params[1]->expression, right);
    EXPECT_EQ(effect.params[2]->expression, left);
    EXPECT_EQ(effect.params[3]->expression, right);
    EXPECT_FALSE(effect.params[4]->expression.has_value());

    // Corners keep the layer's own corners; CC Power Pin's fifth parameter becomes 0.
    const auto [w, h] = project().LayerSize(segment);
    EXPECT_EQ(effect.params[0]->value.n[0], 0.0);
    EXPECT_EQ(effect.params[1]->value.n[0], w);
    EXPECT_EQ(effect.params[2]->value.n[1], h);
    EXPECT_EQ(effect.params[3]->value.n[0], w);
    EXPECT_EQ(effect.params[3]->value.n[1], h);
    EXPECT_EQ(effect.params[4]->value.n[0], 0.0);
  }
  // The fifth value is expected to be 0 for either effect, so only the log shows whether it was
  // written. Two Power Pin segments give {1, 1}, three Corner Pin segments {0, 0, 0}, and no
  // effect an empty list.
  const std::vector<int> written = ValuesWrittenPerJoint(session.CallLog());
  EXPECT_EQ(written, std::vector<int>(wanted.empty() ? 0 : n, powerPin ? 1 : 0));
}

const std::vector<std::string> kBoth = {"ADBE Corner Pin", "CC Power Pin"};

// Three segments are the fewest that leave a middle one joined on both sides. The labels become
// test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Joints, CornerJoint,
    ::testing::Values(
        JointCase{"OneSegmentPowerPin", kBoth, "CC Power Pin", 1, "CC Power Pin"},
        JointCase{"OneSegmentCornerPin", kBoth, "ADBE Corner Pin", 1, "ADBE Corner Pin"},
        JointCase{"TwoSegmentsPowerPin", kBoth, "CC Power Pin", 2, "CC Power Pin"},
        JointCase{"ThreeSegmentsCornerPin", kBoth, "ADBE Corner Pin", 3, "ADBE Corner Pin"},
        JointCase{"NoCornerPinInstalled", {}, "CC Power Pin", 2, ""},
        JointCase{"ChosenOneMissing", {"ADBE Corner Pin"}, "CC Power Pin", 2, ""}),
    [](const ::testing::TestParamInfo<JointCase>& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace chainrig::testing
