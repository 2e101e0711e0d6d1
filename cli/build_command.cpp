// Runs a whole session as the host would: global setup, parameter setup, one change per control
// that differs from its default, then every action of the scene's press list; writes the dump.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/apply_effect.h"
#include "cli/clock_seam.h"
#include "cli/commands.h"
#include "cli/message_text.h"
#include "sim/dump.h"
#include "sim/scene.h"
#include "sim/session.h"

namespace chainrig::cli {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes beside the target and renames, so a failed write leaves no half-written dump.
void WriteFileAtomically(const std::filesystem::path& path, const std::string& text) {
  const std::filesystem::path partial = path.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::filesystem::remove(partial);
      throw std::runtime_error("cannot write " + path.string());
    }
  }
  std::filesystem::rename(partial, path);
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

struct RunResult {
  PF_Err result = PF_Err_NONE;
};

const sim::Item* RigComposition(const sim::Project& project) {
  const sim::Effect& instance = project.Instance();
  const sim::Layer* layer = project.FindLayer(instance.layerUid);
  return layer ? &project.CompOf(*layer) : nullptr;
}

void PrintSummary(const sim::Session& session) {
  const std::string message = ShownMessage(session.Message());
  if (!message.empty()) {
    std::cout << message << "\n\n";
  }
  if (const sim::Item* comp = RigComposition(session.project())) {
    std::cout << "Layers of \"" << comp->name << "\":\n";
    for (std::size_t i = 0; i < comp->layers.size(); ++i) {
      std::cout << "  " << i << "  " << comp->layers[i]->name << "\n";
    }
  }
  std::cout << "error code: " << session.LastResult() << "\n";
}

}  // namespace

int RunBuild(const Options& options) {
  sim::Scene scene;
  try {
    scene = sim::LoadScene(ReadFile(options.scenePath));
  } catch (const sim::SceneError& e) {
    std::cerr << "chainrig: " << options.scenePath << ": " << e.what() << "\n";
    return kExitBadScene;
  }
  const std::filesystem::path outDir(options.outDir);

  sim::Session session(options.effectPath);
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
    std::cerr << "chainrig: " << options.scenePath << ": " << e.what() << "\n";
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
          std::cerr << "chainrig: " << options.scenePath << ": " << e.what() << "\n";
          return kExitBadScene;
        }
        break;
    }
  }

  std::filesystem::create_directories(outDir);
  WriteFileAtomically(outDir / "project.json", sim::DumpText(sim::DumpSession(session)));
  PrintSummary(session);
  std::cout << "dump: " << (outDir / "project.json").string() << "\n";
  if (options.faults.failAt != 0 && !session.FaultReached()) {
    std::cout << "fault point " << options.faults.failAt << " not reached\n";
  }
  if (session.LastResult() != PF_Err_NONE || err != PF_Err_NONE) {
    return kExitHostError;
  }
  if (session.Message().rfind("Chainrig Warning:", 0) == 0) {
    return kExitRefused;
  }
  return kExitBuilt;
}

}  // namespace chainrig::cli
