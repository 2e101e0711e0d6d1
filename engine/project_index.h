// What the expressions look up in the project, found once: every stream that can be read by a
// handle, each layer's place in its composition, compositions and layers by name.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/model/layer_streams.h"
#include "sim/model/project.h"

namespace chainrig::engine {

struct StreamEntry {
  const sim::Stream* stream = nullptr;
  const sim::Layer* layer = nullptr;
  std::string name;       // as the dump names it: "position", "effect:1:2", "mask:1"
  int propertyIndex = 0;  // 1-based, within its group (an effect parameter's number)
  bool transform = false;
  // What an expression sees: a 2-D layer's anchor point, position and scale have two values.
  sim::ValueKind seen = sim::ValueKind::kNoData;

  // Whether its own value is the same at every time.
  bool OwnValueConstant() const { return stream->keys.size() <= 1; }
};

struct LayerEntry {
  const sim::Layer* layer = nullptr;
  const sim::Item* comp = nullptr;
  int index = 0;                          // 1-based, as an expression's `index` sees it
  int number = 0;                         // 0-based among every layer of the project
  std::map<std::string, int> streams;     // dump key -> handle
  std::vector<int> numbered;              // by the layer suite's number: its handle, or -1
  std::vector<std::vector<int>> effects;  // per applied effect, its parameters' handles
  std::vector<int> masks;                 // each mask's path

  // The handle of the stream the layer suite numbers so, or nullopt.
  std::optional<int> NumberedStream(int which) const {
    if (which < 0 || static_cast<std::size_t>(which) >= numbered.size() || numbered[which] < 0) {
      return std::nullopt;
    }
    return numbered[which];
  }
  // The same; std::out_of_range for a stream the layer does not have.
  int StreamHandle(AEGP_LayerStream which) const {
    const std::optional<int> handle = NumberedStream(which);
    if (!handle) {
      throw std::out_of_range("the layer has no stream numbered " + std::to_string(which));
    }
    return *handle;
  }
};

class ProjectIndex {
 public:
  explicit ProjectIndex(const sim::Project& project);

  const sim::Project& project() const { return project_; }
  // Every stream in the dump's order: items, layers, then streams, effects and masks.
  const std::vector<StreamEntry>& Streams() const { return streams_; }
  const StreamEntry& Stream(int handle) const { return streams_[handle]; }
  std::optional<int> HandleOf(const sim::Stream& stream) const;
  const LayerEntry* Layer(A_long uid) const;
  std::size_t LayerCount() const { return layers_.size(); }
  // The first composition of that name in item order.
  const sim::Item* CompNamed(const std::string& name) const;
  // The topmost layer of that name.
  const sim::Layer* LayerNamed(const sim::Item& comp, const std::string& name) const;

 private:
  const sim::Project& project_;
  std::vector<StreamEntry> streams_;
  std::unordered_map<const sim::Stream*, int> handles_;
  std::unordered_map<A_long, LayerEntry> layers_;
  std::vector<const LayerEntry*> byUid_;  // by uid, where the uids are dense; else empty
  std::map<std::string, const sim::Item*> compsByName_;
  std::map<std::pair<A_long, std::string>, const sim::Layer*> layersByName_;
};

}  // namespace chainrig::engine
