// A scene run as the host would run it: global setup, parameter setup, one change per control that
// differs from its default, then every action of the scene's press list. `build` dumps what it
// leaves; `eval` and `preview` look at it.
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "cli/options.h"
#include "sim/session.h"

namespace chainrig::cli {

std::string ReadFile(const std::string& path);

struct SceneRun {
  std::unique_ptr<sim::Session> session;
  PF_Err err = PF_Err_NONE;  // the first command that failed, or 0
};

// The run, or the exit status of a scene that was refused (its message already printed).
std::variant<SceneRun, int> RunScene(const Options& options, const std::string& scenePath);

// The status of a finished run: built, refused with a warning, or a host error.
int RunStatus(const SceneRun& run);

}  // namespace chainrig::cli
