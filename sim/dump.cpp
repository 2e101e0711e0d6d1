/*
 * Turns a project into its JSON dump. WriteDump is the one producer: it streams the header fields,
 * then walks the items from the root folder and writes a composition's layers one by one, so that
 * they need not all exist as JSON trees at once. The text and tree forms are both made from what
 * it writes. Field names, units and the order of array elements form a contract with the dump
 * reader, so a change here needs its counterpart there.
 */
#include "sim/dump.h"

#include <sstream>
#include <unordered_map>
#include <utility>

#include "sim/json_writer.h"
#include "sim/session.h"

namespace sim {
namespace {

using nlohmann::ordered_json;

// These words are what the reader accepts as an item's type, so a new ItemType needs a word here
// and a branch there.
const char* TypeName(ItemType type) {
  switch (type) {
    case ItemType::kFolder:
      return "folder";
    case ItemType::kComp:
      return "comp";
    case ItemType::kSolid:
      return "solid";
    case ItemType::kNullSource:
      return "null";
  }
  return "folder";
}

const char* InterpName(AEGP_KeyframeInterpolationType interp) {
  switch (interp) {
    case AEGP_KeyInterp_BEZIER:
      return "bezier";
    case AEGP_KeyInterp_HOLD:
      return "hold";
    // Anything but bezier and hold is written as linear, and so reads back as linear.
    default:
      return "linear";
  }
}

// STREAM fields into an object that may already hold others; key times in composition time.
void StreamFields(ordered_json& out, const Stream& stream, double offset) {
  out["value"] = ValueJson(stream.kind, stream.value);
  // A stream without keys gets no "keys" field rather than an empty array; the reader treats the
  // field as optional.
  if (!stream.keys.empty()) {
    ordered_json keys = ordered_json::array();
    for (const Keyframe& key : stream.keys) {
      ordered_json k;
      // A key at layer time 1.5 in a layer with offset 2 is written as 3.5; the reader takes the
      // offset off again.
      k["time"] = key.time + offset;
      k["value"] = ValueJson(stream.kind, key.value);
      k["inInterp"] = InterpName(key.inInterp);
      k["outInterp"] = InterpName(key.outInterp);
      keys.push_back(std::move(k));
    }
    out["keys"] = std::move(keys);
  }
  if (stream.expression) {
    out["expression"] = *stream.expression;
  }
}

// Flattens the tree: leaves of nested groups land in the same object under their dumpKey, so two
// leaves of a layer must not share one, or the later would overwrite the earlier. A leaf with an
// empty dumpKey is left out.
void CollectLayerStreams(ordered_json& out, const Stream& group, double offset) {
  for (const auto& child : group.children) {
    if (child->kind == ValueKind::kGroup) {
      CollectLayerStreams(out, *child, offset);
    } else if (!child->dumpKey.empty()) {
      ordered_json s = ordered_json::object();
      StreamFields(s, *child, offset);
      out[child->dumpKey] = std::move(s);
    }
  }
}

ordered_json EffectJson(const Effect& effect, double offset) {
  ordered_json e;
  e["matchName"] = effect.matchName;
  e["name"] = effect.name;
  ordered_json params = ordered_json::array();
  for (std::size_t i = 0; i < effect.params.size(); ++i) {
    const Stream& stream = *effect.params[i];
    ordered_json p;
    // Counted from 1, and the reader refuses a list whose numbers do not run that way.
    p["index"] = i + 1;
    p["name"] = stream.name;
    StreamFields(p, stream, offset);
    p["hidden"] = stream.hidden;
    params.push_back(std::move(p));
  }
  e["params"] = std::move(params);
  return e;
}

// Each layer's index in its composition, so that a parent's index is found without a search.
using LayerIndices = std::unordered_map<A_long, A_long>;

LayerIndices IndicesOf(const Item& comp) {
  LayerIndices indices;
  indices.reserve(comp.layers.size());
  for (std::size_t i = 0; i < comp.layers.size(); ++i) {
    indices.emplace(comp.layers[i]->uid, static_cast<A_long>(i));
  }
  return indices;
}

ordered_json LayerJson(const Project& project, const Layer& layer, const LayerIndices& indices) {
  ordered_json l;
  l["name"] = layer.name;
  l["source"] = layer.sourceId;
  l["null"] = layer.isNull;
  l["flags"] = {{"videoActive", layer.videoActive},
                {"layerIs3D", layer.is3D},
                {"motionBlur", layer.motionBlur}};
  l["offset"] = layer.offset;
  l["inPoint"] = layer.inPoint;
  l["duration"] = layer.duration;
  l["transferMode"] = {{"mode", layer.transfer.mode},
                       {"flags", layer.transfer.flags},
                       {"trackMatte", layer.transfer.track_matte}};
  if (const Layer* parent = project.FindLayer(layer.parentUid)) {
    const auto known = indices.find(parent->uid);
    // The map covers just the composition being written. A parent it cannot answer for is looked
    // up through the project instead.
    l["parent"] = known != indices.end() && parent->compId == layer.compId
                      ? known->second
                      : project.LayerIndex(*parent);
  }
  ordered_json streams = ordered_json::object();
  CollectLayerStreams(streams, *layer.root, layer.offset);
  l["streams"] = std::move(streams);
  ordered_json effects = ordered_json::array();
  for (A_long uid : layer.effects) {
    // The result is dereferenced at once, so a uid in the layer's list has to name an effect the
    // project still holds. The same goes for the masks below.
    effects.push_back(EffectJson(*project.FindEffect(uid), layer.offset));
  }
  l["effects"] = std::move(effects);
  ordered_json masks = ordered_json::array();
  for (A_long uid : layer.masks) {
    const Mask& mask = *project.FindMask(uid);
    ordered_json m;
    m["rotoBezier"] = mask.rotoBezier;
    ordered_json path = ordered_json::object();
    StreamFields(path, *mask.path, layer.offset);
    m["path"] = std::move(path);
    masks.push_back(std::move(m));
  }
  l["masks"] = std::move(masks);
  return l;
}

// An item's fields but a composition's layers, which come last.
ordered_json ItemFields(const Item& item) {
  ordered_json j;
  j["id"] = item.id;
  j["type"] = TypeName(item.type);
  j["name"] = item.name;
  // Parent id 0 marks an item in no folder, and the reader accepts null for the first item alone.
  j["parent"] = item.parentId == 0 ? ordered_json(nullptr) : ordered_json(item.parentId);
  if (item.type == ItemType::kFolder) {
    return j;
  }
  j["width"] = item.width;
  j["height"] = item.height;
  j["pixelAspect"] = RatioValue(item.pixelAspect);
  if (item.type == ItemType::kComp) {
    j["duration"] = item.duration;
    j["frameRate"] = item.frameRate;
    if (item.frameRateRatio) {
      j["frameRateRatio"] = {item.frameRateRatio->num, item.frameRateRatio->den};
    }
  } else if (item.type == ItemType::kSolid) {
    // Alpha comes first, in the same order as a colour value of a stream; the reader uses one
    // routine for both.
    j["color"] = {item.color.alpha, item.color.red, item.color.green, item.color.blue};
  }
  return j;
}

// The header's fields, in dump order.
ordered_json HeaderFields(const Project& project, const DumpHeader& header) {
  ordered_json dump;
  dump["format"] = kDumpFormat;
  dump["version"] = kDumpVersion;
  dump["message"] = header.message;
  dump["result"] = header.result;
  ordered_json groups = ordered_json::array();
  for (const UndoGroup& g : project.UndoGroups()) {
    groups.push_back({{"name", g.name}, {"closed", g.closed}});
  }
  dump["undoGroups"] = std::move(groups);
  ordered_json leaks = ordered_json::array();
  for (const Leak& leak : header.leaks) {
    leaks.push_back({{"kind", leak.kind}, {"what", leak.what}});
  }
  dump["leaks"] = std::move(leaks);
  dump["misuses"] = header.misuses;
  return dump;
}

}  // namespace

// The kind decides how many of the numbers in v count, so v must have been filled for that kind.
// Groups and streams without a value fall through to null.
nlohmann::ordered_json ValueJson(ValueKind kind, const Value& v) {
  switch (kind) {
    case ValueKind::kOneD:
      return v.n[0];
    case ValueKind::kTwoD:
      return ordered_json::array({v.n[0], v.n[1]});
    case ValueKind::kThreeD:
      return ordered_json::array({v.n[0], v.n[1], v.n[2]});
    case ValueKind::kColor:
      return ordered_json::array({v.n[0], v.n[1], v.n[2], v.n[3]});
    case ValueKind::kMask: {
      ordered_json vertices = ordered_json::array();
      for (const AEGP_MaskVertex& vertex : v.mask.vertices) {
        // Only the position is kept; the vertex's other four numbers are dropped and come back as
        // zeros.
        vertices.push_back(ordered_json::array({vertex.x, vertex.y}));
      }
      ordered_json path;
      path["closed"] = v.mask.closed;
      path["vertices"] = std::move(vertices);
      return path;
    }
    default:
      return nullptr;
  }
}

void WriteDump(std::ostream& out, const Project& project, const DumpHeader& header,
               const DumpProgress& progress) {
  JsonWriter writer(out);
  writer.BeginObject();
  writer.Members(HeaderFields(project, header));
  writer.Key("items");
  writer.BeginArray();
  for (const Item* item = &project.Root(); item != nullptr; item = project.NextInOrder(*item)) {
    writer.BeginObject();
    writer.Members(ItemFields(*item));
    if (item->type == ItemType::kComp) {
      const LayerIndices indices = IndicesOf(*item);
      writer.Key("layers");
      writer.BeginArray();
      for (const auto& layer : item->layers) {
        writer.Value(LayerJson(project, *layer, indices));
        if (progress) {
          progress(writer.Bytes());
        }
      }
      writer.End();
    }
    writer.End();
  }
  // Closes the items array, then the outer object.
  writer.End();
  writer.End();
  writer.Raw("\n");
  writer.Flush();
  // The last report comes after the flush, so a project without layers still gets one.
  if (progress) {
    progress(writer.Bytes());
  }
}

DumpHeader SessionHeader(const Session& session) {
  // Filled by position, so the order must follow DumpHeader's fields.
  return {session.Message(), session.LastResult(), session.Leaks(), session.Misuses()};
}

std::string DumpProjectText(const Project& project, const DumpHeader& header) {
  std::ostringstream out;
  WriteDump(out, project, header);
  return std::move(out).str();
}

nlohmann::ordered_json DumpProject(const Project& project, const DumpHeader& header) {
  // Parsing the written text back keeps one producer for both forms, at the price of holding the
  // text and the tree together for a while.
  return ordered_json::parse(DumpProjectText(project, header));
}

nlohmann::ordered_json DumpSession(const Session& session) {
  return DumpProject(session.project(), SessionHeader(session));
}

std::string DumpText(const nlohmann::ordered_json& dump) {
  // Bytes that are not UTF-8 cannot stand in JSON text; they are replaced rather than refused.
  return dump.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace sim
