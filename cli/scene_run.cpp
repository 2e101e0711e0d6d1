#include "cli/scene_run.h"

#include <algorithm>
#include <variant>

#include "cli/apply_effect.h"
#include "cli/clock_seam.h"
#include "cli/document_kind.h"
#include "cli/files.h"
#include "cli/message_text.h"
#include "cli/tool_fault.h"
#include "sim/host/scene_controls.h"
#include "sim/io/scene.h"

namespace chainrig::cli {
namespace {

ToolExit BadScene(const std::string& scenePath, const sim::SceneError& e) {
  return ToolExit(kExitBadScene, Printable(scenePath) + ": " + Printable(e.what()));
}

// Delivers one parameter change per changed control, in index order; stops at the first error.
PF_Err DeliverChanges(sim::Session& session, const std::vector<PF_ParamIndex>& changed) {
  for (const PF_ParamIndex index : changed) {
    if (const PF_Err err = session.ChangeParam(index)) {
      return err;
    }
  }
  return PF_Err_NONE;
}

long CreatePresses(const sim::Scene& scene) {
  return static_cast<long>(std::count_if(
      scene.press.begin(), scene.press.end(),
      [](const sim::PressAction& p) { return std::holds_alternative<sim::PressCreate>(p.act); }));
}

}  // namespace

sim::Scene ReadScene(const std::string& scenePath, const std::string& takes) {
  const Doing reading("reading the scene " + Printable(scenePath));
  const std::string text = ReadFile(scenePath);
  if (const std::optional<std::string> format = FormatOf(text)) {
    throw ToolExit(kExitBadScene,
                   Printable(scenePath) + ": this is " + DocumentName(*format) + "; " + takes);
  }
  try {
    sim::Scene scene = sim::LoadScene(text);
    // Status 0 says the rig was built; a session that never presses Create builds none.
    if (CreatePresses(scene) == 0) {
      throw sim::SceneError("press", "presses Create nowhere, so the scene would build no rig");
    }
    return scene;
  } catch (const sim::SceneError& e) {
    throw BadScene(scenePath, e);
  }
}

void CheckClock(const std::optional<long long>& clock, const sim::Scene& scene) {
  if (!clock) {
    return;
  }
  // Each press of Create sees the clock one second later; the last must still be one the effect
  // shows.
  const long creates = CreatePresses(scene);
  if (creates > 1 && *clock > kLatestClock - (creates - 1)) {
    throw UsageError("--clock: " + std::to_string(*clock) + " with " + std::to_string(creates) +
                     " presses of Create reaches " + std::to_string(*clock + creates - 1) +
                     ", past the end of the year 3000 (" + std::to_string(kLatestClock) + ")");
  }
}

namespace {

// Clears the progress line however the run ends.
struct ClearedAtEnd {
  Progress* progress;
  ~ClearedAtEnd() {
    if (progress != nullptr) {
      progress->Clear();
    }
  }
};

}  // namespace

SceneRun RunScene(const SessionOptions& options, const std::string& scenePath, sim::Scene scene,
                  const std::optional<long long>& clock, Progress* progress) {
  const ClearedAtEnd cleared{progress};
  const Doing running("running the scene's session");
  auto owned = std::make_unique<sim::Session>(options.effectPath);
  sim::Session& session = *owned;
  // The tool tells the number of host calls and the first that failed, never the calls themselves:
  // a large rig makes millions.
  session.KeepCallLog(false);
  if (progress != nullptr) {
    progress->Watch(session);
  }
  session.HostProject() = std::move(scene.project);
  session.SetHostVersion(scene.versionMajor, scene.versionMinor);
  session.SetFaults(options.faults);

  PF_Err err = ApplyEffect(session);
  if (err != PF_Err_NONE || !session.Message().empty()) {
    // The controls are the effect's: without them the scene's values cannot be told apart.
    return SceneRun{std::move(owned), err};
  }
  std::vector<sim::ControlValue> controls;
  std::vector<std::vector<sim::ControlValue>> laterSets(scene.press.size());
  PF_ParamIndex createIndex = 0;
  try {
    // Every value of the scene is checked before the first change reaches the effect.
    controls = sim::ResolveControls(scene.controls, "controls", session.RegisteredParams());
    for (std::size_t i = 0; i < scene.press.size(); ++i) {
      if (const auto* set = std::get_if<sim::PressSet>(&scene.press[i].act)) {
        laterSets[i] = sim::ResolveControls(set->values, scene.press[i].field + ".set",
                                            session.RegisteredParams());
      }
    }
    createIndex = sim::ButtonIndex(session.RegisteredParams(), "Create");
  } catch (const sim::SceneError& e) {
    throw BadScene(scenePath, e);
  }

  long long nextClock = clock.value_or(0);
  err = DeliverChanges(session, sim::ApplyControls(session, controls));
  for (std::size_t i = 0; i < scene.press.size() && err == PF_Err_NONE; ++i) {
    const sim::PressAction& action = scene.press[i];
    if (std::holds_alternative<sim::PressCreate>(action.act)) {
      if (clock) {
        SetEffectClock(nextClock++);
      }
      err = session.ChangeParam(createIndex);
    } else if (std::holds_alternative<sim::PressSet>(action.act)) {
      err = DeliverChanges(session, sim::ApplyControls(session, laterSets[i]));
    } else {
      try {
        sim::ApplyEdit(session.HostProject(), action);
      } catch (const sim::SceneError& e) {
        throw BadScene(scenePath, e);
      }
    }
  }
  return SceneRun{std::move(owned), err};
}

}  // namespace chainrig::cli
