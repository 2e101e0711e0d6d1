// Evaluates every expression of the project at one time and prints the rig as the host would
// show it: a readable table, or the evaluation document with --json.
#include <CLI/App.hpp>
#include <cstdio>
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/message_text.h"
#include "cli/rig_input.h"
#include "engine/evaluator.h"
#include "engine/rig_report.h"
#include "sim/dump.h"

namespace chainrig::cli {
namespace {

using nlohmann::ordered_json;

ordered_json Point(const engine::Vec3& p) {
  return ordered_json::array({p[0], p[1], p[2]});
}

ordered_json ReportJson(const engine::RigReport& report) {
  ordered_json out;
  out["format"] = "chainrig-eval";
  out["version"] = 1;
  out["comp"] = report.comp->name;
  out["compId"] = report.comp->id;
  out["time"] = report.time;
  ordered_json streams = ordered_json::array();
  for (const engine::StreamReport& s : report.streams) {
    ordered_json j;
    j["comp"] = s.comp->name;
    j["compId"] = s.comp->id;
    j["layer"] = s.layerIndex;
    j["name"] = s.layer->name;
    j["stream"] = s.stream;
    j["time"] = s.time;
    j["value"] = sim::ValueJson(s.kind, s.outcome.value);
    j["error"] = s.outcome.error ? ordered_json(*s.outcome.error) : ordered_json(nullptr);
    streams.push_back(std::move(j));
  }
  out["streams"] = std::move(streams);
  ordered_json segments = ordered_json::array();
  for (const engine::SegmentReport& s : report.segments) {
    ordered_json j;
    j["comp"] = s.comp->name;
    j["compId"] = s.comp->id;
    j["layer"] = s.layerIndex;
    j["name"] = s.layer->name;
    ordered_json corners = ordered_json::array();
    for (const engine::Vec3& c : s.corners) {
      corners.push_back(Point(c));
    }
    j["corners"] = std::move(corners);
    j["shown"] = s.shown;
    segments.push_back(std::move(j));
  }
  out["segments"] = std::move(segments);
  return out;
}

std::string Fixed(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", x);
  return text;
}

void PrintTable(const engine::RigReport& report) {
  std::cout << "\"" << Printable(report.comp->name) << "\" at " << report.time
            << " s: " << report.segments.size() << " segments, " << report.streams.size()
            << " expressions, " << report.Failures() << " failing\n";
  for (const engine::SegmentReport& s : report.segments) {
    std::cout << "  " << s.layerIndex << "  " << Printable(s.layer->name) << "  shown "
              << Fixed(s.shown) << "\n";
    static const char* const kCorner[] = {"upper left ", "upper right", "lower left ",
                                          "lower right"};
    for (int c = 0; c < 4; ++c) {
      const engine::Vec3& p = s.corners[c];
      std::cout << "      " << kCorner[c] << "  [" << Fixed(p[0]) << ", " << Fixed(p[1]) << ", "
                << Fixed(p[2]) << "]\n";
    }
  }
  if (report.Failures() != 0) {
    std::cout << "failing expressions:\n";
    for (const engine::StreamReport& s : report.streams) {
      if (s.outcome.error) {
        std::cout << "  \"" << Printable(s.comp->name) << "\" layer " << s.layerIndex << " \""
                  << Printable(s.layer->name) << "\" " << s.stream << " at " << s.time
                  << " s: " << Printable(*s.outcome.error) << "\n";
      }
    }
  }
}

struct EvalOptions {
  RigInputOptions input;
  bool json = false;
};

int RunEval(const EvalOptions& options) {
  auto loaded = LoadRigInput(options.input);
  if (const int* refused = std::get_if<int>(&loaded)) {
    return *refused;
  }
  const RigInput& input = std::get<RigInput>(loaded);
  const sim::Item& comp = ChosenComp(input.project(), options.input);
  engine::Evaluator evaluator(input.project());
  const engine::RigReport report = engine::ReportRig(evaluator, comp, options.input.time);
  if (options.json) {
    std::cout << sim::DumpText(ReportJson(report));
  } else {
    PrintTable(report);
  }
  return report.Failures() == 0 ? kExitBuilt : kExitExpressionFailed;
}

}  // namespace

CommandRun DefineEval(CLI::App& command) {
  auto options = std::make_shared<EvalOptions>();
  AddRigInputOptions(command, options->input);
  command.add_flag("--json", options->json,
                   "print the evaluation document (" + std::string(kFormatsDoc) + ")");
  command.footer(
      "Evaluates every expression of the project as the host does, each composition at its own\n"
      "time, and prints each segment's corners in world space after its corner pin and the part\n"
      "of it its reveal shows, then every expression that fails with its message.\n"
      "Exit status: 0 every expression evaluated; 5 one failed (the output is complete either\n"
      "way); 3 bad scene or dump; 4 bad command line or file.");
  return [options] { return RunEval(*options); };
}

}  // namespace chainrig::cli
