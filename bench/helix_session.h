// What the benchmarks share: a helix scene of any length and a session ready for its press.
#pragma once

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/host/scene_controls.h"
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

// A session with the effect applied and the scene's controls delivered, ready for the press.
struct ReadySession {
  std::unique_ptr<sim::Session> session;
  PF_ParamIndex createIndex = 0;
  std::string problem;
};

// The host's call log is kept, as it is for the tests, unless keepCallLog is false, as the tool
// runs the session.
inline ReadySession Prepare(const std::string& sceneText, bool keepCallLog = true) {
  ReadySession ready;
  sim::Scene scene = sim::LoadScene(sceneText);
  ready.session = std::make_unique<sim::Session>(CHAINRIG_EFFECT_PATH);
  sim::Session& session = *ready.session;
  session.KeepCallLog(keepCallLog);
  session.HostProject() = std::move(scene.project);
  if (session.GlobalSetup() != PF_Err_NONE || session.ParamsSetup() != PF_Err_NONE) {
    ready.problem = "setup failed with " + std::to_string(session.LastResult());
    return ready;
  }
  const std::vector<sim::ControlValue> controls =
      sim::ResolveControls(scene.controls, "controls", session.RegisteredParams());
  for (const PF_ParamIndex index : sim::ApplyControls(session, controls)) {
    if (session.ChangeParam(index) != PF_Err_NONE) {
      ready.problem = "control change failed with " + std::to_string(session.LastResult());
      return ready;
    }
  }
  ready.createIndex = sim::ButtonIndex(session.RegisteredParams(), "Create");
  return ready;
}

}  // namespace chainrig::bench
