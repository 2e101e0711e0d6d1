/*
 * Writes a project as a JSON dump and offers it as a stream, a string or a parsed tree. WriteDump
 * sends the header first, then walks the items in project order; small parts such as the header
 * and item fields are built as JSON trees, while layers, the bulk of a large project, go straight
 * to the writer through LayerWriter. DumpProjectText collects that output and DumpProject parses
 * it back, so all three forms come from one writing path. DumpText and DumpLine turn a finished
 * tree into indented or single-line text.
 */
#include "sim/io/dump.h"

#include <sstream>
#include <unordered_map>
#include <utility>

#include "sim/io/json_writer.h"
#include "sim/model/layer_streams.h"

namespace chainrig::sim {
namespace {

using nlohmann::ordered_json;

// Each layer's index in its composition, so that a parent's index is found without a search.
using LayerIndices = std::unordered_map<A_long, A_long>;

// Maps uid to position: layers with uids 40, 17 and 23 give 40 to 0, 17 to 1 and 23 to 2.
LayerIndices IndicesOf(const Item& comp) {
  LayerIndices indices;
  indices.reserve(comp.layers.size());
  for (std::size_t i = 0; i < comp.layers.size(); ++i) {
    indices.emplace(comp.layers[i]->uid, static_cast<A_long>(i));
  }
  return indices;
}

// Writes layers straight into the text, value by value, without a tree of them. A rig sets the
// same few expression texts on thousands of streams; each distinct one is escaped once.
class LayerWriter {
 public:
  // Keeps references to both arguments, so they must outlive it. One instance should serve the
  // whole dump, because the escaped expression texts are remembered across compositions.
  LayerWriter(JsonWriter& writer, const Project& project) : w_(writer), project_(project) {}

  // Writes one complete object, so the caller must have an array open. Each BeginObject and
  // BeginArray needs its own End, in reverse order; a missing one would nest the following fields
  // wrongly.
  void Layer(const sim::Layer& layer, const LayerIndices& indices) {
    w_.BeginObject();
    w_.Member("name", layer.name);
    w_.Member("source", layer.sourceId);
    w_.Member("null", layer.isNull);
    w_.Key("flags");
    w_.BeginObject();
    w_.Member("videoActive", layer.videoActive);
    w_.Member("layerIs3D", layer.is3D);
    w_.Member("motionBlur", layer.motionBlur);
    w_.End();
    w_.Member("offset", layer.offset);
    w_.Member("inPoint", layer.inPoint);
    w_.Member("duration", layer.duration);
    w_.Key("transferMode");
    w_.BeginObject();
    w_.Member("mode", layer.transfer.mode);
    w_.Member("flags", layer.transfer.flags);
    w_.Member("trackMatte", layer.transfer.track_matte);
    w_.End();
    // The field is left out for a layer without a parent.
    if (const sim::Layer* parent = project_.FindLayer(layer.parentUid)) {
      // The prepared indices cover one composition only. A parent missing from them, or belonging
      // to another composition, gets its index from the project's own lookup instead.
      const auto known = indices.find(parent->uid);
      w_.Member("parent", known != indices.end() && parent->compId == layer.compId
                              ? known->second
                              : project_.LayerIndex(*parent));
    }
    w_.Key("streams");
    w_.BeginObject();
    LayerStreams(*layer.root, layer.offset);
    w_.End();
    w_.Key("effects");
    w_.BeginArray();
    for (const A_long uid : layer.effects) {
      // Layers hold effects and masks by uid, and the lookups are dereferenced directly, so each
      // uid listed must exist in the project.
      Effect(*project_.FindEffect(uid), layer.offset);
    }
    w_.End();
    w_.Key("masks");
    w_.BeginArray();
    for (const A_long uid : layer.masks) {
      const Mask& mask = *project_.FindMask(uid);
      w_.BeginObject();
      w_.Member("rotoBezier", mask.rotoBezier);
      w_.Key("path");
      w_.BeginObject();
      StreamFields(*mask.path, layer.offset);
      w_.End();
      w_.End();
    }
    w_.End();
    w_.End();
  }

 private:
  // STREAM fields into the open object; key times in composition time.
  void StreamFields(const Stream& stream, double offset) {
    w_.Key("value");
    w_.Value(ValueJson(stream.kind, stream.value));
    if (!stream.keys.empty()) {
      w_.Key("keys");
      w_.BeginArray();
      for (const Keyframe& key : stream.keys) {
        w_.BeginObject();
        // Keys are stored in layer time: a key at 1.5 on a layer with offset 2 is written as 3.5.
        w_.Member("time", key.time + offset);
        w_.Key("value");
        w_.Value(ValueJson(stream.kind, key.value));
        w_.Member("inInterp", NameOf(kInterpolationNames, key.inInterp));
        w_.Member("outInterp", NameOf(kInterpolationNames, key.outInterp));
        w_.End();
      }
      w_.End();
    }
    if (stream.expression) {
      w_.Key("expression");
      // try_emplace adds an empty entry only for a text not met before, so the escaping below runs
      // once per distinct text. The key is an address, which requires the project to stay
      // unchanged while the writer is in use.
      auto [escaped, isNew] = escaped_.try_emplace(&*stream.expression);
      if (isNew) {
        escaped->second = JsonWriter::Text(*stream.expression);
      }
      // Already in JSON form, so it must go out raw; writing it as an ordinary value would escape
      // it twice.
      w_.RawValue(escaped->second);
    }
  }

