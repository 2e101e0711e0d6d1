// The rig as the host would show it at one time: every expression's value, and each segment
// layer's corners in world space with the part of it that its reveal shows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/evaluator.h"
#include "engine/sweep_trail.h"
#include "sim/model/project.h"

namespace chainrig::engine {

struct StreamReport {
  const sim::Item* comp = nullptr;
  int layerIndex = 0;  // 1-based
  const sim::Layer* layer = nullptr;
  std::string_view stream;  // the dump's name for it, held by the evaluator's index
  sim::ValueKind kind = sim::ValueKind::kNoData;
  double time = 0;  // the composition time it was evaluated at
  // As the evaluator holds it: a report of every stream at every time copies none of them.
  std::shared_ptr<const Outcome> outcome;
};

struct SegmentReport {
  const sim::Item* comp = nullptr;
  int layerIndex = 0;
  const sim::Layer* layer = nullptr;
  std::array<Vec3, 4> corners{};  // upper left, upper right, lower left, lower right
  double shown = 1.0;
  const sim::Item* solid = nullptr;  // the segment solid's source item: its colour
};

// A layer a segment of the rig stands on, as the segment's own texts name it.
struct PointReport {
  const sim::Layer* layer = nullptr;
  Vec3 world{};  // its anchor point in world space
  // The first point of a rig's path; the path's other points follow it in order.
  bool startsPath = false;
};

// A layer of the composition that is not the rig's and shows at the time (no null, segment or
// point): the user's own, such as a backdrop, so that a picture can show the rig in its place.
struct UserLayerReport {
  const sim::Layer* layer = nullptr;
  std::array<Vec3, 4> corners{};  // its source's corners in world space, in corner-pin order
};

struct RigReport {
  const sim::Item* comp = nullptr;
  double time = 0;
  std::vector<StreamReport> streams;
  std::vector<SegmentReport> segments;
  std::vector<PointReport> points;  // every rig's path in turn, in the segments' order
  std::vector<UserLayerReport> userLayers;
  std::size_t Failures() const;
};

// The composition that holds the layer carrying the effect, or nullptr.
const sim::Item* MotionPathComp(const sim::Project& project);

// Whether the composition holds a segment layer of a rig, which ReportRig reports.
bool HoldsRig(const sim::Project& project, const sim::Item& comp);

// Each composition's time when `comp` is at `time`: a composition shown inside another through a
// layer with start time s runs s behind it, through the first such layer from the top. Every
// composition in project order, with the start times on the way to it (none where it is not shown
// in `comp`), and the time they make, taken off one after the other.
std::vector<std::pair<const sim::Item*, std::vector<double>>> CompOffsets(
    const sim::Project& project, const sim::Item& comp);
double CompTime(double time, const std::vector<double>& offsets);
std::vector<std::pair<const sim::Item*, double>> CompTimes(const sim::Project& project,
                                                           const sim::Item& comp, double time);

// The number of segments a segment's transform text counts back by to reach its point layers, where
// the text is the rig's own: `body` after a header line and the prelude of numSegs alone.
std::optional<int> NumSegsOf(std::string_view text, std::string_view body);

// The composition's rig at one time after another: what does not change with the time (which
// streams, segments, points and layers it has, and where their parts are) is found once.
class RigReporter {
 public:
  // The evaluator and the composition must outlive the reporter.
  RigReporter(Evaluator& evaluator, const sim::Item& comp);
  RigReport At(double time);
  // The same as At for the next time of a sweep, after the evaluator's ForgetTimes(), held until
  // the next call: it follows the time before (SweepTrail) where the same layers show and every
  // time it asks at is the time itself.
  const RigReport& Next(double time);
  // Of the last Next's asks of the evaluator, how many it made, and how many of them kept the
  // answer of the time before.
  std::size_t Asks() const { return trail_.Asks(); }
  std::size_t Followed() const { return trail_.Followed(); }

 private:
  struct StreamRow {
    int handle;
    const sim::Item* comp;
    int layerIndex;
    const sim::Layer* layer;
    std::string_view name;  // held by the evaluator's index
    sim::ValueKind kind;
    std::vector<double> offsets;  // the start times on the way to its composition
  };
  struct LayerRow {
    const sim::Layer* layer = nullptr;
    int index = 0;
    std::optional<int> anchor;      // a point's anchor point
    std::size_t point = 0;          // a point's place in the report's points
    std::array<Vec3, 4> corners{};  // its source's, in corner-pin order
    bool user = false;              // a layer of the user's that shows while it lasts
    bool segment = false;
    const sim::Layer* strip = nullptr;  // the segment's Path Precomp layer
    const sim::Item* solid = nullptr;
    std::optional<std::array<int, 4>> pins;  // the corner pin's four corners
    std::optional<int> mask;                 // the reveal's mask path
    double solidWidth = 0;
  };

  void FindPoints();
  // Which of the layers that may show do at the time, segments and layers of the user's in the
  // layers' order: what decides which of them a report asks for.
  void Showing(double time, std::vector<bool>& shows) const;
  // The report at the time, with the layers that show then, made in place: each of its asks of
  // the evaluator through Ask.
  void Fill(double time, const std::vector<bool>& shows, RigReport& report);
  // One of Fill's asks of the evaluator: through Next's trail while Next fills.
  template <typename Make>
  void Ask(const Make& make);
  // What one layer row gives the report at the time.
  PointReport PointAt(const LayerRow& row, double time);
  UserLayerReport UserLayerAt(const LayerRow& row, double time);
  SegmentReport SegmentAt(const LayerRow& row, double time);

  Evaluator& evaluator_;
  const sim::Item& comp_;
  std::vector<StreamRow> streams_;
  std::vector<LayerRow> layers_;
  std::vector<bool> pathStarts_;  // per point of the report, in its order

  // Whether a time can follow the one before: every time Fill asks at is the time itself (no
  // layer on the way starts later), and what it reads itself has an expression or no keys.
  bool repeatable_ = true;
  std::size_t segments_ = 0;
  RigReport last_;  // Next's
  SweepTrail trail_;
  SweepTrail* asking_ = nullptr;  // while Next fills
  std::vector<bool> shows_, showing_;
};

RigReport ReportRig(Evaluator& evaluator, const sim::Item& comp, double time);

}  // namespace chainrig::engine
