/*
 * Turns a cycle reported by LayerInParentCycle into a refusal at that layer's parent field,
 * quoting its parent's name, and does nothing when there is none.
 */
#include "sim/io/layer_parents.h"

#include <optional>

#include "sim/model/quoted.h"

namespace chainrig::sim {

void RefuseParentCycle(const JsonField& layers, const std::vector<std::size_t>& parents,
                       const std::vector<Layer*>& made) {
  if (const std::optional<std::size_t> n = LayerInParentCycle(parents)) {
    layers.At(*n).Member("parent").Fail("layers that are each other's parents, through " +
                                        Quoted(made[parents[*n]]->name));
  }
}

}  // namespace chainrig::sim
