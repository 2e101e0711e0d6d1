// A scene run by the tool: read and checked, then run by the substitute host (sim/host/scene_run.h)
// with the tool's session options, clock and progress. `build` dumps what it leaves; `eval` and
// `preview` look at it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/options.h"
#include "cli/progress.h"
#include "sim/host/session.h"
#include "sim/io/scene.h"

namespace chainrig::cli {

struct SceneRun {
  std::unique_ptr<sim::Session> session;
  PF_Err err = PF_Err_NONE;  // what the command that ended the run returned
};

// The scene in the file; throws ToolExit (status 3) for a scene that was refused. A dump or another
// document that says what it is is refused in those words, and what the command takes.
sim::Scene ReadScene(const std::string& scenePath, const std::string& takes);

// Throws UsageError when the scene's presses would take the --clock past what the effect shows.
void CheckClock(const std::optional<long long>& clock, const sim::Scene& scene);

// The run; throws ToolExit (status 3) for a scene whose values the effect's controls refuse. A
// setup that fails or declines ends the run there, and the run tells how (see StatusOf). Progress,
// where given, is shown while the session runs and cleared when it ends; it must outlive the
// session's commands.
SceneRun RunScene(const SessionOptions& options, const std::string& scenePath, sim::Scene scene,
                  const std::optional<long long>& clock, Progress* progress = nullptr);

}  // namespace chainrig::cli
