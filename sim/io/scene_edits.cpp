// What the user does to the project between presses: a layer renamed, a key moved.
#include <string>
#include <variant>

#include "sim/io/scene.h"

namespace chainrig::sim {

namespace {

Layer& EditedLayer(Project& project, A_long uid, const std::string& field) {
  Layer* layer = project.FindLayer(uid);
  if (layer == nullptr) {
    throw SceneError(field, "the layer no longer exists");
  }
  return *layer;
}

}  // namespace

void ApplyEdit(Project& project, const PressAction& action) {
  if (const auto* rename = std::get_if<PressRename>(&action.act)) {
    EditedLayer(project, rename->layerUid, action.field).name = rename->to;
  } else if (const auto* move = std::get_if<PressMoveKey>(&action.act)) {
    Layer& layer = EditedLayer(project, move->layerUid, action.field);
    Stream& position = *project.LayerStream(layer, AEGP_LayerStream_POSITION);
    // Keys count from 1, so 0 is refused too.
    if (move->key < 1 || move->key > static_cast<A_long>(position.keys.size())) {
      throw SceneError(action.field + ".moveKey.key", "the layer has no such Position key");
    }
    // Keys are stored in layer time: composition time 5 on a layer with offset 2 becomes 3.
    const double time = move->time - layer.offset;
    for (std::size_t i = 0; i < position.keys.size(); ++i) {
      // The moved key is left out, so putting it where it already stands is allowed. The test runs
      // before the write, so a refused move changes nothing.
      if (i != static_cast<std::size_t>(move->key - 1) && position.keys[i].time == time) {
        throw SceneError(action.field + ".moveKey.time", "another key is at this time");
      }
    }
    position.keys[move->key - 1].time = time;
    // The new time may pass a neighbour's, so the order is restored; later key numbers can then
    // mean other keys.
    position.SortKeys();
  }
}

}  // namespace chainrig::sim
