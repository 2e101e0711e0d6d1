// Failure rows of the Create command, each with a small fixture: what is written, what is
// returned and what the project keeps when one particular host call fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/create_session.h"

namespace chainrig::testing {
namespace {

constexpr A_Err kInjected = 7777;
constexpr char kKeyframes[] =
    "Chainrig Warning:\rThe motion path layer must have at least two position keyframes.";

struct PressFault {
  std::string call;  // the call of the press that fails
  int nth = 1;       // its 1-based number among the press's calls of that name; 0: every one
};

// One session: setup, the control changes (control, item), then a Create press whose `fault`
// fails; `check` looks at the session afterwards. Returns the press's result.
template <class Check>
PF_Err Press(const nlohmann::json& scene, const std::vector<std::string>& changes,
             const PressFault& fault, Check check) {
  const ScopedEnvironment zone("TZ", "UTC");
  const ScopedEnvironment clock(kClockVariable, std::to_string(kClock));
  // The press's calls, from a run without the fault.
  long failAt = 0;
  for (int pass = 0; pass < 2; ++pass) {
    sim::Session session(CHAINRIG_EFFECT_PATH);
    LoadScene(session, scene);
    EXPECT_EQ(session.GlobalSetup(), PF_Err_NONE);
    EXPECT_EQ(session.ParamsSetup(), PF_Err_NONE);
    for (std::size_t i = 0; i + 1 < changes.size(); i += 2) {
      session.SetPopupItem(session.ParamIndex(changes[i]), changes[i + 1]);
      EXPECT_EQ(session.ChangeParam(session.ParamIndex(changes[i])), PF_Err_NONE);
    }
    const long before = session.HostCalls();
    if (pass == 1) {
      sim::FaultPlan plan;
      plan.failCode = kInjected;
      if (fault.nth == 0) {
        plan.failCalls = {fault.call};
      } else {
        plan.failAt = before + failAt;
      }
      session.SetFaults(plan);
    }
    const PF_Err result = session.ChangeParam(CreateButton(session));
    if (pass == 1) {
      EXPECT_TRUE(session.FaultReached());
      ExpectNothingHeld(session);
      check(session);
      return result;
    }
    if (fault.nth == 0) {
      continue;
    }
    const std::vector<std::string>& log = session.CallLog();
    int seen = 0;
    for (std::size_t i = static_cast<std::size_t>(before); i < log.size() && failAt == 0; ++i) {
      if (log[i] == fault.call && ++seen == fault.nth) {
        failAt = static_cast<long>(i) + 1 - before;
      }
    }
    if (failAt == 0) {
      ADD_FAILURE() << "the press makes no call " << fault.nth << " of " << fault.call;
      return PF_Err_NONE;
    }
  }
  return PF_Err_NONE;
}

// Calls made after the failing one within the press, releases excepted.
std::vector<std::string> CallsAfterFailure(const sim::Session& session, const std::string& call) {
  const std::vector<std::string>& log = session.CallLog();
  auto failed = std::find(log.rbegin(), log.rend(), call);
  std::vector<std::string> after;
  for (auto it = failed.base(); it != log.end(); ++it) {
    if (*it != "ReleaseSuite" && *it != "AEGP_EndUndoGroup" && !it->starts_with("AEGP_Dispose")) {
      after.push_back(*it);
    }
  }
  return after;
}

const std::vector<PathKey> kThreeKeys = {{0, 100, 500, 0}, {1, 600, 500, 0}, {2, 600, 200, -100}};

// A Position stream that cannot be obtained or counted counts as one without keys: the keyframes
// message, the host's code, nothing changed.
TEST(FailureRows, StreamNotObtainedOrNotCountedGivesTheKeyframesMessage) {
  for (const char* call : {"AEGP_GetNewLayerStream", "AEGP_GetStreamNumKFs"}) {
    SCOPED_TRACE(call);
    const PF_Err result = Press(PathScene(kThreeKeys), {}, {call, 1}, [](sim::Session& s) {
      EXPECT_EQ(s.Message(), kKeyframes);
      EXPECT_TRUE(s.HostProject().UndoGroups().empty());
      EXPECT_EQ(MotionPathLayer(s.HostProject()).name, "Path");
    });
    EXPECT_EQ(result, kInjected);
  }
}

// After a failed key read the keys read before it are still measured: a segment too long is told
// even though the command fails; with fewer than two keys read nothing is told.
TEST(FailureRows, LengthChecksRunOnTheKeysReadBeforeAFailure) {
  const nlohmann::json scene = PathScene({{0, 0, 0, 0}, {1, 8000, 0, 0}, {2, 8000, 100, 0}});
  const std::vector<std::string> uprez = {"Uprez Factor", "4"};
  EXPECT_EQ(Press(scene, uprez, {"AEGP_GetNewKeyframeValue", 3},
                  [](sim::Session& s) {
                    EXPECT_EQ(s.Message(),
                              "Chainrig Warning:\rSegment 1 is too long.\rMaximum allowed: "
                              "30000\rCurrent: 32000");
                    EXPECT_TRUE(s.HostProject().UndoGroups().empty());
                  }),
            kInjected);
  EXPECT_EQ(Press(scene, uprez, {"AEGP_GetKeyframeTime", 2},
                  [](sim::Session& s) {
                    EXPECT_EQ(s.Message(), "");
                    EXPECT_TRUE(s.HostProject().UndoGroups().empty());
                  }),
            kInjected);
}

// The Ease branch stops at its first failure: no key gets an interpolation after a failed count,
// and no further key after a failed interpolation.
TEST(FailureRows, EaseStopsAtItsFirstFailure) {
  const std::vector<std::string> ease = {"Reveal Animation", "Ease"};
  // The press counts keys twice while reading the path; the third count is the reveal's.
  EXPECT_EQ(Press(PathScene(kThreeKeys), ease, {"AEGP_GetStreamNumKFs", 3},
                  [](sim::Session& s) {
                    EXPECT_THAT(CallsAfterFailure(s, "AEGP_GetStreamNumKFs"), ::testing::IsEmpty());
                    ASSERT_EQ(s.HostProject().UndoGroups().size(), 1u);
                    EXPECT_TRUE(s.HostProject().UndoGroups()[0].closed);
                  }),
            kInjected);
  EXPECT_EQ(Press(PathScene(kThreeKeys), ease, {"AEGP_SetKeyframeInterpolation", 2},
                  [](sim::Session& s) {
                    EXPECT_THAT(CallsAfterFailure(s, "AEGP_SetKeyframeInterpolation"),
                                ::testing::IsEmpty());
                  }),
            kInjected);
}

// A failed search does not fail the command: it finds no folder, so a second effect folder is
// made in the root folder beside the one the user has.
TEST(FailureRows, FailedFolderSearchMakesASecondEffectFolder) {
  nlohmann::json scene = PathScene(kThreeKeys);
  scene["project"]["folders"] = {{{"name", "Chainrig"}, {"parent", nullptr}}};
  EXPECT_EQ(Press(scene, {}, {"AEGP_GetItemType", 1},
                  [](sim::Session& s) {
                    const auto folders =
                        ItemsNamed(s.HostProject(), sim::ItemType::kFolder, "Chainrig");
                    ASSERT_EQ(folders.size(), 2u);
                    EXPECT_EQ(folders[0]->parentId, folders[1]->parentId);
                    EXPECT_TRUE(folders[0]->children.empty());
                    EXPECT_EQ(folders[1]->children.size(), 1u);
                    ASSERT_EQ(s.HostProject().UndoGroups().size(), 1u);
                    EXPECT_TRUE(s.HostProject().UndoGroups()[0].closed);
                  }),
            PF_Err_NONE);
}

// A visibility update that fails on a Create press neither stops the capture nor the command:
// the rig is built from the values the user set.
TEST(FailureRows, FailedVisibilityUpdateStillCapturesAndCreates) {
  const std::vector<std::string> uprez = {"Uprez Factor", "3"};
  EXPECT_EQ(Press(PathScene(kThreeKeys), uprez, {"AEGP_SetDynamicStreamFlag", 0},
                  [](sim::Session& s) {
                    const auto precomps =
                        ItemsNamed(s.HostProject(), sim::ItemType::kComp, "Path Precomp");
                    ASSERT_EQ(precomps.size(), 1u);
                    EXPECT_EQ(precomps[0]->height, 50 * 3);
                  }),
            PF_Err_NONE);
}

// Key times are read in composition time: on a motion path layer that starts at 2 s, the segment
// layers start at the first key's composition time and the reveal keys sit at the keys' times.
TEST_F(CreateTest, KeyTimesAreInCompositionTimeWhenTheLayerStartsLater) {
  LoadScene(session, PathScene(kThreeKeys));
  sim::Layer& path = *session.HostProject().FindLayer(session.HostProject().Instance().layerUid);
  constexpr double kStart = 2.0;
  path.offset = kStart;
  path.inPoint += kStart;  // keys stay where they are in the layer's own time
  Apply();
  Choose("Reveal Animation", "Linear");
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  ExpectNothingHeld(session);
  for (std::size_t s = 0; s < 2; ++s) {
    const sim::Layer& segment = RigLayer(1 + 3 + s);
    EXPECT_EQ(segment.name, "Segment " + std::to_string(s + 1));
    EXPECT_DOUBLE_EQ(segment.offset, kStart + kThreeKeys[0].time);
  }
  for (const sim::Item* precomp : ItemsNamed(project(), sim::ItemType::kComp, "Path Precomp")) {
    for (std::size_t s = 0; s < precomp->layers.size(); ++s) {
      const sim::Layer& solid = *precomp->layers[s];
      ASSERT_EQ(solid.masks.size(), 1u);
      const auto& keys = project().FindMask(solid.masks[0])->path->keys;
      ASSERT_EQ(keys.size(), 2u);
      // The solid sits in the Path Precomp, which starts at 0: layer time is composition time.
      EXPECT_DOUBLE_EQ(keys[0].time, kStart + kThreeKeys[s].time) << solid.name;
      EXPECT_DOUBLE_EQ(keys[1].time, kStart + kThreeKeys[s + 1].time) << solid.name;
    }
  }
}

// A host whose layers lack Appears in Reflections: the walk finds nothing, writes nothing, and the
// other fifteen material options are set as usual.
TEST_F(CreateTest, LayersWithoutAppearsInReflectionsGetTheOtherFifteenOptions) {
  LoadScene(session, PathScene(kThreeKeys));
  session.HostProject().SetLayersAppearInReflections(false);
  Apply();
  Choose("Casts Shadows", "Only");
  Choose("Appears in Reflections", "Off");
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  EXPECT_EQ(session.Message(), "");
  ExpectNothingHeld(session);
  const sim::Layer& segment = RigLayer(1 + 3 + 0);
  EXPECT_EQ(FindStream(*segment.root, "appearsInReflections"), nullptr);
  EXPECT_EQ(LayerStream(segment, "castsShadows").value.n[0], 2);
  EXPECT_TRUE(LayerStream(segment, "indexOfRefraction").expression);
  EXPECT_TRUE(LayerStream(segment, "ambient").expression);
}

}  // namespace
}  // namespace chainrig::testing
