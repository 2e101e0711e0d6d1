#include "cli/scene_run.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/apply_effect.h"
#include "cli/clock_seam.h"
#include "sim/scene.h"

namespace chainrig::cli {
namespace {

// Delivers one parameter change per changed control, in index order; stops at the first error.
PF_Err DeliverChanges(sim::Session& session, const std::vector<PF_ParamIndex>& changed) {
  for (const PF_ParamIndex index : changed) {
    if (const PF_Err err = session.ChangeParam(index)) {
      return err;
    }
  }
  return PF_Err_NONE;
}

}  // namespace

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::variant<SceneRun, int> RunScene(const Options& options, const std::string& scenePath) {
  sim::Scene scene;
  try {
    scene = sim::LoadScene(ReadFile(scenePath));
  } catch (const sim::SceneError& e) {
    std::cerr << "chainrig: " << scenePath << ": " << e.what() << "\n";
    return kExitBadScene;
  }
  auto owned = std::make_unique<sim::Session>(options.effectPath);
  sim::Session& session = *owned;
  session.project() = std::move(scene.project);
  session.SetHostVersion(scene.versionMajor, scene.versionMinor);
  session.SetFaults(options.faults);

  std::vector<sim::ControlValue> controls;
  std::vector<std::vector<sim::ControlValue>> laterSets(scene.press.size());
  PF_Err err = ApplyEffect(session);
  PF_ParamIndex createIndex = 0;
  try {
    // Every value of the scene is checked before the first change reaches the effect.
    controls = sim::ResolveControls(scene.controls, "controls", session.RegisteredParams());
    for (std::size_t i = 0; i < scene.press.size(); ++i) {
      if (scene.press[i].kind == sim::PressAction::Kind::kSet) {
        laterSets[i] = sim::ResolveControls(scene.press[i].set, scene.press[i].field + ".set",
                                            session.RegisteredParams());
      }
    }
    createIndex = sim::ButtonIndex(session.RegisteredParams(), "Create");
  } catch (const sim::SceneError& e) {
    std::cerr << "chainrig: " << scenePath << ": " << e.what() << "\n";
    return kExitBadScene;
  }

  long long clock = options.clock.value_or(0);
  if (err == PF_Err_NONE) {
    err = DeliverChanges(session, sim::ApplyControls(session, controls));
  }
  for (std::size_t i = 0; i < scene.press.size() && err == PF_Err_NONE; ++i) {
    const sim::PressAction& action = scene.press[i];
    switch (action.kind) {
      case sim::PressAction::Kind::kCreate:
        if (options.clock) {
          SetEffectClock(clock++);
        }
        err = session.ChangeParam(createIndex);
        break;
      case sim::PressAction::Kind::kSet:
        err = DeliverChanges(session, sim::ApplyControls(session, laterSets[i]));
        break;
      case sim::PressAction::Kind::kRename:
      case sim::PressAction::Kind::kMoveKey:
        try {
          sim::ApplyEdit(session.project(), action);
        } catch (const sim::SceneError& e) {
          std::cerr << "chainrig: " << scenePath << ": " << e.what() << "\n";
          return kExitBadScene;
        }
        break;
    }
  }

  return SceneRun{std::move(owned), err};
}

int RunStatus(const SceneRun& run) {
  if (run.session->LastResult() != PF_Err_NONE || run.err != PF_Err_NONE) {
    return kExitHostError;
  }
  if (run.session->Message().rfind("Chainrig Warning:", 0) == 0) {
    return kExitRefused;
  }
  return kExitBuilt;
}

}  // namespace chainrig::cli
