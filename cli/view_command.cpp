// Writes the rig in 3-D as one self-contained HTML page: evaluated at every frame of the
// composition, or at the times asked for, to turn around and play in a browser.
#include <CLI/App.hpp>
#include <cstdint>
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/comp_frames.h"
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

// Filled while the command line is parsed and read when the command runs. `time` points at the
// parser's own option, which can tell whether --time was given at all.
struct ViewOptions {
  RigInputOptions input;
  std::string outPath;
  std::optional<FrameSpan> frames;
  SweepKind sweep = SweepKind::kKeepWhatCannotVary;
  const CLI::Option* time = nullptr;
};

// "2nd", "3rd", "11th", "21st".
std::string Ordinal(std::int64_t n) {
  // The teens are tested on the last two digits, before the last one: 111 leaves 11 and gets "th",
  // while 121 leaves 21 and gets "st".
  const std::int64_t ten = n % 10, hundred = n % 100;
  const char* suffix = hundred >= 11 && hundred <= 13 ? "th"
                       : ten == 1                     ? "st"
                       : ten == 2                     ? "nd"
                       : ten == 3                     ? "rd"
                                                      : "th";
  return std::to_string(n) + suffix;
}

// Every frame of the composition at its frame rate, from 0 to its last frame before its end; at
// most a page's worth: then every k-th frame over the whole length, which is said.
std::vector<double> EveryFrame(const sim::Item& comp) {
  // The decimal rate serves only where the composition has no ratio; a rate such as 30000/1001 has
  // no exact decimal, and its frame times would drift.
  FrameRate rate{comp.frameRate};
  if (comp.frameRateRatio) {
    rate.num = comp.frameRateRatio->num;
    rate.den = comp.frameRateRatio->den;
  }
  const std::int64_t count = FrameCount(comp.duration, rate);
  const std::int64_t most = kPageLimit.most;
  // Rounded up so that the page's limit holds: 600 frames give step 1, 601 give step 2 and 301
  // times, 1500 give step 3 and 500 times. No frames give step 0, but then the loop never runs.
  const std::int64_t step = (count + most - 1) / most;
  std::vector<double> times;
  for (std::int64_t frame = 0; frame < count; frame += step) {
    times.push_back(FrameTime(frame, rate));
  }
  if (step > 1) {
    // The last multiple of the step below the count: 1500 frames at step 3 end at 1497, not 1499.
    const std::int64_t last = (count - 1) / step * step;
    std::cerr << "chainrig: \"" << Printable(comp.name) << "\" has " << count
              << " frames; the page holds " << times.size() << " times, every " << Ordinal(step)
              << " frame from frame 0 to " << last << " (0 to " << SecondsText(times.back())
              << " s; --frames picks others)\n";
  }
  return times;
}

// The order matters: load the rig, choose the times, evaluate them all into `data`, then write and
// commit the page. An exception before Commit skips it, and the failed expressions are raised only
// after it.
void RunView(const ViewOptions& options) {
  Progress progress;
  OutputFile out(options.outPath);
  const RigInput input = LoadRigInput(options.input, &progress);
  const sim::Item& comp = ChosenComp(input.project(), options.input);
  // Asks whether --time was typed, not what it holds, so that an explicit time equal to the
  // default still means that time alone and not every frame.
  const bool asked = options.frames || options.time->count() != 0;
  if (asked) {
    NoteTimesOutside(comp, options.frames, options.input.time);
  }
  const std::vector<double> times =
      asked ? Times(options.frames, options.input.time) : EveryFrame(comp);
  // The parameter list belongs to the session inside `input`, which is declared first and so
  // outlives `data`. A dump has no run and passes null.
  PageData data(input.project(), comp,
                input.run ? &input.run->session->RegisteredParams() : nullptr);
  progress.Counted("evaluating the rig", 0, times.size(), "times");
  const Doing evaluating("evaluating the rig");
  // Each report is added before progress is counted, so the number shown includes the time just
  // evaluated.
  ReportEachTime(input.project(), comp, times, options.sweep, [&](const engine::RigReport& report) {
    data.Add(report);
    progress.Counted("evaluating the rig", data.times().size(), times.size(), "times");
  });
  progress.Done();
  WritePage(out.stream(), data);
  out.Commit();
  std::cout << "page: " << Printable(options.outPath) << " (" << data.segments().size()
            << " segments, " << times.size() << (times.size() == 1 ? " time" : " times") << ")\n";
  // Failed expressions change the status but not the page, which is committed and announced by
  // now.
  if (data.failureCount() != 0) {
    const std::size_t failed = data.failureCount();
    throw ToolExit(kExitExpressionFailed,
                   std::to_string(failed) +
                       (failed == 1 ? " expression evaluation" : " expression evaluations") +
                       " failed; the page lists them");
  }
}

}  // namespace

// CLI11 writes into these fields after this function has returned, so they live in a shared object
// that the returned function keeps alive until the command has run.
CommandRun DefineView(CLI::App& command) {
  auto options = std::make_shared<ViewOptions>();
  AddRigInputOptions(command, options->input);
  // Must follow AddRigInputOptions, which defines --time; get_option throws for a name the command
  // lacks.
  options->time = command.get_option("--time");
  command
      .add_option("-o,--out", options->outPath,
                  std::string("the HTML file to write; ") + kOutputRule)
      ->required()
      ->check(NamesAPath())
      ->type_name("FILE.html");
  // Takes the same limit that EveryFrame thins to.
  AddFramesOption(command, options->frames, kPageLimit,
                  "N times from A to B, both included, instead of every frame");
  AddEveryFrameOption(command, options->sweep);
  command.footer(
      "Evaluates the rig at every frame of the composition (at most 600 times: every k-th frame),\n"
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
