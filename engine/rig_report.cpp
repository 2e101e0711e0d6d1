/*
 * Works out what a composition's rig looks like at a given time: the outcome of each expression,
 * the rig's points, the segments' corners and the corners of the user layers that show.
 * RigReporter's constructor sorts the layers and finds the handles once, so that a report for a
 * time only evaluates. At fills a fresh report; Next fills one it keeps, and hands that back again
 * when trail_ and the flags from Showing allow it. Showing and Fill walk layers_ in the same order
 * and must agree on which rows have a flag.
 */
#include "engine/rig_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "chainrig/effect_identity.h"
#include "rig/builder/rig_names.h"
#include "rig/geometry/corner_joint.h"
#include "rig/geometry/transform_bodies.h"

namespace chainrig::engine {
namespace {

using sim::Item;
using sim::ItemType;
using sim::Layer;

constexpr std::string_view kCornerPins[] = {chainrig::kCornerPinMatchName,
                                            chainrig::kPowerPinMatchName};

// Whether the layer shows at a time of its composition, as the host shows it: between its in and
// out points, and a composition's layer only while that composition has a moment to show.
bool ShowsAt(const sim::Project& project, const Layer& layer, double compTime) {
  // Both ends count: an in point of 1 and a duration of 2 show the layer at 1 and at 3.
  if (compTime < layer.inPoint || compTime > layer.inPoint + layer.duration) {
    return false;
  }
  const Item* source = project.FindItem(layer.sourceId);
  if (source == nullptr || source->type != ItemType::kComp) {
    // A layer whose source is not found does not show; a source that is no composition has no
    // further time limit.
    return source != nullptr;
  }
  // At composition time 5 an offset of 2 asks for the source's time 3, so a source lasting 2.5
  // shows nothing.
  const double t = compTime - layer.offset;
  return t >= 0 && t <= source->duration;
}

const Item* CompSource(const sim::Project& project, const Layer& layer) {
  const Item* source = project.FindItem(layer.sourceId);
  return source != nullptr && source->type == ItemType::kComp ? source : nullptr;
}

// The source's corners, in corner-pin order: upper left, upper right, lower left, lower right.
std::array<Vec3, 4> SourceCorners(const sim::Project& project, const Layer& layer) {
  const auto [width, height] = project.LayerSize(layer);
  return {Vec3{0, 0, 0}, Vec3{double(width), 0, 0}, Vec3{0, double(height), 0},
          Vec3{double(width), double(height), 0}};
}

// A segment layer shows a composition that frames the Path Precomp, which holds a solid of the
// segment's own name: returns the Path Precomp's layer and that solid.
std::optional<std::pair<const Layer*, const Layer*>> SegmentParts(const sim::Project& project,
                                                                  const Layer& layer) {
  const Item* segmentComp = CompSource(project, layer);
  if (segmentComp == nullptr) {
    return std::nullopt;
  }
  for (const auto& inner : segmentComp->layers) {
    const Item* strip = CompSource(project, *inner);
    if (strip == nullptr || strip->name != chainrig::kPathPrecompName) {
      continue;
    }
    for (const auto& solid : strip->layers) {
      // The solid is matched against the composition's name, not the segment layer's, which may
      // differ. If this strip has no such solid, the search goes on with the next layer.
      if (solid->name == segmentComp->name) {
        return std::make_pair(inner.get(), solid.get());
      }
    }
  }
  return std::nullopt;
}

// The part of the solid's width inside its first mask.
double MaskShown(const sim::Value& path, double width) {
  const auto& vertices = path.mask.vertices;
  // This also keeps the division below away from a zero width and the iterators away from an empty
  // range.
  if (vertices.empty() || width <= 0) {
    return 0.0;
  }
  auto [lo, hi] = std::minmax_element(
      vertices.begin(), vertices.end(),
      [](const AEGP_MaskVertex& a, const AEGP_MaskVertex& b) { return a.x < b.x; });
  // The vertices' x range is cut to the solid: vertices from -10 to 50 on a width of 200 give (50
  // - 0) / 200 = 0.25. A mask wholly to one side clamps both ends to the same edge and gives 0.
  const double left = std::clamp(lo->x, 0.0, width);
  const double right = std::clamp(hi->x, 0.0, width);
  return (right - left) / width;
}

// The expression text on one of the layer's transform streams, or nothing.
std::string_view TransformText(const ProjectIndex& index, const Layer& layer,
                               AEGP_LayerStream which) {
  const std::optional<int> handle = index.Layer(layer.uid)->NumberedStream(which);
  if (!handle) {
    return {};
  }
  const sim::ExpressionText& text = index.Stream(*handle).stream->expression;
  // The view points into the stream's own text, so it must not outlive that text. NumSegsOf turns
  // an empty view into nullopt.
  return text ? std::string_view(*text) : std::string_view{};
}

}  // namespace

std::optional<int> NumSegsOf(std::string_view text, std::string_view body) {
  // As the rig composes it: its header comment, then "var numSegs = N;", a blank line, the body.
  constexpr std::string_view kPrelude = "\rvar numSegs = ";
  constexpr std::string_view kPreludeEnd = ";\r\r";
  // The header comment has to end on the first line, because the first return must also begin the
  // prelude.
  const std::size_t line = text.find('\r');
  if (line == std::string_view::npos || !text.starts_with("/*") ||
      !text.substr(0, line).ends_with("*/") || !text.substr(line).starts_with(kPrelude)) {
    return std::nullopt;
  }
  const std::string_view rest = text.substr(line + kPrelude.size());
  int numSegs = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), numSegs);
  // Forming the tail before looking at ec is fine: from_chars sets its end pointer within the
  // range on failure too.
  const std::string_view tail = rest.substr(static_cast<std::size_t>(end - rest.data()));
  // The length is compared first, so the substr below cannot start past the end, and nothing can
  // follow the closing semicolon.
  if (ec != std::errc{} || numSegs < 1 || tail.size() != kPreludeEnd.size() + body.size() + 1 ||
      !tail.starts_with(kPreludeEnd) || tail.substr(kPreludeEnd.size(), body.size()) != body ||
      !tail.ends_with(';')) {
    return std::nullopt;
  }
  return numSegs;
}

