/*
 * Condenses the reports of a rig into what the page draws. The constructor reads the path layer's
 * controls and keys from the project once; each Add then takes one time's report, the first fixing
 * the segments and points that later ones must match. Corners, shown fractions and positions go as
 * floats into held tracks, and failed expressions are numbered by stream and message and joined
 * into runs of consecutive times. A time is known by its index alone, so reports must come in time
 * order.
 */
#include "cli/page_data.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <tuple>

#include "chainrig/effect_identity.h"
#include "sim/host/control_kinds.h"
#include "sim/model/layer_streams.h"

namespace chainrig::cli {
namespace {

// The report gives its corners and positions in the layout the page keeps.
static_assert(std::tuple_size_v<decltype(engine::SegmentReport::corners)> == kSegmentCorners &&
              std::tuple_size_v<engine::Vec3> == kAxes);

// Searches depth first, each child's subtree before its next sibling, and returns the first match
// or null; the group's own key is not tested.
const sim::Stream* FindByDumpKey(const sim::Stream& group, const char* key) {
  for (const auto& child : group.children) {
    if (child->dumpKey == key) {
      return child.get();
    }
    if (const sim::Stream* found = FindByDumpKey(*child, key)) {
      return found;
    }
  }
  return nullptr;
}

// A parameter of that name without data is passed over, so null covers both a missing and an empty
// one, and the caller may read the value of what it gets.
const sim::Stream* Param(const sim::Effect& effect, const char* name) {
  for (const auto& param : effect.params) {
    if (param->name == name && param->HasData()) {
      return param.get();
    }
  }
  return nullptr;
}

// Popup items count from 1, so item 2 is items[1]. Without controls, without a matching popup or
// with a number outside its list, the text falls back to the number, as in "item 7".
std::string ThemeName(double item, const std::vector<PF_ParamDef>* controls) {
  const auto number = static_cast<long long>(item);
  if (controls != nullptr) {
    for (const PF_ParamDef& def : *controls) {
      if (std::string_view(def.name) == "Color Theme") {
        const std::vector<std::string> items = sim::PopupItems(def);
        if (number >= 1 && static_cast<std::size_t>(number) <= items.size()) {
          return items[number - 1];
        }
      }
    }
  }
  return "item " + std::to_string(number);
}

// The layer carrying the effect and the controls the page reads; keys only when that layer is in
// the composition looked at, since they are marked on its time line.
PagePath PathOf(const sim::Project& project, const sim::Item& comp,
                const std::vector<PF_ParamDef>* controls) {
  // Stays at its defaults, with no width, theme or keys, when no layer of the project carries the
  // effect.
  PagePath path;
  for (const sim::Item* item : project.ProjectOrder()) {
    if (item->type != sim::ItemType::kComp) {
      continue;
    }
    for (const auto& layer : item->layers) {
      for (const A_long uid : layer->effects) {
        const sim::Effect& effect = *project.FindEffect(uid);
        if (effect.matchName != chainrig::kEffectMatchName) {
          continue;
        }
        if (const sim::Stream* width = Param(effect, "Width")) {
          path.width = width->value.n[0];
        }
        if (const sim::Stream* closed = Param(effect, "Closed Path")) {
          path.closed = closed->value.n[0] != 0;
        }
        if (const sim::Stream* theme = Param(effect, "Color Theme")) {
          path.theme = ThemeName(theme->value.n[0], controls);
        }
        const sim::Stream* position =
            layer->root
                ? FindByDumpKey(*layer->root, sim::LayerStreamKey(AEGP_LayerStream_POSITION))
                : nullptr;
        // Compares addresses, so comp must be the project's own item and not a copy of it.
        if (item == &comp && position != nullptr) {
          for (const sim::Keyframe& key : position->keys) {
            // Key times count from the layer's own zero: a key at 1.5 on a layer offset by 2 is
            // marked at 3.5.
            path.keyTimes.push_back(key.time + layer->offset);
          }
        }
        // The first layer found with the effect, in project order, settles the path; further ones
        // are not looked at.
        return path;
      }
    }
  }
  return path;
}

}  // namespace

// Expects width_ numbers at each call. With width 1, the values 0, 0, 1, 1, 2 first move from_ to
// 1, then append 1, count one repeat, and on the 2 store that repeat before it: values_ ends as 0,
// 1, 1, 2 for times 1 to 4. Repeats at the end stay uncounted in values_, as the last set stands
// for them.
void HeldTrack::Add(std::span<const float> numbers) {
  const std::size_t time = times_++;
  const bool same = !values_.empty() && std::memcmp(values_.data() + values_.size() - width_,
                                                    numbers.data(), width_ * sizeof(float)) == 0;
  if (values_.empty()) {
    values_.assign(numbers.begin(), numbers.end());
  } else if (same && values_.size() == width_) {
    from_ = time;  // unchanged since the first time: no earlier one needs keeping
  } else if (same) {
    ++repeats_;
  } else {
    if (repeats_ != 0) {
      // Copied out because a vector's insert may not take its range from the vector itself, whose
      // elements move as it grows.
      const std::vector<float> last(values_.end() - static_cast<std::ptrdiff_t>(width_),
                                    values_.end());
      for (; repeats_ != 0; --repeats_) {
        values_.insert(values_.end(), last.begin(), last.end());
      }
    }
    values_.insert(values_.end(), numbers.begin(), numbers.end());
  }
}

// Keeps pointers to the project and the composition, so both must outlive this object.
PageData::PageData(const sim::Project& project, const sim::Item& comp,
                   const std::vector<PF_ParamDef>* controls)
    : project_(&project), comp_(&comp), path_(PathOf(project, comp, controls)) {}

Camera PageData::camera() const {
  return DefaultCamera(comp_->width, comp_->height);
}

void PageData::Add(const engine::RigReport& report) {
  const std::size_t frame = times_.size();
  times_.push_back(report.time);
  std::map<const sim::Layer*, std::size_t> segmentOf;
  for (std::size_t i = 0; i < report.segments.size(); ++i) {
    segmentOf.emplace(report.segments[i].layer, i);
  }
  if (frame == 0) {
    for (const engine::SegmentReport& s : report.segments) {
      // A segment whose layer has no solid is drawn in opaque white.
      const AEGP_ColorVal c = s.solid != nullptr ? s.solid->color : AEGP_ColorVal{1, 1, 1, 1};
      segments_.push_back({s.layer->name, s.layerIndex, {c.red, c.green, c.blue, c.alpha}});
      corners_.emplace_back(kCornerNumbers);
      shown_.emplace_back(1);
    }
    for (const engine::PointReport& p : report.points) {
      points_.push_back(
          {p.layer->name, static_cast<int>(project_->LayerIndex(*p.layer)) + 1, p.startsPath});
      positions_.emplace_back(kAxes);
    }
  }
  // Tracks are matched to segments and points by position, and only the counts are compared here:
  // the order within the reports has to be the same at every time.
  if (report.segments.size() != corners_.size() || report.points.size() != positions_.size()) {
    throw std::logic_error("a time's report holds other segments or points than the first's");
  }
  for (std::size_t i = 0; i < report.segments.size(); ++i) {
    const engine::SegmentReport& s = report.segments[i];
    std::array<float, kCornerNumbers> corners;
    for (std::size_t c = 0; c < kSegmentCorners; ++c) {
      for (std::size_t k = 0; k < kAxes; ++k) {
        // Corner by corner: the y (1) of corner 2 lands at 3 * 2 + 1 = 7.
        corners[kAxes * c + k] = static_cast<float>(s.corners[c][k]);
      }
    }
    corners_[i].Add(corners);
    const float shown = static_cast<float>(s.shown);
    shown_[i].Add({&shown, 1});
  }
  for (std::size_t i = 0; i < report.points.size(); ++i) {
    const engine::Vec3& p = report.points[i].world;
    const std::array<float, kAxes> position{static_cast<float>(p[0]), static_cast<float>(p[1]),
                                            static_cast<float>(p[2])};
    positions_[i].Add(position);
  }
  for (std::size_t h = 0; h < report.streams.size(); ++h) {
    const engine::StreamReport& s = report.streams[h];
    if (!s.outcome->error) {
      continue;
    }
    ++failureCount_;
    // The size before insertion is the next free index: emplace stores it for a stream seen first
    // now and otherwise returns the index given earlier. This relies on a stream keeping its place
    // h in every report.
    auto [stream, newStream] = streamIds_.emplace(h, streams_.size());
    if (newStream) {
      const auto segment = segmentOf.find(s.layer);
      streams_.push_back({s.comp->name, s.layerIndex, s.layer->name, std::string(s.stream),
                          segment == segmentOf.end()
                              ? std::nullopt
                              : std::optional<std::size_t>(segment->second)});
    }
    auto [message, newMessage] = messageIds_.emplace(*s.outcome->error, messages_.size());
    if (newMessage) {
      messages_.push_back(*s.outcome->error);
    }
    // A run grows only if the stream failed with the same message at the time just before. Failing
    // alike at times 4, 5 and 7 gives the runs 4 to 5 and 7 to 7, while failureCount_ rises by 3.
    const auto last = lastRun_.find(stream->second);
    if (last != lastRun_.end() && runs_[last->second].message == message->second &&
        runs_[last->second].to + 1 == frame) {
      runs_[last->second].to = frame;
    } else {
      lastRun_[stream->second] = runs_.size();
      runs_.push_back({stream->second, message->second, frame, frame});
    }
  }
}

}  // namespace chainrig::cli
