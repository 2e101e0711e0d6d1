// Runs a whole session as the host would: global setup, parameter setup, one change per control
// that differs from its default, then every action of the scene's press list; writes the dump.
#include <CLI/App.hpp>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/apply_effect.h"
#include "cli/clock_seam.h"
#include "cli/commands.h"
#include "cli/files.h"
#include "cli/message_text.h"
#include "cli/options.h"
#include "cli/session_report.h"
#include "sim/dump.h"
#include "sim/scene.h"
#include "sim/session.h"

namespace chainrig::cli {
namespace {

struct BuildOptions {
  SessionOptions session;
  std::string scenePath;
  std::string outDir;
  std::optional<long long> clock;
};

int BadScene(const BuildOptions& options, const sim::SceneError& e) {
  std::cerr << "chainrig: " << Printable(options.scenePath) << ": " << Printable(e.what()) << "\n";
  return kExitBadScene;
}

// Each press of Create sees the clock one second later; the last must still be one the effect
// shows.
void CheckClock(const std::optional<long long>& clock, const sim::Scene& scene) {
  const auto creates = std::count_if(scene.press.begin(), scene.press.end(), [](const auto& p) {
    return p.kind == sim::PressAction::Kind::kCreate;
  });
  if (clock && creates > 1 && *clock > kLatestClock - (creates - 1)) {
    throw UsageError("--clock: " + std::to_string(*clock) + " with " + std::to_string(creates) +
                     " presses of Create reaches " + std::to_string(*clock + creates - 1) +
                     ", past the end of the year 3000 (" + std::to_string(kLatestClock) + ")");
  }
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
    std::cout << "Layers of \"" << Printable(comp->name) << "\":\n";
    for (std::size_t i = 0; i < comp->layers.size(); ++i) {
      std::cout << "  " << i << "  " << Printable(comp->layers[i]->name) << "\n";
    }
  }
  std::cout << "error code: " << session.LastResult() << "\n";
  std::cout << "host calls: " << session.HostCalls() << "\n";
}

// Writes the dump and tells how the session ended; the status comes from what it returned.
int Finish(const sim::Session& session, const BuildOptions& options, PF_Err err) {
  const std::filesystem::path dump = std::filesystem::path(options.outDir) / "project.json";
  WriteFileAtomically(dump, sim::DumpText(sim::DumpSession(session)));
  PrintSummary(session);
  std::cout << "dump: " << Printable(dump.string()) << "\n";
  const sim::FaultPlan& faults = options.session.faults;
  if (faults.failAt != 0 && !session.FaultReached()) {
    std::cout << "fault point " << faults.failAt << " not reached\n";
  }
  if (err != PF_Err_NONE) {
    std::cerr << "chainrig: " << HostErrorText(session, err) << "\n";
  }
  return StatusOf(session, err);
}

int RunBuild(const BuildOptions& options) {
  sim::Scene scene;
  try {
    scene = sim::LoadScene(ReadFile(options.scenePath));
  } catch (const sim::SceneError& e) {
    return BadScene(options, e);
  }
  CheckClock(options.clock, scene);
  CheckWritable(std::filesystem::path(options.outDir) / "project.json");

  sim::Session session(options.session.effectPath);
  session.project() = std::move(scene.project);
  session.SetHostVersion(scene.versionMajor, scene.versionMinor);
  session.SetFaults(options.session.faults);

  PF_Err err = ApplyEffect(session);
  if (err != PF_Err_NONE || !session.Message().empty()) {
    // The controls are the effect's: without them the scene's values cannot be told apart.
    return Finish(session, options, err);
  }
  std::vector<sim::ControlValue> controls;
  std::vector<std::vector<sim::ControlValue>> laterSets(scene.press.size());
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
    return BadScene(options, e);
  }

  long long clock = options.clock.value_or(0);
  err = DeliverChanges(session, sim::ApplyControls(session, controls));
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
          return BadScene(options, e);
        }
        break;
    }
  }
  return Finish(session, options, err);
}

}  // namespace

CommandRun DefineBuild(CLI::App& command) {
  auto options = std::make_shared<BuildOptions>();
  command
      .add_option("SCENE.json", options->scenePath,
                  "the scene to build (see " + std::string(kFormatsDoc) + ")")
      ->required()
      ->type_name("");
  command
      .add_option("-o,--out", options->outDir,
                  "the directory to write project.json into; made when missing")
      ->required()
      ->type_name("OUTDIR");
  AddClockOption(command, options->clock);
  AddSessionOptions(command, options->session);
  command.footer(
      "Prints the host's message, the rig composition's layers in stack order, the error code and\n"
      "the number of host calls the session made (the range of --fail-at). With --clock, each\n"
      "later press of Create sees the clock one second further on.\n"
      "Exit status: 0 rig built; 1 the effect declined with a message (path refused, host older\n"
      "than 13.1); 2 host error (the dump is still written); 3 bad scene (a message names the\n"
      "field, nothing is written); 4 bad command line or file.");
  return [options] { return RunBuild(*options); };
}

}  // namespace chainrig::cli