  void LayerStreams(const Stream& root, double offset) {
    ForEachLayerStream(root, [&](const Stream& stream) {
      w_.Key(stream.dumpKey.str());
      w_.BeginObject();
      StreamFields(stream, offset);
      w_.End();
    });
  }

  void Effect(const sim::Effect& effect, double offset) {
    w_.BeginObject();
    w_.Member("matchName", effect.matchName);
    w_.Member("name", effect.name);
    w_.Key("params");
    w_.BeginArray();
    for (std::size_t i = 0; i < effect.params.size(); ++i) {
      const Stream& stream = *effect.params[i];
      w_.BeginObject();
      // Written from 1, so params[0] appears as index 1, the number the stream suite takes for the
      // same parameter.
      w_.Member("index", i + 1);
      w_.Member("name", stream.name.str());
      StreamFields(stream, offset);
      w_.Member("hidden", stream.hidden);
      w_.End();
    }
    w_.End();
    w_.End();
  }

  JsonWriter& w_;
  const Project& project_;
  std::unordered_map<const std::string*, std::string> escaped_;  // by the text's one copy
};

// An item's fields but a composition's layers, which come last.
ordered_json ItemFields(const Item& item) {
  // An ordered_json keeps insertion order, so the order of these assignments is the order of
  // fields in the dump.
  ordered_json j;
  j["id"] = item.id;
  j["type"] = NameOf(kItemTypeNames, item.type);
  j["name"] = item.name;
  // A parent id of 0 stands for no parent and is written as null.
  j["parent"] = item.parentId == 0 ? ordered_json(nullptr) : ordered_json(item.parentId);
  // Folders have no size or pixel aspect, so they end here.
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
    // Alpha comes first, then red, green and blue.
    j["color"] = {item.color.alpha, item.color.red, item.color.green, item.color.blue};
  }
  return j;
}

// The header's fields, in dump order.
ordered_json HeaderFields(const Project& project, const DumpHeader& header) {
  ordered_json dump;
  dump["format"] = kDumpFormat;
  dump[kDumpVersionField] = kDumpVersion;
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

// Items come out as one flat list, with the hierarchy carried by each item's parent id. Progress,
// when given, gets the byte count after each layer and once more at the end, so a project without
// layers still reports once.
void WriteDump(std::ostream& out, const Project& project, const DumpHeader& header,
               const DumpProgress& progress) {
  JsonWriter writer(out);
  LayerWriter layers(writer, project);
  writer.BeginObject();
  writer.Members(HeaderFields(project, header));
  writer.Key("items");
  writer.BeginArray();
  for (const Item* item = &project.Root(); item != nullptr; item = project.NextInOrder(*item)) {
    writer.BeginObject();
    writer.Members(ItemFields(*item));
    if (item->type == ItemType::kComp) {
      // Built once per composition and shared by its layers, which avoids a search for each
      // parented layer.
      const LayerIndices indices = IndicesOf(*item);
      writer.Key("layers");
      writer.BeginArray();
      for (const auto& layer : item->layers) {
        layers.Layer(*layer, indices);
        if (progress) {
          progress(writer.Bytes());
        }
      }
      writer.End();
    }
    writer.End();
  }
  writer.End();
  writer.End();
  writer.Raw("\n");
  writer.Flush();
  if (progress) {
    progress(writer.Bytes());
  }
}

std::string DumpProjectText(const Project& project, const DumpHeader& header) {
  std::ostringstream out;
  WriteDump(out, project, header);
  return std::move(out).str();
}

// Parses the written text instead of building a second tree, so the tree cannot differ in
// structure from what WriteDump produces.
nlohmann::ordered_json DumpProject(const Project& project, const DumpHeader& header) {
  return ordered_json::parse(DumpProjectText(project, header));
}

std::string DumpText(const nlohmann::ordered_json& dump) {
  // Bytes that are not UTF-8 cannot stand in JSON text; they are replaced rather than refused.
  return dump.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// An indent of -1 makes the library write everything on one line; line breaks inside strings are
// escaped, so the only real one is at the end.
std::string DumpLine(const nlohmann::ordered_json& dump) {
  return dump.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace chainrig::sim
