/*
 * Builds the tree of streams a layer starts with and finds streams in it, all from one constant
 * table. MakeLayerRoot walks the table in order and makes a root that holds a marker stream and
 * the groups, with the streams inside the groups. The lookups go back through the same table, from
 * a dump key to its row or from a host stream number to a key or a stream. A second table of
 * shared names runs parallel to the first, and the two are matched by index alone.
 */
#include "sim/model/layer_streams.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace chainrig::sim {
namespace {

constexpr const char* kTransform = kTransformGroup;
constexpr const char* kMaterial = "ADBE Material Options Group";

// The layer's streams in dump order; the anchor point and position get their defaults from the
// layer's and the composition's size.
constexpr LayerStreamRow kLayerStreams[] = {
    {kTransform, "ADBE Anchor Point", "Anchor Point", "anchorPoint", ValueKind::kThreeD, 0,
     AEGP_LayerStream_ANCHORPOINT, true},
    {kTransform, "ADBE Position", "Position", "position", ValueKind::kThreeD, 0,
     AEGP_LayerStream_POSITION, true},
    {kTransform, "ADBE Scale", "Scale", "scale", ValueKind::kThreeD, 100, AEGP_LayerStream_SCALE,
     true},
    {kTransform, "ADBE Orientation", "Orientation", "orientation", ValueKind::kThreeD, 0,
     AEGP_LayerStream_ORIENTATION, false},
    {kTransform, "ADBE Rotate X", "X Rotation", "rotationX", ValueKind::kOneD, 0,
     AEGP_LayerStream_ROTATE_X, false},
    {kTransform, "ADBE Rotate Y", "Y Rotation", "rotationY", ValueKind::kOneD, 0,
     AEGP_LayerStream_ROTATE_Y, false},
    {kTransform, "ADBE Rotate Z", "Z Rotation", "rotationZ", ValueKind::kOneD, 0,
     AEGP_LayerStream_ROTATION, false},
    {kTransform, "ADBE Opacity", "Opacity", "opacity", ValueKind::kOneD, 100,
     AEGP_LayerStream_OPACITY, false},
    {kMaterial, "ADBE Casts Shadows", "Casts Shadows", "castsShadows", ValueKind::kOneD, 0,
     AEGP_LayerStream_CASTS_SHADOWS, false},
    {kMaterial, "ADBE Light Transmission", "Light Transmission", "lightTransmission",
     ValueKind::kOneD, 0, AEGP_LayerStream_LIGHT_TRANSMISSION, false},
    {kMaterial, "ADBE Accepts Shadows", "Accepts Shadows", "acceptsShadows", ValueKind::kOneD, 1,
     AEGP_LayerStream_ACCEPTS_SHADOWS, false},
    {kMaterial, "ADBE Accepts Lights", "Accepts Lights", "acceptsLights", ValueKind::kOneD, 1,
     AEGP_LayerStream_ACCEPTS_LIGHTS, false},
    {kMaterial, "ADBE Appears in Reflections", "Appears in Reflections", "appearsInReflections",
     ValueKind::kOneD, 1, -1, false},
    {kMaterial, "ADBE Ambient Coefficient", "Ambient", "ambient", ValueKind::kOneD, 100,
     AEGP_LayerStream_AMBIENT_COEFF, false},
    {kMaterial, "ADBE Diffuse Coefficient", "Diffuse", "diffuse", ValueKind::kOneD, 50,
     AEGP_LayerStream_DIFFUSE_COEFF, false},
    {kMaterial, "ADBE Specular Coefficient", "Specular Intensity", "specularIntensity",
     ValueKind::kOneD, 50, AEGP_LayerStream_SPECULAR_INTENSITY, false},
    {kMaterial, "ADBE Shininess Coefficient", "Specular Shininess", "specularShininess",
     ValueKind::kOneD, 5, AEGP_LayerStream_SPECULAR_SHININESS, false},
    {kMaterial, "ADBE Metal Coefficient", "Metal", "metal", ValueKind::kOneD, 100,
     AEGP_LayerStream_METAL, false},
    {kMaterial, "ADBE Reflection Coefficient", "Reflection Intensity", "reflectionIntensity",
     ValueKind::kOneD, 0, AEGP_LayerStream_REFLECTION_INTENSITY, false},
    {kMaterial, "ADBE Glossiness Coefficient", "Reflection Sharpness", "reflectionSharpness",
     ValueKind::kOneD, 100, AEGP_LayerStream_REFLECTION_SHARPNESS, false},
    {kMaterial, "ADBE Fresnel Coefficient", "Reflection Rolloff", "reflectionRolloff",
     ValueKind::kOneD, 0, AEGP_LayerStream_REFLECTION_ROLLOFF, false},
    {kMaterial, "ADBE Transparency Coefficient", "Transparency", "transparency", ValueKind::kOneD,
     0, AEGP_LayerStream_TRANSPARENCY_COEFF, false},
    {kMaterial, "ADBE Transp Rolloff", "Transparency Rolloff", "transparencyRolloff",
     ValueKind::kOneD, 0, AEGP_LayerStream_TRANSPARENCY_ROLLOFF, false},
    {kMaterial, "ADBE Index of Refraction", "Index of Refraction", "indexOfRefraction",
     ValueKind::kOneD, 1, AEGP_LayerStream_INDEX_OF_REFRACTION, false},
};

// The texts of the layer streams' names, each made shared once rather than once a layer.
struct LayerStreamNames {
  // Shared names, so that the streams of thousands of layers can point at one copy of each text.
  SharedName group, groupName, matchName, name, dumpKey;
  std::size_t groupSize;  // streams in its group
};

// Made on first use, with one entry for each row of kLayerStreams in the same order. Callers use
// one index for both tables, so no row may be left out here.
const std::vector<LayerStreamNames>& LayerNames() {
  static const std::vector<LayerStreamNames> names = [] {
    std::vector<LayerStreamNames> made;
    for (const LayerStreamRow& entry : kLayerStreams) {
      const bool transform = entry.InTransform();
      const std::size_t groupSize = static_cast<std::size_t>(
          std::count_if(std::begin(kLayerStreams), std::end(kLayerStreams),
                        [&](const LayerStreamRow& e) { return e.group == entry.group; }));
      made.push_back({entry.group, transform ? "Transform" : "Material Options", entry.matchName,
                      entry.name, entry.dumpKey, groupSize});
    }
    return made;
  }();
  return names;
}

}  // namespace

