// A scene run by the substitute host as the tool runs it: where it ends when a command fails or
// the effect declines, and the hooks around each press of Create.
#include "sim/host/scene_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/create_session.h"

namespace chainrig::testing {
namespace {

const std::vector<PathKey> kThreeKeys = {{0, 100, 500, 0}, {1, 600, 500, 0}, {2, 600, 200, -100}};

// Returned as JSON, not as a loaded scene, so that a test can replace its press list first. Press
// action 0 sets a control and action 1 is Create, which is what the action numbers below count.
nlohmann::json RunScene() {
  nlohmann::json scene = PathScene(kThreeKeys);
  scene["controls"] = {{"Reveal Animation", "Linear"}};
  scene["press"] = {{{"set", {{"Color Theme", "Hue Shift"}}}}, "Create"};
  return scene;
}

// Host calls counted when each step of a clean run of RunScene() has returned.
struct Boundaries {
  long globalSetup = 0, paramsSetup = 0, controls = 0, laterSet = 0;
};

// Sends the commands one at a time, and stops short of Create: the call after laterSet is then the
// first one Create makes. Being a function with a result, it can use EXPECT but not ASSERT.
Boundaries CleanRun() {
  sim::Session session(CHAINRIG_EFFECT_PATH);
  sim::Scene scene = sim::LoadScene(RunScene().dump());
  sim::OpenScene(session, scene);
  Boundaries at;
  EXPECT_EQ(session.GlobalSetup(), PF_Err_NONE);
  at.globalSetup = session.HostCalls();
  EXPECT_EQ(session.ParamsSetup(), PF_Err_NONE);
  at.paramsSetup = session.HostCalls();
  // Needs ParamsSetup to have run, since the values are resolved against the registered
  // parameters. The count returned is the session's running total, not this step's share.
  const auto deliver = [&](const nlohmann::json& values) {
    EXPECT_EQ(sim::DeliverControls(
                  session, sim::ResolveControls(values, "controls", session.RegisteredParams())),
              PF_Err_NONE);
    return session.HostCalls();
  };
  at.controls = deliver(scene.controls);
  at.laterSet = deliver(RunScene()["press"][0]["set"]);
  return at;
}

using SceneRunTest = CreateTest;

TEST(SceneRun, EndsAtTheStepWhoseCommandFailed) {
  // Set before CleanRun, so that the counting session and the failing ones share one zone and
  // clock: counts taken from the first pick the failing call in the others.
  const ScopedEnvironment zone("TZ", "UTC");
  const ScopedEnvironment clock(kClockVariable, std::to_string(kClock));
  const Boundaries at = CleanRun();
  // Each step makes host calls of its own, so that the first call after a boundary is the next
  // step's.
  ASSERT_LT(at.globalSetup, at.paramsSetup);
  ASSERT_LT(at.paramsSetup, at.controls);
  ASSERT_LT(at.controls, at.laterSet);
  constexpr A_Err kInjected = PF_Err_OUT_OF_MEMORY;
  struct Case {
    long failAt;
    sim::SceneStage stage;
    std::size_t action;
  };
  // Calls are numbered from 1, so a boundary plus one is the next step's first call: if global
  // setup made 10 calls, call 11 belongs to parameter setup.
  for (const Case& c : {Case{1, sim::SceneStage::kGlobalSetup, 0},
                        Case{at.globalSetup + 1, sim::SceneStage::kParamsSetup, 0},
                        Case{at.paramsSetup + 1, sim::SceneStage::kControls, 0},
                        Case{at.controls + 1, sim::SceneStage::kPress, 0},
                        Case{at.laterSet + 1, sim::SceneStage::kPress, 1}}) {
    // A new session for each case starts its call count from zero again.
    sim::Session run(CHAINRIG_EFFECT_PATH);
    sim::Scene scene = sim::LoadScene(RunScene().dump());
    sim::OpenScene(run, scene);
    sim::FaultPlan plan;
    plan.failAt = c.failAt;
    plan.failCode = kInjected;
    run.SetFaults(plan);
    int creates = 0;
    sim::SceneHooks hooks;
    // Runs before the press, so the last case counts one Create although that Create fails.
    hooks.beforeCreate = [&] { ++creates; };
    const sim::SceneRunEnd end = sim::RunScene(run, scene, hooks);
    EXPECT_EQ(end.stage, c.stage) << "failing call " << c.failAt;
    EXPECT_EQ(end.action, c.action) << "failing call " << c.failAt;
    EXPECT_NE(end.err, PF_Err_NONE) << "failing call " << c.failAt;
    EXPECT_TRUE(run.FaultReached());
    // The run stops at the failure: Create is pressed only when everything before it succeeded.
    EXPECT_EQ(creates, c.action == 1 ? 1 : 0) << "failing call " << c.failAt;
    ExpectNothingHeld(run);
  }
}

// Declining is not an error: err stays PF_Err_NONE, and only the stage tells this end from a
// finished run. The last command shows that parameter setup was never sent.
TEST_F(SceneRunTest, AHostTheEffectDeclinesEndsTheRunInGlobalSetup) {
  sim::Scene scene = sim::LoadScene(RunScene().dump());
  scene.versionMajor = 12;
  sim::OpenScene(session, scene);
  const sim::SceneRunEnd end = sim::RunScene(session, scene);
  EXPECT_EQ(end.stage, sim::SceneStage::kGlobalSetup);
  EXPECT_EQ(end.err, PF_Err_NONE);
  EXPECT_FALSE(session.Message().empty());
  EXPECT_EQ(session.LastCommand(), PF_Cmd_GLOBAL_SETUP);
}

TEST_F(SceneRunTest, TheHooksEncloseEachPressOfCreate) {
  nlohmann::json text = RunScene();
  text["press"] = {"Create", {{"rename", {{"layer", "Path"}, {"to", "Moved"}}}}, "Create"};
  sim::Scene scene = sim::LoadScene(text.dump());
  sim::OpenScene(session, scene);
  std::vector<std::string> seen;
  sim::SceneHooks hooks;
  // Before the first press the last command is the Reveal Animation change; before the second it
  // is the first press itself, as the rename sends no command.
  hooks.beforeCreate = [&] { seen.push_back("before " + std::to_string(session.LastCommand())); };
  hooks.afterCreate = [&] {
    seen.push_back("after " + std::to_string(session.LastChangedParam() == CreateButton(session)));
  };
  const sim::SceneRunEnd end = sim::RunScene(session, scene, hooks);
  EXPECT_EQ(end.stage, sim::SceneStage::kDone);
  EXPECT_EQ(end.err, PF_Err_NONE);
  const std::string change = std::to_string(PF_Cmd_USER_CHANGED_PARAM);
  EXPECT_EQ(seen, (std::vector<std::string>{"before " + change, "after 1", "before " + change,
                                            "after 1"}));
  EXPECT_EQ(MotionPathLayer(project()).name.substr(0, 10), "Chainrig [");
}

// The refused Width stands after a Create in the press list, yet the last command is still
// parameter setup: neither the opening controls nor that Create was delivered. The refusal is
// thrown, not returned as a SceneRunEnd.
TEST_F(SceneRunTest, AValueTheControlsRefuseStopsTheRunBeforeAnyChange) {
  nlohmann::json text = RunScene();
  text["press"] = {"Create", {{"set", {{"Width", -5}}}}};
  sim::Scene scene = sim::LoadScene(text.dump());
  sim::OpenScene(session, scene);
  EXPECT_THROW(sim::RunScene(session, scene), sim::SceneError);
  EXPECT_EQ(session.LastCommand(), PF_Cmd_PARAMS_SETUP);
}

}  // namespace
}  // namespace chainrig::testing
