// The property groups every new layer has, with their defaults, and the streams the layer suite
// names by number. The table of a layer's own streams is the one place their names and keys are
// written: the engine reads it too.
#pragma once

#include <memory>
#include <string_view>

#include "host/aegp_types.h"
#include "sim/model/stream.h"

namespace chainrig::sim {

inline constexpr const char* kTransformGroup = "ADBE Transform Group";

// One of the streams every new layer has.
struct LayerStreamRow {
  const char* group;  // its group's match name
  const char* matchName;
  const char* name;
  const char* dumpKey;
  ValueKind kind;
  double defaultValue;
  AEGP_LayerStream number;  // -1: reached only by the dynamic stream walk
  bool planar;              // a 2-D layer's has x and y only

  bool InTransform() const { return std::string_view(group) == kTransformGroup; }
};

// The row of the layer stream the dump keys so, or null (an effect's or a mask's stream).
const LayerStreamRow* FindLayerStreamRow(const SharedName& dumpKey);

// The dump key of the stream the layer suite numbers so; std::out_of_range for a number no layer
// stream has.
const char* LayerStreamKey(AEGP_LayerStream which);

// A new layer's root group: Marker, then Transform and Material Options with their streams in
// dump order. The anchor point defaults to the middle of the layer's source, the position to the
// middle of the composition; hosts before Appears in Reflections make layers without it.
std::unique_ptr<Stream> MakeLayerRoot(double anchorX, double anchorY, double posX, double posY,
                                      bool appearsInReflections);

// Calls fn with each of a layer's own streams below the group (its root group, for all of them),
// depth first: the streams the dump keys, in the dump's order. Group is Stream or const Stream.
template <class Group, class Fn>
void ForEachLayerStream(Group& group, Fn&& fn) {
  for (const auto& held : group.children) {
    Group& child = *held;
    if (child.kind == ValueKind::kGroup) {
      ForEachLayerStream(child, fn);
    } else if (!child.dumpKey.empty()) {
      fn(child);
    }
  }
}

// The stream of a layer's root group that the layer suite numbers so, or null.
Stream* FindLayerStream(Stream& root, AEGP_LayerStream which);

}  // namespace chainrig::sim