std::size_t RigReport::Failures() const {
  // Counts the streams whose outcome holds an error; outcome must be set in each of them.
  return static_cast<std::size_t>(std::count_if(
      streams.begin(), streams.end(), [](const StreamReport& s) { return s.outcome->error; }));
}

const Item* MotionPathComp(const sim::Project& project) {
  for (const Item* item : project.ProjectOrder()) {
    if (item->type != ItemType::kComp) {
      continue;
    }
    for (const auto& layer : item->layers) {
      for (const A_long uid : layer->effects) {
        if (project.FindEffect(uid)->matchName == chainrig::kEffectMatchName) {
          return item;
        }
      }
    }
  }
  return nullptr;
}

bool HoldsRig(const sim::Project& project, const Item& comp) {
  return std::any_of(comp.layers.begin(), comp.layers.end(),
                     [&](const auto& layer) { return SegmentParts(project, *layer).has_value(); });
}

std::vector<std::pair<const Item*, std::vector<double>>> CompOffsets(const sim::Project& project,
                                                                     const Item& comp) {
  // Also marks the compositions already reached, so each is entered once and the walk ends even if
  // compositions were to show one another.
  std::map<A_long, std::vector<double>> chains;
  // Depth first, each layer from the top: the first layer that shows a composition sets its time.
  std::vector<std::pair<const Item*, std::vector<double>>> pending{{&comp, {}}};
  chains.emplace(comp.id, std::vector<double>{});
  while (!pending.empty()) {
    // A copy, since pop_back destroys the element it came from.
    auto [outer, chain] = pending.back();
    pending.pop_back();
    std::vector<std::pair<const Item*, std::vector<double>>> found;
    for (const auto& layer : outer->layers) {
      const Item* inner = CompSource(project, *layer);
      if (inner != nullptr && chains.count(inner->id) == 0) {
        std::vector<double> longer = chain;
        longer.push_back(layer->offset);
        chains.emplace(inner->id, longer);
        found.emplace_back(inner, std::move(longer));
      }
    }
    // Pushed in reverse so that the topmost is popped next: found A then B, the stack ends B, A,
    // and A with all below it is walked before B.
    pending.insert(pending.end(), found.rbegin(), found.rend());
  }
  std::vector<std::pair<const Item*, std::vector<double>>> out;
  for (const Item* item : project.ProjectOrder()) {
    if (item->type == ItemType::kComp) {
      auto it = chains.find(item->id);
      // A composition not reached from comp gets no offsets, so it is read at the asked time
      // itself.
      out.emplace_back(item, it == chains.end() ? std::vector<double>{} : it->second);
    }
  }
  return out;
}

