// Runs a scene's whole session and writes the dump.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "cli/commands.h"
#include "cli/message_text.h"
#include "cli/scene_run.h"
#include "sim/dump.h"

namespace chainrig::cli {
namespace {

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
  auto ran = RunScene(options, options.scenePath);
  if (const int* refused = std::get_if<int>(&ran)) {
    return *refused;
  }
  const SceneRun& run = std::get<SceneRun>(ran);
  const sim::Session& session = *run.session;
  const std::filesystem::path outDir(options.outDir);
  std::filesystem::create_directories(outDir);
  WriteFileAtomically(outDir / "project.json", sim::DumpText(sim::DumpSession(session)));
  PrintSummary(session);
  std::cout << "dump: " << (outDir / "project.json").string() << "\n";
  if (options.faults.failAt != 0 && !session.FaultReached()) {
    std::cout << "fault point " << options.faults.failAt << " not reached\n";
  }
  return RunStatus(run);
}

}  // namespace chainrig::cli
