// What the benchmarks share: a helix scene of any length and the rig its session builds.
#pragma once

#include <chrono>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/host/scene_run.h"
#include "sim/host/session.h"
#include "sim/io/scene.h"

namespace chainrig::bench {

// A helix of 5-pixel segments (a 4-pixel chord around the axis, 3 pixels along it), so that even
// 5,000 segments stay within the 30000-pixel path limit at Uprez Factor 1.
// With `reveal`, the Reveal Animation of that name.
inline std::string HelixScene(int segments, const char* reveal = nullptr) {
  constexpr double kRadius = 50.0;
  constexpr double kRise = 3.0;
  const double turn = 2.0 * std::asin(2.0 / kRadius);
  const double keyStep = 0.01;
  nlohmann::json keys = nlohmann::json::array();
  for (int i = 0; i <= segments; ++i) {
    const double angle = turn * i;
    keys.push_back(
        {{"time", keyStep * i},
         {"value",
          {960.0 + kRadius * std::cos(angle), 540.0 + kRadius * std::sin(angle), kRise * i}}});
  }
  nlohmann::json layer = {{"name", "Path"},
                          {"kind", "null"},
                          {"position", {{"value", {960, 540, 0}}, {"keys", keys}}},
                          {"effect", true}};
  nlohmann::json comp = {{"name", "Main"},
                         {"width", 1920},
                         {"height", 1080},
                         {"pixelAspect", 1.0},
                         {"duration", keyStep * segments + 1.0},
                         {"frameRate", 29.97},
                         {"layers", {layer}}};
  nlohmann::json scene = {{"project", {{"folders", nlohmann::json::array()}, {"comps", {comp}}}},
                          {"controls", {{"Width", 10}, {"Uprez Factor", "1"}}},
                          {"press", {"Create"}}};
  if (reveal != nullptr) {
    scene["controls"]["Reveal Animation"] = reveal;
  }
  return scene.dump();
}

// A helix scene's session run to its end, with what its one press of Create cost.
struct RigBuild {
  std::unique_ptr<sim::Session> session;
  double seconds = 0.0;  // the press alone: loading the library and the project is set-up
  long hostCalls = 0;    // the press's
  std::string problem;   // why no rig was built; empty when one was
};

// The host's call log is kept, as it is for the tests, unless keepCallLog is false, as the tool
// runs the session.
inline RigBuild BuildRig(const std::string& sceneText, bool keepCallLog = true) {
  RigBuild rig;
  sim::Scene scene = sim::LoadScene(sceneText);
  rig.session = std::make_unique<sim::Session>(CHAINRIG_EFFECT_PATH);
  sim::Session& session = *rig.session;
  session.KeepCallLog(keepCallLog);
  sim::OpenScene(session, scene);
  long callsBefore = 0;
  std::chrono::steady_clock::time_point start;
  sim::SceneHooks hooks;
  hooks.beforeCreate = [&] {
    callsBefore = session.HostCalls();
    start = std::chrono::steady_clock::now();
  };
  hooks.afterCreate = [&] {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    rig.seconds += elapsed.count();
    rig.hostCalls += session.HostCalls() - callsBefore;
  };
  const sim::SceneRunEnd end = sim::RunScene(session, scene, hooks);
  const std::string code = std::to_string(end.err);
  switch (end.stage) {
    case sim::SceneStage::kGlobalSetup:
    case sim::SceneStage::kParamsSetup:
      rig.problem = "setup failed with " + code + ": " + session.Message();
      break;
    case sim::SceneStage::kControls:
      rig.problem = "control change failed with " + code;
      break;
    case sim::SceneStage::kPress:
    case sim::SceneStage::kDone:
      if (end.err != PF_Err_NONE || !session.Message().empty()) {
        rig.problem = "Create returned " + code + ": " + session.Message();
      }
      break;
  }
  return rig;
}

}  // namespace chainrig::bench
