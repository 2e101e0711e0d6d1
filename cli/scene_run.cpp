#include "cli/scene_run.h"

#include <algorithm>
#include <variant>

#include "cli/clock_seam.h"
#include "cli/document_kind.h"
#include "cli/files.h"
#include "cli/message_text.h"
#include "cli/tool_fault.h"
#include "sim/host/scene_run.h"
#include "sim/io/scene.h"

namespace chainrig::cli {
namespace {

ToolExit BadScene(const std::string& scenePath, const sim::SceneError& e) {
  return ToolExit(kExitBadScene, Printable(scenePath) + ": " + Printable(e.what()));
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
  sim::OpenScene(session, scene);
  session.SetFaults(options.faults);

  long long nextClock = clock.value_or(0);
  sim::SceneHooks hooks;
  if (clock) {
    hooks.beforeCreate = [&nextClock] { SetEffectClock(nextClock++); };
  }
  try {
    const sim::SceneRunEnd end = sim::RunScene(session, scene, hooks);
    return SceneRun{std::move(owned), end.err};
  } catch (const sim::SceneError& e) {
    throw BadScene(scenePath, e);
  }
}

}  // namespace chainrig::cli
