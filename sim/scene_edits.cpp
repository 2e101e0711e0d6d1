// What the user does to the project between presses: a layer renamed, a key moved.
#include "sim/scene.h"

namespace sim {

// The layer is found by uid, so a rename carried out earlier does not matter.
void ApplyEdit(Project& project, const PressAction& action) {
  Layer* layer = project.FindLayer(action.layerUid);
  if (layer == nullptr) {
    throw SceneError(action.field, "the layer no longer exists");
  }
  if (action.kind == PressAction::Kind::kRename) {
    layer->name = action.to;
  } else if (action.kind == PressAction::Kind::kMoveKey) {
    Stream& position = *project.LayerStream(*layer, AEGP_LayerStream_POSITION);
    if (action.key < 1 || action.key > static_cast<A_long>(position.keys.size())) {
      throw SceneError(action.field + ".moveKey.key", "the layer has no such Position key");
    }
    // The action gives composition time, and keys are stored relative to the layer's offset: with
    // an offset of 2, time 5 is compared and stored as 3.
    const double time = action.time - layer->offset;
    for (std::size_t i = 0; i < position.keys.size(); ++i) {
      if (i != static_cast<std::size_t>(action.key - 1) && position.keys[i].time == time) {
        throw SceneError(action.field + ".moveKey.time", "another key is at this time");
      }
    }
    // Written only after every check, so a refused move leaves the keys as they were.
    position.keys[action.key - 1].time = time;
    position.SortKeys();
  }
}

}  // namespace sim