// Goes down one composition per offset: time 10 through offsets 2 and 3 gives 8, then 5. An empty
// chain returns the time unchanged.
double CompTime(double time, const std::vector<double>& offsets) {
  for (const double offset : offsets) {
    time = time - offset;
  }
  return time;
}

std::vector<std::pair<const Item*, double>> CompTimes(const sim::Project& project, const Item& comp,
                                                      double time) {
  std::vector<std::pair<const Item*, double>> out;
  for (const auto& [item, offsets] : CompOffsets(project, comp)) {
    out.emplace_back(item, CompTime(time, offsets));
  }
  return out;
}

RigReporter::RigReporter(Evaluator& evaluator, const Item& comp)
    : evaluator_(evaluator), comp_(comp), trail_(evaluator) {
  const sim::Project& project = evaluator.Index().project();
  std::map<A_long, std::vector<double>> offsets;
  for (auto& [item, chain] : CompOffsets(project, comp)) {
    // CompOffsets lists the project's compositions whether reached or not, so the lookup by compId
    // below also finds those outside comp.
    offsets.emplace(item->id, std::move(chain));
  }
  const auto& streams = evaluator.Index().Streams();
  for (std::size_t h = 0; h < streams.size(); ++h) {
    const StreamEntry& entry = streams[h];
    if (!entry.stream->expression) {
      continue;
    }
    const LayerEntry* layer = evaluator.Index().Layer(entry.layer->uid);
    streams_.push_back({static_cast<int>(h), layer->comp, layer->index, entry.layer, entry.name,
                        entry.stream->kind, offsets.at(entry.layer->compId)});
    // Next gives all streams the asked time when it hands back its last report, which is right
    // only if no stream's composition is shifted. One nonzero offset therefore rules out reuse for
    // good.
    repeatable_ =
        repeatable_ && std::all_of(streams_.back().offsets.begin(), streams_.back().offsets.end(),
                                   [](double offset) { return offset == 0; });
  }

  int index = 0;
  for (const auto& held : comp.layers) {
    const Layer& layer = *held;
    ++index;
    const LayerEntry& entry = *evaluator.Index().Layer(layer.uid);
    LayerRow row;
    row.layer = &layer;
    row.index = index;
    row.corners = SourceCorners(project, layer);
    const auto parts = SegmentParts(project, layer);
    if (!parts) {
      // A null or a layer with its video off is no user layer, but its row is still kept:
      // FindPoints counts rows by layer index and may make it a point.
      row.user = !layer.isNull && layer.videoActive;
      layers_.push_back(row);
      continue;
    }
    const auto [stripLayer, solid] = *parts;
    row.segment = true;
    row.strip = stripLayer;
    row.solid = project.FindItem(solid->sourceId);
    for (std::size_t e = 0; e < layer.effects.size(); ++e) {
      const std::string& match = project.FindEffect(layer.effects[e])->matchName;
      if (std::find(std::begin(kCornerPins), std::end(kCornerPins), match) !=
              std::end(kCornerPins) &&
          entry.effects[e].size() >= 4) {
        // The first four parameters are taken as the corners in SourceCorners' order; SegmentAt
        // puts them in place of those corners one for one.
        row.pins = std::array<int, 4>{entry.effects[e][0], entry.effects[e][1], entry.effects[e][2],
                                      entry.effects[e][3]};
        break;
      }
    }
    // A solid without a mask leaves row.mask empty, and Fill then counts the segment as wholly
    // shown while it shows.
    if (!solid->masks.empty()) {
      row.mask = evaluator.Index().HandleOf(*project.FindMask(solid->masks.front())->path);
      row.solidWidth = project.LayerSize(*solid).first;
    }
    layers_.push_back(row);
    ++segments_;
    // The mask is read at a time shifted by both of these offsets, so both must be zero for a
    // report to be reused.
    repeatable_ = repeatable_ && layer.offset == 0 && stripLayer->offset == 0;
  }
  // Needs layers_ complete, as it finds rows by place, and must run before the check below, which
  // reads the anchors it sets.
  FindPoints();
  const auto constant = [&](std::optional<int> handle) {
    const StreamEntry& entry = evaluator.Index().Stream(*handle);
    // A stream with several keys and no expression changes by itself, so one such anchor, mask or
    // pin rules out reuse. One with an expression passes here whatever its keys.
    return entry.stream->expression || entry.OwnValueConstant();
  };
  for (const LayerRow& row : layers_) {
    repeatable_ = repeatable_ && (!row.anchor || constant(row.anchor)) &&
                  (!row.mask || constant(row.mask)) &&
                  (!row.pins || std::all_of(row.pins->begin(), row.pins->end(), constant));
  }
}

