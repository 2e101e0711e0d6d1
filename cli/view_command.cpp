// Writes the rig in 3-D as one self-contained HTML page: evaluated at every frame of the
// composition, or at the times asked for, to turn around and play in a browser.
#include <CLI/App.hpp>
#include <cmath>
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/message_text.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/page_data.h"
#include "cli/page_writer.h"
#include "cli/progress.h"
#include "cli/rig_input.h"
#include "cli/rig_times.h"
#include "cli/seconds_text.h"
#include "cli/tool_fault.h"

namespace chainrig::cli {
namespace {

// Twenty seconds at 30 frames a second; more would make a page too large to load quickly.
constexpr FrameLimit kPageLimit{600, "a page holds"};

struct ViewOptions {
  RigInputOptions input;
  std::string outPath;
  std::optional<FrameSpan> frames;
  SweepKind sweep = SweepKind::kKeepWhatCannotVary;
  const CLI::Option* time = nullptr;
};

// Every frame of the composition at its frame rate, from 0 to its last frame before its end; at
// most a page's worth, evenly spaced over the same span, which is said.
std::vector<double> EveryFrame(const sim::Item& comp) {
  const double frames = std::ceil(comp.duration * comp.frameRate - 1e-9);
  const int count = static_cast<int>(std::max(1.0, std::min(frames, 1e9)));
  if (count > kPageLimit.most) {
    const double last = (count - 1) / comp.frameRate;
    std::cerr << "chainrig: \"" << Printable(comp.name) << "\" has " << count
              << " frames; the page holds " << kPageLimit.most << " times, evenly spaced from 0 to "
              << SecondsText(last) << " s (--frames picks others)\n";
    return Times(FrameSpan{0, last, kPageLimit.most}, 0);
  }
  std::vector<double> times;
  for (int i = 0; i < count; ++i) {
    times.push_back(i / comp.frameRate);
  }
  return times;
}

void RunView(const ViewOptions& options) {
  Progress progress;
  OutputFile out(options.outPath);
  const RigInput input = LoadRigInput(options.input, &progress);
  const sim::Item& comp = ChosenComp(input.project(), options.input);
  const bool asked = options.frames || options.time->count() != 0;
  if (asked) {
    NoteTimesOutside(comp, options.frames, options.input.time);
  }
  const std::vector<double> times =
      asked ? Times(options.frames, options.input.time) : EveryFrame(comp);
  PageData data(input.project(), comp,
                input.run ? &input.run->session->RegisteredParams() : nullptr);
  progress.Counted("evaluating the rig", 0, times.size(), "times");
  const Doing evaluating("evaluating the rig");
  ReportEachTime(input.project(), comp, times, options.sweep, [&](const engine::RigReport& report) {
    data.Add(report);
    progress.Counted("evaluating the rig", data.times().size(), times.size(), "times");
  });
  progress.Done();
  WritePage(out.stream(), data);
  out.Commit();
  std::cout << "page: " << Printable(options.outPath) << " (" << data.segments().size()
            << " segments, " << times.size() << (times.size() == 1 ? " time" : " times") << ")\n";
  if (data.failureCount() != 0) {
    throw ToolExit(kExitExpressionFailed, std::to_string(data.failureCount()) +
                                              " expression evaluations failed; the page lists "
                                              "them");
  }
}

}  // namespace

CommandRun DefineView(CLI::App& command) {
  auto options = std::make_shared<ViewOptions>();
  AddRigInputOptions(command, options->input);
  options->time = command.get_option("--time");
  command
      .add_option("-o,--out", options->outPath,
                  std::string("the HTML file to write; ") + kOutputRule)
      ->required()
      ->check(NamesAPath())
      ->type_name("FILE.html");
  AddFramesOption(command, options->frames, kPageLimit,
                  "N times from A to B, both included, instead of every frame");
  AddEveryFrameOption(command, options->sweep);
  command.footer(
      "Evaluates the rig at every frame of the composition (at most 600 times, evenly spaced),\n"
      "at the times of --frames, or at --time alone, and writes one HTML page that shows it in\n"
      "3-D with three.js: open it from disk in a browser, no server or network needed. It starts\n"
      "at the host's default camera, as `preview` draws it; drag to turn, right-drag to pan,\n"
      "scroll to zoom; space plays, the arrow keys step. --clock, --effect and the fault options\n"
      "shape a scene's session; a dump runs none and refuses them. Not available in the Windows\n"
      "tool. A scene's session that declines or fails ends with the status `build` gives it, and\n"
      "nothing is written; with 5 the page is still written. On a terminal, a long run shows its\n"
      "progress on standard error.\n" +
      StatusHelp());
  return [options] { RunView(*options); };
}

}  // namespace chainrig::cli
