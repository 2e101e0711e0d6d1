#include "engine/rig_report.h"

#include <algorithm>
#include <map>

#include "chainrig/effect_identity.h"
#include "rig/builder/rig_names.h"
#include "rig/geometry/corner_joint.h"

namespace chainrig::engine {
namespace {

using sim::Item;
using sim::ItemType;
using sim::Layer;

constexpr std::string_view kCornerPins[] = {chainrig::kCornerPinMatchName,
                                            chainrig::kPowerPinMatchName};

bool ShowsAt(const sim::Project& project, const Layer& layer, double compTime) {
  const Item* source = project.FindItem(layer.sourceId);
  const double t = compTime - layer.offset;
  return source != nullptr && t >= 0 && t <= source->duration;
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
  if (vertices.empty() || width <= 0) {
    return 0.0;
  }
  auto [lo, hi] = std::minmax_element(
      vertices.begin(), vertices.end(),
      [](const AEGP_MaskVertex& a, const AEGP_MaskVertex& b) { return a.x < b.x; });
  const double left = std::clamp(lo->x, 0.0, width);
  const double right = std::clamp(hi->x, 0.0, width);
  return (right - left) / width;
}

}  // namespace

std::size_t RigReport::Failures() const {
  return static_cast<std::size_t>(std::count_if(
      streams.begin(), streams.end(), [](const StreamReport& s) { return s.outcome.error; }));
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

std::vector<std::pair<const Item*, double>> CompTimes(const sim::Project& project, const Item& comp,
                                                      double time) {
  std::map<A_long, double> times;
  // Depth first, each layer from the top: the first layer that shows a composition sets its time.
  std::vector<std::pair<const Item*, double>> pending{{&comp, time}};
  times.emplace(comp.id, time);
  while (!pending.empty()) {
    auto [outer, t] = pending.back();
    pending.pop_back();
    std::vector<std::pair<const Item*, double>> found;
    for (const auto& layer : outer->layers) {
      const Item* inner = CompSource(project, *layer);
      if (inner != nullptr && times.emplace(inner->id, t - layer->offset).second) {
        found.emplace_back(inner, t - layer->offset);
      }
    }
    pending.insert(pending.end(), found.rbegin(), found.rend());
  }
  std::vector<std::pair<const Item*, double>> out;
  for (const Item* item : project.ProjectOrder()) {
    if (item->type == ItemType::kComp) {
      auto it = times.find(item->id);
      out.emplace_back(item, it == times.end() ? time : it->second);
    }
  }
  return out;
}

RigReport ReportRig(Evaluator& evaluator, const Item& comp, double time) {
  const sim::Project& project = evaluator.Index().project();
  RigReport report;
  report.comp = &comp;
  report.time = time;
  std::map<A_long, double> times;
  for (const auto& [item, t] : CompTimes(project, comp, time)) {
    times.emplace(item->id, t);
  }
  const auto& streams = evaluator.Index().Streams();
  for (std::size_t h = 0; h < streams.size(); ++h) {
    const StreamEntry& entry = streams[h];
    if (!entry.stream->expression) {
      continue;
    }
    const double t = times.at(entry.layer->compId);
    const LayerEntry* layer = evaluator.Index().Layer(entry.layer->uid);
    report.streams.push_back({layer->comp, layer->index, entry.layer, entry.name,
                              entry.stream->kind, t, evaluator.Evaluate(static_cast<int>(h), t)});
  }

  int index = 0;
  for (const auto& held : comp.layers) {
    const Layer& layer = *held;
    ++index;
    if (layer.isNull && layer.is3D) {
      const LayerEntry& entry = *evaluator.Index().Layer(layer.uid);
      const sim::Value v =
          evaluator.Evaluate(entry.StreamHandle(AEGP_LayerStream_ANCHORPOINT), time).value;
      const Vec3 anchor{v.n[0], v.n[1], v.n[2]};
      report.points.push_back({&layer, evaluator.WorldMatrix(layer, time).Point(anchor)});
    }
    const auto parts = SegmentParts(project, layer);
    if (!parts) {
      if (!layer.isNull && layer.videoActive && time >= layer.inPoint &&
          time <= layer.inPoint + layer.duration) {
        const Mat4 world = evaluator.WorldMatrix(layer, time);
        UserLayerReport user{&layer, SourceCorners(project, layer)};
        for (Vec3& corner : user.corners) {
          corner = world.Point(corner);
        }
        report.userLayers.push_back(user);
      }
      continue;
    }
    const auto [stripLayer, solid] = *parts;
    SegmentReport segment;
    segment.comp = &comp;
    segment.layerIndex = index;
    segment.layer = &layer;
    segment.solid = project.FindItem(solid->sourceId);
    std::array<Vec3, 4> corners = SourceCorners(project, layer);
    const LayerEntry* entry = evaluator.Index().Layer(layer.uid);
    for (std::size_t e = 0; e < layer.effects.size(); ++e) {
      const std::string& match = project.FindEffect(layer.effects[e])->matchName;
      if (std::find(std::begin(kCornerPins), std::end(kCornerPins), match) ==
              std::end(kCornerPins) ||
          entry->effects[e].size() < 4) {
        continue;
      }
      for (int c = 0; c < 4; ++c) {
        const sim::Value v = evaluator.Evaluate(entry->effects[e][c], time).value;
        corners[c] = {v.n[0], v.n[1], 0};
      }
      break;
    }
    const Mat4 world = evaluator.WorldMatrix(layer, time);
    for (int c = 0; c < 4; ++c) {
      segment.corners[c] = world.Point(corners[c]);
    }
    const double segmentTime = time - layer.offset;
    const double stripTime = segmentTime - stripLayer->offset;
    if (!ShowsAt(project, layer, time) || !ShowsAt(project, *stripLayer, segmentTime)) {
      segment.shown = 0.0;
    } else if (!solid->masks.empty()) {
      const sim::Mask& mask = *project.FindMask(solid->masks.front());
      const auto [solidWidth, solidHeight] = project.LayerSize(*solid);
      segment.shown = MaskShown(evaluator.Evaluate(*mask.path, stripTime).value, solidWidth);
    }
    report.segments.push_back(segment);
  }
  return report;
}

}  // namespace chainrig::engine
