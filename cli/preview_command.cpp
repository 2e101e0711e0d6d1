// Draws the rig as the host's default camera shows it: one time, or a contact sheet of several.
#include <CLI/App.hpp>
#include <charconv>
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/files.h"
#include "cli/message_text.h"
#include "cli/rig_input.h"
#include "cli/rig_picture.h"
#include "engine/evaluator.h"
#include "engine/rig_report.h"

namespace chainrig::cli {
namespace {

// --frames A:B:N: N times from A to B, both included.
struct FrameSpan {
  double from = 0, to = 0;
  int count = 1;
};

struct PreviewOptions {
  RigInputOptions input;
  std::string outPath;
  std::optional<std::pair<int, int>> size;
  std::optional<FrameSpan> frames;
};

// Each side from 1 to 8192 pixels: larger would not be a preview.
std::pair<int, int> ParseSize(const std::string& text) {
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
  const auto height = x == std::string::npos ? std::nullopt : side(text.substr(x + 1));
  if (!width || !height) {
    throw UsageError("--size: expected WIDTHxHEIGHT, each 1 to 8192 pixels, got '" + text + "'");
  }
  return {*width, *height};
}

FrameSpan ParseFrames(const std::string& text) {
  const std::size_t first = text.find(':');
  const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos) {
    throw UsageError("--frames: expected FROM:TO:COUNT, got '" + text + "'");
  }
  const std::string countText = text.substr(second + 1);
  int count = 0;
  const auto [ptr, ec] =
      std::from_chars(countText.data(), countText.data() + countText.size(), count);
  if (ec != std::errc{} || ptr != countText.data() + countText.size()) {
    throw UsageError("--frames: '" + countText + "' is not a whole number");
  }
  FrameSpan span{Seconds("--frames", text.substr(0, first)),
                 Seconds("--frames", text.substr(first + 1, second - first - 1)), count};
  if (span.from > span.to) {
    throw UsageError("--frames: the first time " + text.substr(0, first) + " is after the last");
  }
  if (span.count < 1 || span.count > 100) {
    throw UsageError("--frames: a sheet holds 1 to 100 frames, not " + countText);
  }
  return span;
}

std::vector<double> FrameTimes(const PreviewOptions& options) {
  if (!options.frames) {
    return {options.input.time};
  }
  const FrameSpan& span = *options.frames;
  std::vector<double> times;
  for (int i = 0; i < span.count; ++i) {
    times.push_back(span.count == 1 ? span.from
                                    : span.from + (span.to - span.from) * i / (span.count - 1));
  }
  return times;
}

RigFrame Frame(const engine::RigReport& report) {
  RigFrame frame;
  frame.time = report.time;
  frame.compWidth = report.comp->width;
  frame.compHeight = report.comp->height;
  for (const engine::SegmentReport& s : report.segments) {
    const AEGP_ColorVal c = s.solid != nullptr ? s.solid->color : AEGP_ColorVal{1, 1, 1, 1};
    frame.segments.push_back({s.corners, s.shown, {c.red, c.green, c.blue, c.alpha}});
  }
  for (const engine::PointReport& p : report.points) {
    frame.points.push_back(p.world);
  }
  return frame;
}

int RunPreview(const PreviewOptions& options) {
  if (!PicturesAvailable()) {
    std::cerr << "chainrig: preview: pictures are not available in the Windows tool (it is built "
                 "without a graphics library); use the Linux tool\n";
    return kExitUsage;
  }
  CheckWritable(options.outPath);
  auto loaded = LoadRigInput(options.input);
  if (const int* refused = std::get_if<int>(&loaded)) {
    return *refused;
  }
  const RigInput& input = std::get<RigInput>(loaded);
  const sim::Item& comp = ChosenComp(input.project(), options.input);
  engine::Evaluator evaluator(input.project());
  std::vector<RigFrame> frames;
  std::size_t failures = 0;
  for (const double time : FrameTimes(options)) {
    const engine::RigReport report = engine::ReportRig(evaluator, comp, time);
    failures += report.Failures();
    frames.push_back(Frame(report));
  }
  const PictureSize size =
      options.size ? PictureSize{options.size->first, options.size->second}
                   : DefaultPictureSize(comp.width, comp.height, static_cast<int>(frames.size()));
  WriteRigPicture(options.outPath, frames, size);
  std::cout << "picture: " << Printable(options.outPath) << " (" << size.width << "x" << size.height
            << ", " << frames.size() << (frames.size() == 1 ? " frame" : " frames") << ")\n";
  if (failures != 0) {
    std::cerr << "chainrig: " << failures
              << " expression evaluations failed; `chainrig eval` lists them\n";
    return kExitExpressionFailed;
  }
  return kExitBuilt;
}

}  // namespace

CommandRun DefinePreview(CLI::App& command) {
  auto options = std::make_shared<PreviewOptions>();
  AddRigInputOptions(command, options->input);
  command.add_option("-o,--out", options->outPath, "the PNG file to write (its directory is made)")
      ->required()
      ->type_name("FILE.png");
  command
      .add_option_function<std::string>(
          "--frames", [options](const std::string& text) { options->frames = ParseFrames(text); },
          "a contact sheet of N times from A to B, each labelled, instead of one time")
      ->type_name("A:B:N")
      ->excludes(command.get_option("--time"));
  command
      .add_option_function<std::string>(
          "--size", [options](const std::string& text) { options->size = ParseSize(text); },
          "the picture's size in pixels (default: the composition's, at most 960 wide, or 480 "
          "per sheet cell)")
      ->type_name("WxH");
  command.footer(
      "Draws the composition as the host's default 3-D camera (the 50 mm preset) sees it: each\n"
      "segment as its corner-pinned quad in its solid's colour, only as far as its reveal shows\n"
      "it, the point layers as small markers, back to front. Not available in the Windows tool.\n"
      "Exit status: 0 drawn; 5 an expression failed (the picture is still written); 3 bad scene\n"
      "or dump; 4 bad command line or file.");
  return [options] { return RunPreview(*options); };
}

}  // namespace chainrig::cli
