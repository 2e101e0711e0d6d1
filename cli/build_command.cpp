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
#include "cli/tool_fault.h"
#include "sim/host/session.h"
#include "sim/host/session_dump.h"
#include "sim/io/dump.h"

namespace chainrig::cli {
namespace {

struct BuildOptions {
  SessionOptions session;
  std::string scenePath;
  std::string outDir;
  std::optional<long long> clock;
  bool quiet = false;
};

const sim::Item* RigComposition(const sim::Project& project) {
  const sim::Effect& instance = project.Instance();
  const sim::Layer* layer = project.FindLayer(instance.layerUid);
  return layer ? &project.CompOf(*layer) : nullptr;
}

void PrintSummary(const sim::Session& session, bool quiet) {
  const std::string message = ShownMessage(session.Message());
  if (!message.empty()) {
    std::cout << message << "\n\n";
  }
  const sim::Item* comp = RigComposition(session.HostProject());
  if (comp != nullptr && quiet) {
    std::cout << "layers of \"" << Printable(comp->name) << "\": " << comp->layers.size() << "\n";
  } else if (comp != nullptr) {
    std::cout << "Layers of \"" << Printable(comp->name) << "\":\n";
    // Numbered as the host and its expressions number them, from 1, as `eval` does.
    for (std::size_t i = 0; i < comp->layers.size(); ++i) {
      std::cout << "  " << i + 1 << "  " << Printable(comp->layers[i]->name) << "\n";
    }
  }
  std::cout << "error code: " << session.LastResult() << "\n";
  std::cout << "host calls: " << session.HostCalls() << "\n";
}

// Writes the dump and prints the summary.
void Finish(const sim::Session& session, const BuildOptions& options, OutputFile& dump,
            Progress& progress) {
  const Doing writing("writing the dump " + Printable(dump.path().string()));
  sim::WriteDump(dump.stream(), session.HostProject(), sim::SessionHeader(session),
                 [&](std::uint64_t bytes) { progress.Written(bytes); });
  dump.Commit();
  progress.Done();
  PrintSummary(session, options.quiet);
  std::cout << "dump: " << Printable(dump.path().string()) << "\n";
  if (const std::optional<std::string> unreached =
          UnreachedFault(session, options.session.faults)) {
    std::cout << *unreached << "\n";
  }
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
  for (const sim::Item* item : session->HostProject().ProjectOrder()) {
    layers += item->layers.size();
  }
  if (layers > kLargeSession) {
    leftToExit = session.release();
  }
}

void RunBuild(const BuildOptions& options) {
  sim::Scene scene =
      ReadScene(options.scenePath, CommandsReading(Reads::kScene) + " takes a scene (" +
                                       CommandsReading(Reads::kDumpOrScene) + " read dumps)");
  CheckClock(options.clock, scene);
  OutputFile dump(std::filesystem::path(options.outDir) / "project.json");
  Progress progress;
  SceneRun run =
      RunScene(options.session, options.scenePath, std::move(scene), options.clock, &progress);
  Finish(*run.session, options, dump, progress);
  // The status comes from what the session's last command returned; its message is in the
  // summary already.
  const ExitStatus status = StatusOf(*run.session, run.err);
  const std::string told = SessionEndText(*run.session, run.err, false);
  EndSession(std::move(run.session));
  if (status != kExitBuilt) {
    throw ToolExit(status, told);
  }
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
                  "the directory to write project.json into; its missing folders are made, and a "
                  "project.json already there is replaced")
      ->required()
      ->check(NamesAPath())
      ->type_name("OUTDIR");
  command.add_flag("-q,--quiet", options->quiet,
                   "print the number of the rig composition's layers rather than a line for each");
  AddClockOption(command, options->clock);
  AddSessionOptions(command, options->session);
  command.footer(
      "Prints the host's message, the rig composition's layers in stack order (numbered from 1,\n"
      "as the host numbers them; with --quiet only how many there are), the error code and the\n"
      "number of host calls the session made (the range of --fail-at). With --clock, each later\n"
      "press of Create sees the clock one second further on. On a terminal, a long build shows\n"
      "its progress on standard error. With 1 or 2 the dump is still written; with 3 or 4\n"
      "nothing is.\n" +
      StatusHelp({kExitBuilt, kExitRefused, kExitHostError, kExitBadScene, kExitUsage}));
  return [options] { RunBuild(*options); };
}

}  // namespace chainrig::cli
