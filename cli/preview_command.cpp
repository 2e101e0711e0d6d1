// Draws the rig as the host's default camera shows it: one time, or a contact sheet of several.
#include <CLI/App.hpp>
#include <charconv>
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/message_text.h"
#include "cli/output_file.h"
#include "cli/picture_style.h"
#include "cli/progress.h"
#include "cli/rig_input.h"
#include "cli/rig_picture.h"
#include "cli/rig_times.h"
#include "cli/tool_fault.h"

namespace chainrig::cli {
namespace {

// More cells than this would each be too small to show the rig.
constexpr FrameLimit kSheetLimit{100, "a sheet holds"};

// Filled in by the option callbacks during parsing, then only read by the run.
struct PreviewOptions {
  RigInputOptions input;
  std::string outPath;
  // Unset means a default worked out from the composition's size and the number of frames.
  std::optional<std::pair<int, int>> size;
  // Unset means one picture at input.time instead of a sheet.
  std::optional<FrameSpan> frames;
  PictureStyle style;
  SweepKind sweep = SweepKind::kKeepWhatCannotVary;
};

// Each side from 1 to 8192 pixels: larger would not be a preview.
std::pair<int, int> ParseSize(const std::string& text) {
  // The whole part must be digits: ptr != end refuses "1080x2", the second half of "1920x1080x2",
  // and an empty part fails in from_chars.
  const auto side = [](const std::string& part) -> std::optional<int> {
    int value = 0;
    const char* end = part.data() + part.size();
    const auto [ptr, ec] = std::from_chars(part.data(), end, value);
    if (ec != std::errc{} || ptr != end || value < 1 || value > 8192) {
      return std::nullopt;
    }
    return value;
  };
  const std::size_t x = text.find('x');
  const auto width = side(text.substr(0, x));
  // Without an "x", substr above took the whole text as the width; the missing height is what
  // refuses "1920".
  const auto height = x == std::string::npos ? std::nullopt : side(text.substr(x + 1));
  if (!width || !height) {
    throw UsageError("--size: expected WIDTHxHEIGHT, each 1 to 8192 pixels, got '" + text + "'");
  }
  return {*width, *height};
}

// Turns one evaluated time into what the drawing needs. The report's composition and each point's
// layer must be set; only a segment's solid may be null.
RigFrame Frame(const engine::RigReport& report) {
  RigFrame frame;
  frame.time = report.time;
  frame.compWidth = report.comp->width;
  frame.compHeight = report.comp->height;
  frame.frameRate = report.comp->frameRate;
  for (const engine::SegmentReport& s : report.segments) {
    // A segment without a solid is drawn opaque white.
    const AEGP_ColorVal c = s.solid != nullptr ? s.solid->color : AEGP_ColorVal{1, 1, 1, 1};
    frame.segments.push_back({s.corners, s.shown, {c.red, c.green, c.blue, c.alpha}});
  }
  for (const engine::PointReport& p : report.points) {
    // Records where each path after the first begins, as an index into frame.points, taken before
    // the point is added. Two paths of 3 and 4 points give pathStarts {3}; the first path's start
    // at 0 is left implied.
    if (p.startsPath && !frame.points.empty()) {
      frame.pathStarts.push_back(frame.points.size());
    }
    frame.points.push_back(p.world);
    frame.pointNames.push_back(p.layer->name);
  }
  for (const engine::UserLayerReport& layer : report.userLayers) {
    frame.userLayers.push_back(layer.corners);
  }
  return frame;
}

// Refuses a size that leaves a cell too small for its label and the rig, naming the smallest.
void CheckSize(const std::optional<std::pair<int, int>>& asked, int frames) {
  // No size was asked for, so there is nothing to refuse; the default is worked out later.
  if (!asked) {
    return;
  }
  const PictureSize size{asked->first, asked->second};
  if (CellsFit(size, frames)) {
    return;
  }
  const PictureSize smallest = SmallestPicture(frames);
  const auto text = [](const PictureSize& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
  };
  std::string what = "a picture";
  // A sheet's message also gives the grid and the least cell, since its smallest size depends on
  // how many cells share it.
  if (frames > 1) {
    const SheetGrid grid = GridOf(frames);
    what = "a sheet of " + std::to_string(frames) + " (" + std::to_string(grid.columns) + " by " +
           std::to_string(grid.rows) + " cells, each at least " + text(kSmallestCell) + ")";
  }
  throw UsageError("--size: " + text(size) + " is too small for " + what + ": it takes at least " +
                   text(smallest));
}

void RunPreview(const PreviewOptions& options) {
  Progress progress;
  // Needs only the options, so a size that cannot work is refused before the output is opened or
  // the rig loaded.
  CheckSize(options.size, options.frames ? options.frames->count : 1);
  // Commit comes only after the picture has been written, so an exception from loading, evaluating
  // or drawing leaves this function without reaching it.
  OutputFile out(options.outPath);
  const RigInput input = LoadRigInput(options.input, &progress);
  const sim::Item& comp = ChosenComp(input.project(), options.input);
  const std::vector<double> times = Times(options.frames, options.input.time);
  std::vector<RigFrame> frames;
  std::size_t failures = 0;
  NoteTimesOutside(comp, options.frames, options.input.time);
  // Reads frames.size() at each call, so it must run after the push_back to count the frame just
  // evaluated. A single picture shows no count.
  const auto count = [&] {
    if (options.frames) {
      progress.Counted("drawing the sheet", frames.size(), times.size(), "frames evaluated");
    }
  };
  // Offers "0 of N" before the first evaluation, which may itself take long.
  count();
  const Doing evaluating("evaluating the rig");
  ReportEachTime(input.project(), comp, times, options.sweep, [&](const engine::RigReport& report) {
    // Summed over all the times, so an expression that fails in each of 10 frames counts 10 times.
    failures += report.Failures();
    frames.push_back(Frame(report));
    count();
  });
  // The default depends on the number of frames, so it is settled only now that all are gathered.
  const PictureSize size =
      options.size ? PictureSize{options.size->first, options.size->second}
                   : DefaultPictureSize(comp.width, comp.height, static_cast<int>(frames.size()));
  WriteRigPicture(out.stream(), frames, size, options.style);
  out.Commit();
  // Clears the progress line before the result is printed, so that the two do not mix on a shared
  // terminal.
  progress.Done();
  std::cout << "picture: " << Printable(options.outPath) << " (" << size.width << "x" << size.height
            << ", " << frames.size() << (frames.size() == 1 ? " frame" : " frames") << ")\n";
  // Thrown after the commit: failed expressions change the exit status but do not cost the user
  // the picture.
  if (failures != 0) {
    throw ToolExit(kExitExpressionFailed,
                   std::to_string(failures) +
                       (failures == 1 ? " expression evaluation" : " expression evaluations") +
                       " failed; `chainrig eval` lists them");
  }
}

}  // namespace

CommandRun DefinePreview(CLI::App& command) {
  // Shared with the --size callback, which the command stores, and with the returned function. So
  // the options outlive this call, also for the style callbacks, which hold only a reference.
  auto options = std::make_shared<PreviewOptions>();
  AddRigInputOptions(command, options->input);
  command
      .add_option("-o,--out", options->outPath,
                  std::string("the PNG file to write; ") + kOutputRule)
      ->required()
      ->check(NamesAPath())
      ->type_name("FILE.png");
  // More than 100 frames is over the limit given here; without the option, `frames` stays unset.
  AddFramesOption(command, options->frames, kSheetLimit,
                  "a contact sheet of N times from A to B, both included, instead of one time");
  AddEveryFrameOption(command, options->sweep);
  command
      .add_option_function<std::string>(
          "--size", [options](const std::string& text) { options->size = ParseSize(text); },
          "the whole picture's size in pixels, each side up to 8192; a sheet's cells share it, "
          "each at least " +
              std::to_string(kSmallestCell.width) + "x" + std::to_string(kSmallestCell.height) +
              ", as is a lone picture (default: the composition's, at most 960 wide, or 480 per "
              "sheet cell)")
      ->type_name("WxH");
  AddPictureStyleOptions(command, options->style);
  command.footer(
      "Draws the composition as the host's default 3-D camera (the 50 mm preset) sees it: each\n"
      "segment as its corner-pinned quad in its solid's colour, only as far as its reveal shows\n"
      "it and cut where it passes behind the camera, back to front; the point layers as markers\n"
      "numbered along the path, the first in green (on a dense rig fewer and smaller); the user's\n"
      "own layers (a backdrop) as blue outlines, on the composition's black background or the\n"
      "--background colour. Each frame is labelled with its time, e.g.\n"
      "\"frame 12, 0.48 s\" (a fraction of a frame for a time between two). --clock, --effect and\n"
      "the fault options shape a scene's session; a dump runs none and refuses them. Not\n"
      "available in the Windows tool. A scene's session that declines or fails ends with the\n"
      "status `build` gives it, and nothing is drawn; with 5 the picture is still written. On a\n"
      "terminal, a long run shows its progress on standard error.\n" +
      StatusHelp());
  // Copies the shared pointer, not the options, so the run sees what parsing wrote after this
  // return.
  return [options] { RunPreview(*options); };
}

}  // namespace chainrig::cli