// The segment at `index` runs from layer (index - numSegs) - 1 to layer index - numSegs, as its
// position and orientation texts count: those layers are the rig's points, whatever they are (a
// 3-D null is no point for being one), and a segment whose texts are not the rig's names none.
void RigReporter::FindPoints() {
  const ProjectIndex& index = evaluator_.Index();
  const auto named = [&](int at) -> LayerRow* {
    // Takes a 1-based layer index; 0, a negative one or one past the last layer names no row.
    return at >= 1 && static_cast<std::size_t>(at) <= layers_.size() ? &layers_[at - 1] : nullptr;
  };
  const LayerRow* lastEnd = nullptr;
  for (const LayerRow& row : layers_) {
    if (!row.segment) {
      continue;
    }
    const std::optional<int> start = NumSegsOf(
        TransformText(index, *row.layer, AEGP_LayerStream_POSITION), kSegmentPositionBody);
    const std::optional<int> both = NumSegsOf(
        TransformText(index, *row.layer, AEGP_LayerStream_ORIENTATION), kSegmentOrientationBody);
    // With numSegs 3 the segment at index 6 runs from layer 2 to layer 3. If the position text
    // does not match, the orientation text's count stands in; if neither does, the sum comes to -1
    // and names no row.
    LayerRow* from = named(row.index - start.value_or(both.value_or(row.index)) - 1);
    LayerRow* to = both ? named(row.index - *both) : nullptr;
    // A path goes on when this segment begins at the layer where the last one ended: after 2 to 3,
    // the segment at index 7 runs from 3 to 4 and starts nothing new.
    bool starts = from == nullptr || from != lastEnd;
    for (LayerRow* end : {from, to}) {
      // A layer shared by two segments already has its anchor, so it stays one point.
      if (end == nullptr || end->anchor) {
        continue;
      }
      end->anchor = index.Layer(end->layer->uid)->StreamHandle(AEGP_LayerStream_ANCHORPOINT);
      // Read before the push, so that it is the point's place both in pathStarts_ and in a
      // report's points.
      end->point = pathStarts_.size();
      pathStarts_.push_back(starts);
      // At most one point per segment may open a path.
      starts = false;
    }
    lastEnd = to;
  }
}

RigReport RigReporter::At(double time) {
  RigReport report;
  std::vector<bool> shows;
  Showing(time, shows);
  Fill(time, shows, report);
  return report;
}

// Returns a reference to the report it keeps, which the following call overwrites; a caller that
// needs both must copy the first.
const RigReport& RigReporter::Next(double time) {
  Showing(time, showing_);
  // Reuse also needs the same layers to show as last time, because a layer crossing its in or out
  // point changes the report though no value did.
  if (trail_.Begin(time, repeatable_ && showing_ == shows_)) {
    last_.time = time;
    for (StreamReport& stream : last_.streams) {
      stream.time = time;
    }
    return last_;
  }
  asking_ = &trail_;
  Fill(time, showing_, last_);
  // Cleared again so that a later At runs its evaluations directly and not through trail_.
  asking_ = nullptr;
  trail_.End();
  // Swapping makes these the flags the next call compares with and keeps both vectors' storage.
  shows_.swap(showing_);
  return last_;
}

template <typename Make>
void RigReporter::Ask(const Make& make) {
  // During Next the step is handed to trail_; for At it simply runs.
  if (asking_ != nullptr) {
    asking_->Ask(make);
  } else {
    make();
  }
}

