// Runs a scene's whole session and writes the dump.
#include <CLI/App.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/commands.h"
#include "cli/message_text.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/progress.h"
#include "cli/scene_run.h"
#include "cli/session_report.h"
#include "sim/dump.h"
#include "sim/session.h"

namespace chainrig::cli {
namespace {

struct BuildOptions {
  SessionOptions session;
  std::string scenePath;
  std::string outDir;
  std::optional<long long> clock;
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
    std::cout << "Layers of \"" << Printable(comp->name) << "\":\n";
    for (std::size_t i = 0; i < comp->layers.size(); ++i) {
      std::cout << "  " << i << "  " << Printable(comp->layers[i]->name) << "\n";
    }
  }
  std::cout << "error code: " << session.LastResult() << "\n";
  std::cout << "host calls: " << session.HostCalls() << "\n";
}

// Writes the dump and tells how the session ended; the status comes from what it returned.
int Finish(const sim::Session& session, const BuildOptions& options, PF_Err err, OutputFile& dump,
           Progress& progress) {
  sim::WriteDump(dump.stream(), session.project(), sim::SessionHeader(session),
                 [&](std::uint64_t bytes) { progress.Written(bytes); });
  dump.Commit();
  progress.Done();
  PrintSummary(session);
  std::cout << "dump: " << Printable(dump.path().string()) << "\n";
  const sim::FaultPlan& faults = options.session.faults;
  if (faults.failAt != 0 && !session.FaultReached()) {
    std::cout << "fault point " << faults.failAt << " not reached\n";
  }
  if (err != PF_Err_NONE) {
    std::cerr << "chainrig: " << HostErrorText(session, err) << "\n";
  }
  return StatusOf(session, err);
}

// A large session when the process ends, still reachable from here.
sim::Session* leftToExit = nullptr;

// Freeing a large session object by object takes a good part of the run (0.8 s of a rig of 30,000
// segments, whose project holds three million streams), and the process ends right after; so a
// session of more layers than any example is left to the process's exit. A small one is freed, so
// that the test command's memory checks still see a whole run give back all it took.
void EndSession(std::unique_ptr<sim::Session> session) {
  constexpr std::size_t kLargeSession = 10000;  // layers
  std::size_t layers = 0;
  for (const sim::Item* item : session->project().ProjectOrder()) {
    layers += item->layers.size();
  }
  if (layers > kLargeSession) {
    leftToExit = session.release();
  }
}

int RunBuild(const BuildOptions& options) {
  auto read = ReadScene(options.scenePath, "build takes a scene (eval and preview read dumps)");
  if (const int* refused = std::get_if<int>(&read)) {
    return *refused;
  }
  sim::Scene& scene = std::get<sim::Scene>(read);
  CheckClock(options.clock, scene);
  OutputFile dump(std::filesystem::path(options.outDir) / "project.json");
  Progress progress;
  auto ran =
      RunScene(options.session, options.scenePath, std::move(scene), options.clock, &progress);
  if (const int* refused = std::get_if<int>(&ran)) {
    return *refused;
  }
  SceneRun& run = std::get<SceneRun>(ran);
  const int status = Finish(*run.session, options, run.err, dump, progress);
  EndSession(std::move(run.session));
  return status;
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
      ->check(NamesAPath())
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
