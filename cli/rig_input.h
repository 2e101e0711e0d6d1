// The project that `eval` and `preview` look at: a project dump read back, or a scene built first,
// as `build` does it; and the options that say which and where.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/scene_run.h"
#include "sim/io/dump_reader.h"
#include "sim/model/project.h"

namespace chainrig::cli {

struct RigInputOptions {
  SessionOptions session;  // for a scene
  std::optional<long long> clock;
  std::string path;  // a dump or a scene
  double time = 0.0;
  std::optional<std::string> comp;
  std::vector<const CLI::Option*> sessionOnly;  // --clock and the session options
};

// Seconds as an option gives them; throws UsageError naming the option unless finite and within
// the host's times.
double Seconds(const std::string& option, const std::string& text);

// DUMP.json|SCENE.json, --time, --comp, --clock and the session options.
void AddRigInputOptions(CLI::App& command, RigInputOptions& options);

struct RigInput {
  std::optional<SceneRun> run;
  std::unique_ptr<sim::ProjectDump> dump;
  const sim::Project& project() const { return run ? run->session->HostProject() : dump->project; }
};

// The input. Throws ToolExit when it was refused, or when its session built no rig, with the status
// `build` gives that scene.
// A scene's session shows its progress on `progress` where given.
RigInput LoadRigInput(const RigInputOptions& options, Progress* progress = nullptr);

// The composition to look at: --comp by name, else the one holding the motion path layer. Throws
// UsageError when there is none. One that holds no rig is noted on standard error, with the name
// of a composition that holds one.
const sim::Item& ChosenComp(const sim::Project& project, const RigInputOptions& options);

}  // namespace chainrig::cli