// Also fills a report that holds an earlier time's values, so whatever can change with time has to
// be written again here.
void RigReporter::Fill(double time, const std::vector<bool>& shows, RigReport& report) {
  report.comp = &comp_;
  report.time = time;
  report.streams.resize(streams_.size());
  report.points.resize(pathStarts_.size());
  report.segments.resize(segments_);
  std::size_t users = 0;
  for (std::size_t i = 0; i < streams_.size(); ++i) {
    const StreamRow& row = streams_[i];
    // The stream is read at its own composition's time, not at the time asked for.
    const double t = CompTime(time, row.offsets);
    StreamReport& stream = report.streams[i];
    stream.time = t;
    Ask([&] {
      stream = {row.comp,
                row.layerIndex,
                row.layer,
                row.name,
                row.kind,
                t,
                evaluator_.Shared(row.handle, t)};
    });
  }
  // Evaluated in the layers' order, as everything else; points are reported in the paths'.
  std::size_t segment = 0;
  // Moves on once for each segment and user layer, as Showing pushed them; one step more or less
  // would give later layers their neighbour's flag.
  auto show = shows.begin();
  for (const LayerRow& row : layers_) {
    if (row.anchor) {
      Ask([&] { report.points[row.point] = PointAt(row, time); });
    }
    if (row.segment) {
      SegmentReport& made = report.segments[segment++];
      // Assigns the whole segment, so shown must be set after this, in the branches below.
      Ask([&] { made = SegmentAt(row, time); });
      // Steps whether or not the segment shows. A hidden segment still gets its corners and has
      // only its shown part set to 0.
      if (!*show++) {
        made.shown = 0.0;
      } else if (row.mask) {
        // The mask lies two compositions down: at time 10, with a segment layer offset of 2 and a
        // strip offset of 1, it is read at 7.
        const double stripTime = time - row.layer->offset - row.strip->offset;
        Ask([&] {
          made.shown = MaskShown(evaluator_.Shared(*row.mask, stripTime)->value, row.solidWidth);
        });
      } else {
        made.shown = 1.0;
      }
    } else if (row.user && *show++) {
      // Layers that do not show leave no gap, and an element from an earlier fill is used again
      // before the list grows.
      if (users == report.userLayers.size()) {
        report.userLayers.emplace_back();
      }
      UserLayerReport& made = report.userLayers[users++];
      Ask([&] { made = UserLayerAt(row, time); });
    }
  }
  // Drops what an earlier time left over: with three layers shown then and two now, the third
  // goes.
  report.userLayers.resize(users);
}

// Writes one flag per segment or user layer and none for other rows.
void RigReporter::Showing(double time, std::vector<bool>& shows) const {
  const sim::Project& project = evaluator_.Index().project();
  shows.clear();
  for (const LayerRow& row : layers_) {
    if (row.segment) {
      // A segment shows when its layer does and, at the time inside its composition, the Path
      // Precomp's layer does too.
      shows.push_back(ShowsAt(project, *row.layer, time) &&
                      ShowsAt(project, *row.strip, time - row.layer->offset));
    } else if (row.user) {
      shows.push_back(ShowsAt(project, *row.layer, time));
    }
  }
}

PointReport RigReporter::PointAt(const LayerRow& row, double time) {
  // Holds the outcome while n refers into it.
  const std::shared_ptr<const Outcome> held = evaluator_.Shared(*row.anchor, time);
  const auto& n = held->value.n;
  const Vec3 anchor{n[0], n[1], n[2]};
  // The anchor point is in the layer's own space; the layer's world matrix takes it to where the
  // point lies in the world.
  return {row.layer, evaluator_.WorldMatrix(*row.layer, time).Point(anchor),
          pathStarts_[row.point]};
}

UserLayerReport RigReporter::UserLayerAt(const LayerRow& row, double time) {
  const Mat4 world = evaluator_.WorldMatrix(*row.layer, time);
  // Starts from a copy of the row's corners, so mapping them in place leaves the row as it was for
  // the next time.
  UserLayerReport user{row.layer, row.corners};
  for (Vec3& corner : user.corners) {
    corner = world.Point(corner);
  }
  return user;
}

// Leaves shown to Fill, which knows the flags and the mask's time.
SegmentReport RigReporter::SegmentAt(const LayerRow& row, double time) {
  SegmentReport segment;
  segment.comp = &comp_;
  segment.layerIndex = row.index;
  segment.layer = row.layer;
  segment.solid = row.solid;
  std::array<Vec3, 4> corners = row.corners;
  // Pins replace the source's corners before the world matrix applies, since they too are in the
  // layer's space; they give x and y, and z stays 0.
  if (row.pins) {
    for (int c = 0; c < 4; ++c) {
      const std::shared_ptr<const Outcome> pin = evaluator_.Shared((*row.pins)[c], time);
      corners[c] = {pin->value.n[0], pin->value.n[1], 0};
    }
  }
  const Mat4 world = evaluator_.WorldMatrix(*row.layer, time);
  for (int c = 0; c < 4; ++c) {
    segment.corners[c] = world.Point(corners[c]);
  }
  return segment;
}

RigReport ReportRig(Evaluator& evaluator, const Item& comp, double time) {
  // Repeats the whole setup on each call; for a run of times, keep one RigReporter and call Next.
  return RigReporter(evaluator, comp).At(time);
}

}  // namespace chainrig::engine
