// Evaluates every expression of the project at one time, or at each of several, and prints the rig
// as the host would show it: a readable table, or the evaluation document with --json.
#include <CLI/App.hpp>
#include <cstdio>
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/document_kind.h"
#include "cli/message_text.h"
#include "cli/progress.h"
#include "cli/rig_input.h"
#include "cli/rig_times.h"
#include "cli/seconds_text.h"
#include "cli/tool_fault.h"
#include "sim/io/dump.h"

namespace chainrig::cli {
namespace {

using nlohmann::ordered_json;

ordered_json Point(const engine::Vec3& p) {
  return ordered_json::array({p[0], p[1], p[2]});
}

// Builds the evaluation document for one time. The JSON type keeps members in the order they are
// assigned, so the order of these statements is the layout a reader sees; moving one changes the
// output.
ordered_json ReportJson(const engine::RigReport& report) {
  ordered_json out = DocumentHead(kEvalDocument);
  out["comp"] = report.comp->name;
  out["compId"] = report.comp->id;
  out["time"] = report.time;
  ordered_json streams = ordered_json::array();
  for (const engine::StreamReport& s : report.streams) {
    ordered_json j;
    // The composition is named per stream, and so is the time below, because a report covers every
    // composition of the project, each at its own time, which can differ from the report's.
    j["comp"] = s.comp->name;
    j["compId"] = s.comp->id;
    j["layer"] = s.layerIndex;
    j["name"] = s.layer->name;
    j["stream"] = s.stream;
    j["time"] = s.time;
    j["value"] = sim::ValueJson(s.kind, s.outcome->value);
    // "error" is present in every entry, null when the expression succeeded, so a reader tests its
    // value and not whether the member exists. "value" is written in both cases.
    j["error"] = s.outcome->error ? ordered_json(*s.outcome->error) : ordered_json(nullptr);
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

// Rounds to three decimals and keeps trailing zeros, so 0.28 prints as 0.280 and the table's
// numbers all have the same number of places.
std::string Fixed(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", x);
  return text;
}

// Prints the segments first and the failures last. Names and error texts come from the project, so
// they pass through Printable before they reach the terminal.
void PrintTable(const engine::RigReport& report) {
  std::cout << "\"" << Printable(report.comp->name) << "\" at " << SecondsText(report.time)
            << " s: " << report.segments.size() << " segments, " << report.streams.size()
            << " expressions, " << report.Failures() << " failing\n";
  for (const engine::SegmentReport& s : report.segments) {
    std::cout << "  " << s.layerIndex << "  " << Printable(s.layer->name) << "  shown "
              << Fixed(s.shown) << "\n";
    // These labels are matched to the report's corners by index alone, so their order must follow
    // that of s.corners. The left ones end in a space to make all four 11 characters wide, which
    // lines up the brackets.
    static const char* const kCorner[] = {"upper left ", "upper right", "lower left ",
                                          "lower right"};
    for (int c = 0; c < 4; ++c) {
      const engine::Vec3& p = s.corners[c];
      std::cout << "      " << kCorner[c] << "  [" << Fixed(p[0]) << ", " << Fixed(p[1]) << ", "
                << Fixed(p[2]) << "]\n";
    }
  }
  // The heading appears only when something failed; the loop then skips the streams without an
  // error.
  if (report.Failures() != 0) {
    std::cout << "failing expressions:\n";
    for (const engine::StreamReport& s : report.streams) {
      if (s.outcome->error) {
        std::cout << "  \"" << Printable(s.comp->name) << "\" layer " << s.layerIndex << " \""
                  << Printable(s.layer->name) << "\" " << s.stream << " at " << SecondsText(s.time)
                  << " s: " << Printable(*s.outcome->error) << "\n";
      }
    }
  }
}

// A minute at 60 frames a second, two at 30; a count beyond is more likely a slip than a wish, and
// a large rig takes about a second a time.
constexpr FrameLimit kTimesLimit{3600, "eval takes"};

// What the command line fills in. An empty `frames` means a single evaluation at input.time; it
// also decides below whether progress is counted and whether JSON goes out one document per line.
struct EvalOptions {
  RigInputOptions input;
  std::optional<FrameSpan> frames;
  SweepKind sweep = SweepKind::kKeepWhatCannotVary;
  bool json = false;
};

// Loads the project, settles the composition and the times, then prints each report as it arrives
// rather than collecting them, so a long sweep need not hold every report at once.
void RunEval(const EvalOptions& options) {
  Progress progress;
  const RigInput input = LoadRigInput(options.input, &progress);
  const sim::Item& comp = ChosenComp(input.project(), options.input);
  const std::vector<double> times = Times(options.frames, options.input.time);
  std::size_t failures = 0;
  NoteTimesOutside(comp, options.frames, options.input.time);
  std::size_t done = 0;
  // Captures by reference, so each call shows the current `done`. A single time has nothing to
  // count and shows no counter.
  const auto count = [&] {
    if (options.frames) {
      progress.Counted("evaluating", done, times.size(), "times");
    }
  };
  // Shows 0 of N before the first time is evaluated, since the next update comes only after a
  // whole report.
  count();
  // Must be a named variable: an unnamed temporary would be destroyed at the end of this
  // statement, before the evaluation starts.
  const Doing evaluating("evaluating the rig");
  ReportEachTime(input.project(), comp, times, options.sweep, [&](const engine::RigReport& report) {
    failures += report.Failures();
    // The progress line is cleared before anything is printed, or the report would run into it on
    // a terminal; count() draws it again afterwards.
    progress.Clear();
    if (!options.json) {
      PrintTable(report);
    } else if (options.frames) {
      std::cout << sim::DumpLine(ReportJson(report));
    } else {
      std::cout << sim::DumpText(ReportJson(report));
    }
    ++done;
    count();
  });
  progress.Done();
  // Thrown only after the whole sweep, so one failing expression does not cost the later times
  // their output. Reports with 1, 0 and 2 failures print in full, then end with status 5.
  if (failures != 0) {
    // The failures are listed above, in the table or the documents.
    throw ToolExit(kExitExpressionFailed, "");
  }
}

}  // namespace

CommandRun DefineEval(CLI::App& command) {
  // The parser writes into these options after this function has returned. The returned function
  // holds the shared pointer that keeps them alive, so it must be kept until parsing is over.
  // std::function needs a copyable callable, which rules out a unique_ptr here.
  auto options = std::make_shared<EvalOptions>();
  AddRigInputOptions(command, options->input);
  AddFramesOption(command, options->frames, kTimesLimit,
                  "N times from A to B, both included, instead of one time");
  AddEveryFrameOption(command, options->sweep);
  command.add_flag("--json", options->json,
                   "print the evaluation document (" + std::string(kFormatsDoc) +
                       "); with --frames, one per time, each on a line of its own (JSON Lines)");
  command.footer(
      "Evaluates every expression of the project as the host does, each composition at its own\n"
      "time, and prints each segment's corners in world space after its corner pin and the part\n"
      "of it its reveal shows, then every expression that fails with its message. With --frames,\n"
      "the same for each time in turn, from one run that compiles each text once. --clock,\n"
      "--effect and the fault options shape a scene's session; a dump runs none and refuses\n"
      "them. A scene's session that declines or fails ends with the status `build` gives it, and\n"
      "nothing is evaluated. On a terminal, a long run shows its progress on standard error.\n" +
      StatusHelp());
  return [options] { RunEval(*options); };
}

}  // namespace chainrig::cli
