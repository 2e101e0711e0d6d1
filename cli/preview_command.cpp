// Draws the rig as the host's default camera shows it: one time, or a contact sheet of several.
#include <iostream>

#include "cli/commands.h"
#include "cli/rig_input.h"
#include "cli/rig_picture.h"
#include "engine/evaluator.h"
#include "engine/rig_report.h"

namespace chainrig::cli {
namespace {

std::vector<double> FrameTimes(const Options& options) {
  if (!options.frames) {
    return {options.time};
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

}  // namespace

int RunPreview(const Options& options) {
  if (!PicturesAvailable()) {
    std::cerr << "chainrig: preview: pictures are not available in the Windows tool (it is built "
                 "without a graphics library); use the Linux tool\n";
    return kExitUsage;
  }
  auto loaded = LoadRigInput(options);
  if (const int* refused = std::get_if<int>(&loaded)) {
    return *refused;
  }
  const RigInput& input = std::get<RigInput>(loaded);
  const sim::Item& comp = ChosenComp(input.project(), options);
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
  std::cout << "picture: " << options.outPath << " (" << size.width << "x" << size.height << ", "
            << frames.size() << (frames.size() == 1 ? " frame" : " frames") << ")\n";
  if (failures != 0) {
    std::cerr << "chainrig: " << failures
              << " expression evaluations failed; `chainrig eval` lists them\n";
    return kExitExpressionFailed;
  }
  return kExitBuilt;
}

}  // namespace chainrig::cli