std::unique_ptr<Stream> MakeLayerRoot(double anchorX, double anchorY, double posX, double posY,
                                      bool appearsInReflections) {
  static const SharedName kRoot("ADBE Root Vectors Group"), kMarker("ADBE Marker"),
      kMarkerName("Marker");
  const std::vector<LayerStreamNames>& names = LayerNames();
  auto root = MakeStream(kRoot, SharedName(), ValueKind::kGroup);
  // Room for the marker and the two groups, Transform and Material Options.
  root->children.reserve(3);
  root->children.push_back(MakeStream(kMarker, kMarkerName, ValueKind::kNoData));
  Stream* group = nullptr;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const LayerStreamRow& entry = kLayerStreams[i];
    // Made a std::string so that the texts are compared rather than two addresses. Skipping the
    // row leaves the index in step with both tables; the group merely has room for one stream more
    // than it gets.
    if (!appearsInReflections && std::string(entry.dumpKey) == "appearsInReflections") {
      continue;
    }
    // A new group starts whenever the row's group differs from the current one. Rows of one group
    // must therefore stay together in the table: a Transform row placed after the material ones
    // would open a second Transform group.
    if (group == nullptr || group->matchName != names[i].group) {
      root->children.push_back(MakeStream(names[i].group, names[i].groupName, ValueKind::kGroup));
      // Points at the stream itself, which its unique_ptr owns, so it stays valid if
      // root->children moves its elements.
      group = root->children.back().get();
      group->children.reserve(names[i].groupSize);
    }
    Value value;
    // The default fills the first three components whatever the stream's kind: Scale gets {100,
    // 100, 100, 0}, and Opacity the same, though it is one-dimensional.
    value.n = {entry.defaultValue, entry.defaultValue, entry.defaultValue, 0.0};
    // These two defaults depend on sizes the table can't hold, so the caller's numbers replace the
    // table's 0. The third component, depth, stays 0.
    if (entry.number == AEGP_LayerStream_ANCHORPOINT) {
      value.n = {anchorX, anchorY, 0.0, 0.0};
    } else if (entry.number == AEGP_LayerStream_POSITION) {
      value.n = {posX, posY, 0.0, 0.0};
    }
    auto stream = MakeStream(names[i].matchName, names[i].name, entry.kind, value);
    stream->dumpKey = names[i].dumpKey;
    group->children.push_back(std::move(stream));
  }
  return root;
}

// Finds a row by dump key, which works even for the row without a host number. Returns null when
// no row has the key; otherwise the pointer is into the constant table and never goes stale.
const LayerStreamRow* FindLayerStreamRow(const SharedName& dumpKey) {
  const std::vector<LayerStreamNames>& names = LayerNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].dumpKey == dumpKey) {
      return &kLayerStreams[i];
    }
  }
  return nullptr;
}

const char* LayerStreamKey(AEGP_LayerStream which) {
  for (const LayerStreamRow& entry : kLayerStreams) {
    // The row for Appears in Reflections carries -1 because it has no host number. Without the
    // test for a negative value, asking for -1 would match that row.
    if (entry.number == which && which >= 0) {
      return entry.dumpKey;
    }
  }
  throw std::out_of_range("no layer stream is numbered " + std::to_string(which));
}

// Turns the number into a match name, then searches the streams one level below the root's
// children. Returns null for an unknown or negative number, where LayerStreamKey throws, and also
// when the tree lacks the stream. The tree keeps ownership of the stream returned.
Stream* FindLayerStream(Stream& root, AEGP_LayerStream which) {
  for (const LayerStreamRow& entry : kLayerStreams) {
    if (entry.number != which || which < 0) {
      continue;
    }
    for (auto& group : root.children) {
      for (auto& stream : group->children) {
        if (stream->matchName == entry.matchName) {
          return stream.get();
        }
      }
    }
  }
  return nullptr;
}

}  // namespace chainrig::sim
