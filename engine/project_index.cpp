/*
 * Walks the project's compositions once and numbers the streams it meets; a handle is a stream's
 * place in streams_. Each layer's entry gathers the handles of its own streams, its effects'
 * parameters and its masks, and later lookups read these tables without walking again. The index
 * holds pointers into the project, so the project must outlive it and keep its layers and streams
 * in place.
 */
#include "engine/project_index.h"

#include <algorithm>

namespace chainrig::engine {
namespace {

// What an expression sees of a layer's own stream: a 2-D layer's planar ones have two values.
sim::ValueKind SeenKind(const sim::Stream& stream, const sim::LayerStreamRow* row,
                        const sim::Layer& layer) {
  // Without a row, as for effect parameters and masks, the stream's own kind stands.
  return row != nullptr && row->planar && !layer.is3D ? sim::ValueKind::kTwoD : stream.kind;
}

}  // namespace

ProjectIndex::ProjectIndex(const sim::Project& project) : project_(project) {
  auto add = [&](const sim::Stream* stream, const sim::Layer& layer, std::string name,
                 int propertyIndex, const sim::LayerStreamRow* row) {
    // Taken before the push, so the first stream gets 0 and the handle matches its place.
    const int handle = static_cast<int>(streams_.size());
    const bool transform = row != nullptr && row->InTransform();
    streams_.push_back(
        {stream, &layer, std::move(name), propertyIndex, transform, SeenKind(*stream, row, layer)});
    handles_.emplace(stream, handle);
    return handle;
  };
  for (const sim::Item* item : project.ProjectOrder()) {
    if (item->type != sim::ItemType::kComp) {
      continue;
    }
    // emplace leaves an existing key alone, so a later composition of the same name does not
    // replace the first; layersByName_ below works the same way.
    compsByName_.emplace(item->name, item);
    int index = 0;
    for (const auto& held : item->layers) {
      const sim::Layer& layer = *held;
      // The layer's number is the count of entries stored so far, which holds because this entry
      // is stored at the end of the loop body.
      LayerEntry entry{&layer, item, ++index, static_cast<int>(layers_.size()), {}, {}, {}, {}};
      layersByName_.emplace(std::make_pair(item->id, layer.name), &layer);
      int inGroup = 0;
      sim::ForEachLayerStream(*layer.root, [&](const sim::Stream& stream) {
        const sim::LayerStreamRow* row = sim::FindLayerStreamRow(stream.dumpKey);
        const int handle = add(&stream, layer, stream.dumpKey, ++inGroup, row);
        entry.streams.emplace(stream.dumpKey, handle);
        if (row != nullptr && row->number >= 0) {
          const auto number = static_cast<std::size_t>(row->number);
          // A first number of 5 makes six places, the five before it holding -1 until a stream
          // claims them.
          if (entry.numbered.size() <= number) {
            entry.numbered.resize(number + 1, -1);
          }
          // If two streams share a number, the first one met keeps it.
          if (entry.numbered[number] < 0) {
            entry.numbered[number] = handle;
          }
        }
      });
      int effectNumber = 0;
      for (const A_long uid : layer.effects) {
        const sim::Effect& effect = *project.FindEffect(uid);
        ++effectNumber;
        std::vector<int> params;
        for (std::size_t p = 0; p < effect.params.size(); ++p) {
          const int number = static_cast<int>(p) + 1;
          // The third parameter of the layer's second effect is named "effect:2:3" and has
          // property index 3.
          params.push_back(
              add(effect.params[p].get(), layer,
                  "effect:" + std::to_string(effectNumber) + ":" + std::to_string(number), number,
                  nullptr));
        }
        entry.effects.push_back(std::move(params));
      }
      int maskNumber = 0;
      for (const A_long uid : layer.masks) {
        ++maskNumber;
        entry.masks.push_back(add(project.FindMask(uid)->path.get(), layer,
                                  "mask:" + std::to_string(maskNumber), maskNumber, nullptr));
      }
      layers_.emplace(layer.uid, std::move(entry));
    }
  }
  // Found by uid at every read a text makes: by place where the uids are dense enough.
  A_long most = 0;
  for (const auto& [uid, entry] : layers_) {
    most = std::max(most, uid);
  }
  // With 10 layers the limit is 4 * 10 + 1024 = 1064: a highest uid of 1064 gets the table, while
  // 1065 leaves byUid_ empty and Layer falls back to the map.
  if (most >= 0 && static_cast<std::size_t>(most) <= 4 * layers_.size() + 1024) {
    byUid_.assign(static_cast<std::size_t>(most) + 1, nullptr);
    for (const auto& [uid, entry] : layers_) {
      if (uid >= 0) {
        // The pointer stays good because layers_ gains no more entries after this.
        byUid_[static_cast<std::size_t>(uid)] = &entry;
      }
    }
  }
}

std::optional<int> ProjectIndex::HandleOf(const sim::Stream& stream) const {
  auto it = handles_.find(&stream);
  return it == handles_.end() ? std::nullopt : std::optional<int>(it->second);
}

const LayerEntry* ProjectIndex::Layer(A_long uid) const {
  if (!byUid_.empty()) {
    return uid >= 0 && static_cast<std::size_t>(uid) < byUid_.size()
               ? byUid_[static_cast<std::size_t>(uid)]
               : nullptr;
  }
  auto it = layers_.find(uid);
  return it == layers_.end() ? nullptr : &it->second;
}

const sim::Item* ProjectIndex::CompNamed(const std::string& name) const {
  auto it = compsByName_.find(name);
  return it == compsByName_.end() ? nullptr : it->second;
}

const sim::Layer* ProjectIndex::LayerNamed(const sim::Item& comp, const std::string& name) const {
  auto it = layersByName_.find({comp.id, name});
  return it == layersByName_.end() ? nullptr : it->second;
}

}  // namespace chainrig::engine
